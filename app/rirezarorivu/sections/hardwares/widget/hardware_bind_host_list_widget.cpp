#include "hardware_bind_host_list_widget.h"

#include <QtCore/QPointer>
#include <QtCore/QVariantAnimation>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "hardware_detail_widget.h"
#include "hardware_record_updates.h"
#include "hardware_widget_parts.h"
#include "hover/pexa_icon_button.h"
#include "icon/glyph_icon.h"
#include "l10n.h"
#include "pexa_material_page.h"
#include "pexa_router.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "vn_hardware_mgr.h"
#include "vn_host.h"
#include "vn_host_view_model_extension.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr QRgb kHostOnlineGreen = 0xFF00B42A;
constexpr QRgb kHostOfflineGrey = 0x80808080;

// Three dots standing upright: the "more" mark.
class MoreDots final : public QWidget {
 public:
  explicit MoreDots(QWidget* parent = nullptr) : QWidget(parent) { setFixedSize(16, 16); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PexaThemeFunction::theme(this).text1);
    for (const int y : {3, 8, 13}) painter.drawEllipse(QPointF(8, y), 1.6, 1.6);
  }
};

QWidget* hostRow(const VNHost& host, QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* column = new QVBoxLayout(row);
  column->setContentsMargins(0, 6, 0, 6);
  column->setSpacing(2);
  auto* top = new QHBoxLayout;
  top->setSpacing(6);
  GlyphIcon::Options icon;
  icon.icon = PexaIconData(VNHostViewModelExtension::osIconData(host));
  icon.size = 16;
  const bool lit = host.isOnline() || host.fcStateInfo.has_value();
  icon.color = lit ? QColor::fromRgba(kHostOnlineGreen) : QColor::fromRgba(kHostOfflineGrey);
  top->addWidget(new GlyphIcon(icon, row));
  auto* name = hardware_widget_parts::label(host.name(), 14, row);
  name->setObjectName(u"hardwareBoundHostName"_s);
  top->addWidget(name, 1);
  column->addLayout(top);
  auto* description = hardware_widget_parts::label(host.description().isEmpty() ? u"-"_s : host.description(), 12, row);
  hardware_widget_parts::setTextRole(description, hardware_widget_parts::TextRole::secondary);
  description->setContentsMargins(22, 0, 0, 0);
  column->addWidget(description);
  return row;
}

}  // namespace

HardwareBindHostListWidget::HardwareBindHostListWidget(std::shared_ptr<WakeupDeviceItem> hardware,
                                                       std::function<void(QWidget*)> onBack, bool isPage,
                                                       QWidget* parent)
    : QWidget(parent), _hardware(std::move(hardware)), _onBack(std::move(onBack)), _isPage(isPage) {
  setObjectName(u"hardwareBindHostList"_s);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(8, 8, 8, 8);
  column->setSpacing(0);
  auto* header = new QHBoxLayout;
  header->addWidget(hardware_widget_parts::backButton([this] {
    if (_onBack) _onBack(this);
  }, this));
  _name = hardware_widget_parts::label(QString(), 18, this, QFont::Medium);
  _name->setObjectName(u"hardwareBoxName"_s);
  header->addWidget(_name, 1);
  PexaIconButton::Options more;
  more.icon = new MoreDots;
  more.size = 32;
  more.onTap = [this] { showDetailPanel(); };
  auto* moreButton = new PexaIconButton(more, this);
  moreButton->setObjectName(u"hardwareMoreButton"_s);
  header->addWidget(moreButton);
  column->addLayout(header);
  column->addSpacing(4);
  _description = hardware_widget_parts::label(QString(), 14, this);
  column->addWidget(_description);
  column->addSpacing(12);
  auto* caption = hardware_widget_parts::label(getLocalizations(this).bindedDevices(), 12, this);
  hardware_widget_parts::setTextRole(caption, hardware_widget_parts::TextRole::secondary);
  column->addWidget(caption);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->viewport()->setAutoFillBackground(false);
  auto* holder = new QWidget;
  _hosts = new QVBoxLayout(holder);
  _hosts->setContentsMargins(0, 4, 0, 0);
  _hosts->setSpacing(0);
  _hosts->addStretch(1);
  scroll->setWidget(holder);
  column->addWidget(scroll, 1);

  if (!_isPage) {
    _panel = new HardwareDetailWidget([this] { hideDetailPanel(); }, _hardware, false, 300, this);
    _panel->setFixedWidth(QWIDGETSIZE_MAX);
    _panel->setMinimumWidth(0);
    _panel->setBackgroundRole(QPalette::Window);
    _animation = new QVariantAnimation(this);
    _animation->setDuration(300);
    connect(_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
      _slide = value.toDouble();
      _placePanel();
    });
    _placePanel();
  }
  _listener = hardware_widget_parts::rebuildOnDetailChange(this, [this] { rebuild(); });
  rebuild();
}

HardwareBindHostListWidget::~HardwareBindHostListWidget() { VNHardwareMgr::share().removeListener(_listener); }

void HardwareBindHostListWidget::rebuild() {
  _name->setText(_hardware ? _hardware->name : QString());
  _description->setText(_hardware ? _hardware->description : QString());
  while (_hosts->count() > 1) {
    QLayoutItem* item = _hosts->takeAt(0);
    delete item->widget();
    delete item;
  }
  _hostNames.clear();
  if (!_hardware || _hardware->remoteIds.isEmpty()) return;
  for (const auto& host : HardwareRecordUpdates::getBindedRemotes(_hardware->remoteIds)) {
    if (!host) continue;
    _hostNames << host->name();
    _hosts->insertWidget(_hosts->count() - 1, hostRow(*host, _hosts->parentWidget()));
  }
}

void HardwareBindHostListWidget::showDetailPanel() {
  if (_isPage) {
    const auto hardware = _hardware;
    auto page = std::make_shared<PexaMaterialPage>(
        [hardware](QWidget* parent) -> QWidget* {
          // The panel's back pops its own route.
          auto holder = std::make_shared<QPointer<QWidget>>();
          auto* panel = new HardwareDetailWidget(
              [holder] {
                if (*holder) PexaRouter::pop(*holder);
              },
              hardware, true, 300, parent);
          *holder = panel;
          return panel;
        },
        u"/hardwareDetail"_s);
    QCoro::Task<QVariant> pushing = PexaRouter::push(this, page);
    Q_UNUSED(pushing);
    return;
  }
  _animation->stop();
  _animation->setEasingCurve(QEasingCurve::OutCubic);
  _animation->setStartValue(_slide);
  _animation->setEndValue(1.0);
  _animation->start();
}

void HardwareBindHostListWidget::hideDetailPanel() {
  if (!_animation) return;
  _animation->stop();
  _animation->setEasingCurve(QEasingCurve::InCubic);
  _animation->setStartValue(_slide);
  _animation->setEndValue(0.0);
  _animation->start();
}

void HardwareBindHostListWidget::_placePanel() {
  if (!_panel) return;
  const int left = static_cast<int>(width() * (1.0 - _slide));
  _panel->setGeometry(left, 0, width(), height());
  _panel->setVisible(_slide > 0);
  _panel->raise();
}

void HardwareBindHostListWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _placePanel();
}
