#include "device_app_list_widget.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QVBoxLayout>

#include "app_item_widget.h"
#include "app_list_guide.h"
#include "app_list_mixin.h"
#include "app_localizations.h"
#include "device_app_second_tap_widget.h"
#include "extension_quick_apps_on_vn_host.h"
#include "host_quick_apps_sort_event.h"
#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "l10n.h"
#include "mock_quick_apps.h"
#include "pexa_theme_function.h"
#include "quick_app_actions.h"
#include "quick_app_services.h"
#include "theme_utils.h"
#include "tooltip/pexa_simple_tooltip.h"
#include "vn_event_bus.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

void clearLayout(QLayout* layout) {
  while (QLayoutItem* item = layout->takeAt(0)) {
    delete item->widget();
    delete item;
  }
}

// The strip's panel: the theme's panel colour inside a 1-wide border, corners of radius 8.
class StripFrame final : public QWidget {
 public:
  explicit StripFrame(QWidget* parent) : QWidget(parent) { setObjectName(u"appStripFrame"_s); }

 protected:
  void paintEvent(QPaintEvent*) override {
    const PexaThemeExtension& theme = PexaThemeFunction::theme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme.border1, 1));
    painter.setBrush(theme.bg1);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  }
};

// The last cell: an arrow in a 38 by 38 box that highlights under the pointer (muted while the
// strip takes no taps).
class MoreButton final : public QWidget {
 public:
  MoreButton(bool muted, std::function<void()> onTap, QWidget* parent)
      : QWidget(parent), _muted(muted), _onTap(std::move(onTap)) {
    setObjectName(u"appListMore"_s);
    setFixedSize(DeviceAppListWidget::kMoreSize, DeviceAppListWidget::kMoreSize);
    setAttribute(Qt::WA_Hover);
  }

 protected:
  void enterEvent(QEnterEvent* event) override {
    _hovered = true;
    update();
    QWidget::enterEvent(event);
  }
  void leaveEvent(QEvent* event) override {
    _hovered = false;
    update();
    QWidget::leaveEvent(event);
  }
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    event->accept();
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
  }
  void paintEvent(QPaintEvent*) override {
    const PexaThemeExtension& theme = PexaThemeFunction::theme(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (_hovered) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(_muted ? theme.fill1 : theme.fill2);
      painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    const QRectF glyph((width() - 14) / 2.0, (height() - 14) / 2.0, 14, 14);
    PexaIconFonts::paint(painter, glyph, PexaIconData(DeviceAppListWidget::kMoreGlyph), theme.text2);
  }

 private:
  bool _muted;
  std::function<void()> _onTap;
  bool _hovered = false;
};

}  // namespace

AppListPanel::AppListPanel(std::shared_ptr<VNHost> host, const QString& name, QWidget* parent)
    : QWidget(parent), _host(std::move(host)), _layout(new QVBoxLayout(this)) {
  setObjectName(name);
  _layout->setContentsMargins(0, 0, 0, 0);
  _layout->setSpacing(0);
  const QPointer<AppListPanel> self(this);
  _sortEvents = VNEventBus::registerSubscription<HostQuickAppsSortEvent>(
      QString::fromUtf16(kHostAppsSortKey), [self](const HostQuickAppsSortEvent&) {
        if (self) self->redraw();
      });
}

AppListPanel::~AppListPanel() {
  if (_sortEvents) _sortEvents->cancel();
}

bool AppListPanel::isNoNeedRequestData() const {
  return !_host || AppListMixin::isAppMergeNoNeedRequestData(*_host);
}

void AppListPanel::redraw() {
  clearLayout(_layout);
  ++_redraws;
  build(_layout);
}

QCoro::Task<void> AppListPanel::_loadApps(bool force) {
  if (isNoNeedRequestData()) co_return;
  const QPointer<AppListPanel> self(this);
  const std::shared_ptr<VNHost> host = _host;
  QCoro::Task<bool> loading = ExtensionQuickAppsOnVNHost::loadQuickAppsIfNeeded(host, force);
  co_await std::move(loading);
  if (!self) co_return;
  redraw();
  Q_EMIT appsShown();
}

DeviceAppListWidget::DeviceAppListWidget(Options options, QWidget* parent)
    : AppListPanel(options.host, u"DeviceAppListWidget"_s, parent), _options(std::move(options)) {
  redraw();
  _loadApps(true);
}

DeviceAppListWidget::DeviceAppListWidget(std::shared_ptr<VNHost> host, QWidget* parent)
    : DeviceAppListWidget(Options{.host = std::move(host), .margin = QMargins(0, 8, 0, 0)}, parent) {}

DeviceAppListWidget::~DeviceAppListWidget() = default;

void DeviceAppListWidget::setOptions(Options options) {
  // Another object of the same remote id may carry an older list: it is asked again too.
  const bool reload = options.host != _host;
  _options = std::move(options);
  _host = _options.host;
  redraw();
  if (reload) _loadApps(true);
}

void DeviceAppListWidget::setHost(std::shared_ptr<VNHost> host) {
  Options options = _options;
  options.host = std::move(host);
  setOptions(std::move(options));
}

bool DeviceAppListWidget::isDimmed() const {
  if (!_host || !AppListMixin::isSupportAppMergeVnrcPlatform(*_host)) return false;
  return !VNHostViewModelExtension::isSupportForAppMergeVersion(*_host) || AppListMixin::appMergeListIsEmpty(*_host);
}

QList<VNHostQuickApp> DeviceAppListWidget::shownApps() const {
  if (!_host || _host->isShare() || !quick_app_services::showClientApplicationList()) return {};
  QList<VNHostQuickApp> apps = _host->quickAppList();
  qsizetype limit = _options.itemCount - 1;
  if (isDimmed()) {
    apps = mockQuickApps();
    if (!_options.showAllMock) limit = 3;
  }
  return apps.mid(0, std::max<qsizetype>(0, std::min(limit, apps.size())));
}

QString DeviceAppListWidget::tipText() const {
  if (!_frame || !isDimmed()) return {};
  const AppLocalizations& texts = getLocalizations(this);
  return VNHostViewModelExtension::isSupportForAppMergeVersion(*_host) ? texts.appListUploadingTips()
                                                                       : texts.appListSupportTips();
}

double DeviceAppListWidget::frameOpacity() const {
  if (!_frame) return 0;
  const auto* effect = qobject_cast<QGraphicsOpacityEffect*>(_frame->graphicsEffect());
  return effect ? effect->opacity() : 1.0;
}

bool DeviceAppListWidget::tapsAccepted() const { return !isDimmed() && !_options.disabled; }

void DeviceAppListWidget::build(QVBoxLayout* layout) {
  _frame = nullptr;
  _more = nullptr;
  layout->setContentsMargins(_options.margin);
  const QList<VNHostQuickApp> apps = shownApps();
  if (apps.isEmpty()) return;
  const bool dimmed = isDimmed();
  const bool muted = dimmed || _options.disabled;
  const int columns = std::max(1, _options.crossAxisCount);

  auto* frame = new StripFrame(nullptr);
  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(_options.padding);
  grid->setHorizontalSpacing(0);
  grid->setVerticalSpacing(4);
  const QPointer<DeviceAppListWidget> self(this);
  int cell = 0;
  for (const VNHostQuickApp& app : apps) {
    auto* item = new AppItemWidget({.app = app,
                                    .onTap = [self](const VNHostQuickApp& tapped) {
                                      if (self) self->tapApp(tapped);
                                    },
                                    .isNetworkIcon = !dimmed,
                                    .dimmed = dimmed},
                                   nullptr);
    // Placeholders have no menu: pinning or opening them would reach the server with keys that
    // do not exist.
    QWidget* shown = dimmed ? static_cast<QWidget*>(item) : new DeviceAppSecondTapWidget(item, app, _host, nullptr);
    grid->addWidget(shown, cell / columns, cell % columns, Qt::AlignCenter);
    ++cell;
  }
  _more = new MoreButton(
      muted,
      [self] {
        if (self && self->tapsAccepted() && self->_options.onMore) self->_options.onMore();
      },
      nullptr);
  grid->addWidget(_more, cell / columns, cell % columns, Qt::AlignCenter);
  for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);

  if (muted) {
    auto* effect = new QGraphicsOpacityEffect(frame);
    effect->setOpacity(kDimmedOpacity);
    frame->setGraphicsEffect(effect);
  }
  _frame = frame;
  if (!dimmed) {
    frame->setParent(this);
    layout->addWidget(frame);
    return;
  }
  const bool uploading = VNHostViewModelExtension::isSupportForAppMergeVersion(*_host);
  PexaSimpleTooltip::Options tip;
  tip.overlayContext = this;
  tip.child = frame;
  tip.message = tipText();
  tip.isDark = ThemeUtils::isDarkMode(this);
  tip.minWidth = _options.tipWidth;
  tip.maxWidth = _options.tipWidth;
  tip.textAlign = uploading ? Qt::AlignHCenter : Qt::AlignLeft;
  auto* tooltip = new PexaSimpleTooltip(std::move(tip), this);
  tooltip->setObjectName(u"appStripTip"_s);
  layout->addWidget(tooltip);
}

void DeviceAppListWidget::tapApp(const VNHostQuickApp& app) {
  if (!tapsAccepted() || !_host) return;
  quick_app_services::track(u"导航_设备"_s, u"设备列表_超级桌面_单击打开应用"_s);
  const QPointer<QWidget> self(this);
  const std::shared_ptr<VNHost> host = _host;
  AppListMixin::showDeviceAppsGuideDialog(self, [self, host, app] {
    if (!quick_app_actions::openApp(self, host, app)) return;
    quick_app_services::popRoute(self);
  });
}
