#include "top_bar_widget.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <cmath>
#include <exception>

#include "app_config_provider.h"
#include "app_localizations.h"
#include "icon/pexa_icon_data.h"
#include "icon/pexa_icon_fonts.h"
#include "kit/kit_interaction.h"
#include "kit/kit_theme.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "l10n.h"
#include "navigator_notifier.h"
#include "new_vornic_on_off.h"
#include "provider_scope.h"
#include "search_helper.h"
#include "setup_anchor.h"
#include "time_source.h"
#include "top_bar_device_icons_widget.h"
#include "top_bar_message_center.h"
#include "top_bar_notification_btn.h"
#include "top_bar_search_bar.h"
#include "top_bar_services.h"
#include "top_bar_view_model.h"
#include "vn_logger.h"
#include "window_management.h"
#include "windows_top_bar.h"

using namespace Qt::StringLiterals;
using vn::toolkit::WindowManagement;

namespace {

// The network settings button of the sign-in destination: a glyph and its text on a hover fill.
class NetworkSettingsButton final : public QWidget {
 public:
  static constexpr int kGlyph = 59065;

  NetworkSettingsButton(std::function<void()> onTap, QWidget* parent) : QWidget(parent) {
    setObjectName(u"topBarNetworkSettings"_s);
    _interaction = new vn::kit::KitInteraction(this, {});
    _interaction->onTap = std::move(onTap);
    QObject::connect(_interaction, &vn::kit::KitInteraction::changed, this, qOverload<>(&QWidget::update));
    setFixedSize(sizeHint());
  }
  QString text() const { return getLocalizations(this).netWorkSetting(); }
  QSize sizeHint() const override {
    return {8 + 16 + 4 + vn::kit::textWidth(vn::kit::font(this, 12), text()) + 8, 32};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const PexaThemeExtension& theme = vn::kit::theme(this);
    if (_interaction->hovered()) {
      painter.setPen(Qt::NoPen);
      painter.setBrush(theme.fill2);
      painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    PexaIconFonts::paint(painter, QRectF(8, 8, 16, 16), PexaIconData(kGlyph), theme.text1);
    painter.setFont(vn::kit::font(this, 12));
    painter.setPen(theme.text1);
    painter.drawText(QRect(28, 0, width() - 28, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
  }

 private:
  vn::kit::KitInteraction* _interaction = nullptr;
};

}  // namespace

QString topBarHandlerTypeName(TopBarHandlerType type) {
  switch (type) {
    case TopBarHandlerType::search: return u"TopBarHandlerType.search"_s;
    case TopBarHandlerType::notification: return u"TopBarHandlerType.notification"_s;
    case TopBarHandlerType::minimize: return u"TopBarHandlerType.minimize"_s;
    case TopBarHandlerType::maximize: return u"TopBarHandlerType.maximize"_s;
    case TopBarHandlerType::restore: return u"TopBarHandlerType.restore"_s;
    case TopBarHandlerType::close: return u"TopBarHandlerType.close"_s;
  }
  return {};
}

TopBarWidget::Widths TopBarWidget::widthsFor(int available, bool showSwitchButton, bool showNotificationGroup,
                                             bool international) {
  Widths widths;
  widths.searchBar = SearchHelper::searchBarMinWidth(PexaNavigationType::rail);
  if (!AppConfigProvider::isShowSmartHardwareInSetting() || international || !showSwitchButton) return widths;
  // The centred row keeps its width; its visible part ends where the right-hand group begins.
  const int row = widths.searchBar + kSwitchGap + kSwitchWidth;
  const double overlap = (showNotificationGroup ? 32 : 0) + kGroupRight - (available - row) / 2.0;
  const int b = std::max(0, int(std::ceil(overlap)));
  widths.searchBar -= b;
  widths.switchMargin = b;
  return widths;
}

TopBarWidget::TopBarWidget(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setObjectName(u"topBarWidget"_s);
  setFixedHeight(kHeight);
  _viewModel = _options.viewModel != nullptr ? _options.viewModel : ProviderScope::maybeRead<TopBarViewModel>();
  _notifier = ProviderScope::maybeRead<NavigatorNotifier>();
  if (_notifier) {
    connect(_notifier, &NavigatorNotifier::changed, this, [this] {
      if (isLoginDestination() != _builtForLogin) rebuild();
    });
  }
  _caption = new WindowsTopBar({.onHandler = [this](TopBarHandlerType type) { handle(type); }}, this);
  rebuild();
  initAdData();
  TopBarMessageCenter::registerWindowMessage(this);
  if (LocalizationScope* scope = LocalizationScope::current()) {
    connect(scope, &LocalizationScope::localizationsChanged, this, &TopBarWidget::rebuildForLook, Qt::QueuedConnection);
  }
  if (PexaTheme* theme = PexaTheme::current()) {
    connect(theme, &PexaTheme::themeChanged, this, &TopBarWidget::rebuildForLook, Qt::QueuedConnection);
  }
}

void TopBarWidget::rebuildForLook() {
  const auto drop = [](auto*& slot) {
    if (slot == nullptr) return;
    slot->hide();
    slot->deleteLater();
    slot = nullptr;
  };
  drop(_deviceIcons);
  drop(_searchBar);
  drop(_searchPlaceholder);
  drop(_switch);
  // The network and notification buttons go with their group.
  _network = nullptr;
  _notification = nullptr;
  drop(_group);
  drop(_caption);
  _caption = new WindowsTopBar({.onHandler = [this](TopBarHandlerType type) { handle(type); }}, this);
  _caption->show();
  rebuild();
}

TopBarWidget::~TopBarWidget() {
  TopBarMessageCenter::removeWindowMessage();
  if (_adEventSubscription) _adEventSubscription->cancel();
  if (_startAdTimer) _startAdTimer->cancel();
}

QSize TopBarWidget::sizeHint() const { return {1000, kHeight}; }

bool TopBarWidget::adTimerRunning() const { return _startAdTimer && _startAdTimer->isActive(); }

void TopBarWidget::setOptions(Options options) {
  options.viewModel = _options.viewModel;
  _options = std::move(options);
  rebuild();
}

bool TopBarWidget::isLoginDestination() const {
  return _notifier && _notifier->handlerType() == DestinationHandlerType::login;
}

void TopBarWidget::handle(TopBarHandlerType type) {
  if (_options.onHandler) {
    const auto handler = _options.onHandler;
    handler(type, _text);
  }
}

void TopBarWidget::initAdData() {
  const QPointer<TopBarWidget> self(this);
  _startAdTimer = vn::toolkit::singleShot(kAdStartDelayMs, [self] {
    if (!self || !self->_viewModel) return;
    QCoro::Task<> polling = self->_viewModel->getAdvertiseInfo();
    Q_UNUSED(polling);
  });
  _adEventSubscription = AdverListenMgr::getInstance().listen([self](bool logined) {
    if (self) self->onAdEvent(logined);
  });
}

void TopBarWidget::onAdEvent(bool logined) {
  if (_startAdTimer) _startAdTimer->cancel();
  if (!_viewModel) return;
  QCoro::Task<> polling = _viewModel->getAdvertiseInfo(logined);
  Q_UNUSED(polling);
}

void TopBarWidget::rebuild() {
  _builtForLogin = isLoginDestination();
  const auto replace = [](QWidget*& slot, QWidget* next) {
    if (slot != nullptr) {
      // The old element may be running the tap that led here.
      slot->hide();
      slot->deleteLater();
    }
    slot = next;
    if (next != nullptr) next->show();
  };

  if (_options.showDeviceListIcons != (_deviceIcons != nullptr)) {
    QWidget* slot = _deviceIcons;
    replace(slot, _options.showDeviceListIcons ? new TopBarDeviceIconsWidget(this) : nullptr);
    _deviceIcons = static_cast<TopBarDeviceIconsWidget*>(slot);
  }

  if (_options.showSearchBar != (_searchBar != nullptr) || (_searchBar == nullptr && _searchPlaceholder == nullptr)) {
    QWidget* bar = nullptr;
    QWidget* placeholder = nullptr;
    if (_options.showSearchBar) {
      bar = new TopBarSearchBar(_viewModel, [this] { handle(TopBarHandlerType::search); }, this);
    } else {
      placeholder = new QWidget(this);
      placeholder->setObjectName(u"topBarSearchPlaceholder"_s);
    }
    QWidget* barSlot = _searchBar;
    replace(barSlot, bar);
    _searchBar = static_cast<TopBarSearchBar*>(barSlot);
    replace(_searchPlaceholder, placeholder);
  }

  if (_options.showSwitchButton != (_switch != nullptr)) {
    QWidget* next = nullptr;
    if (_options.showSwitchButton) {
      next = new NewVornicOnOff([this] {
        QCoro::Task<> switching = onSwitchTap();
        Q_UNUSED(switching);
      }, this);
    }
    QWidget* slot = _switch;
    replace(slot, next);
    _switch = static_cast<NewVornicOnOff*>(slot);
  }

  // The right-hand group keeps its notification button; the network button follows the destination.
  if (_options.showNotificationGroup != (_group != nullptr)) {
    QWidget* group = nullptr;
    _network = nullptr;
    _notification = nullptr;
    if (_options.showNotificationGroup) {
      group = new QWidget(this);
      group->setObjectName(u"topBarNotificationGroup"_s);
      _notification = new TopBarNotificationBtn([this] { handle(TopBarHandlerType::notification); }, group);
    }
    replace(_group, group);
  }
  if (_group != nullptr && _builtForLogin != (_network != nullptr)) {
    if (_network != nullptr) {
      _network->hide();
      _network->deleteLater();
      _network = nullptr;
    } else {
      _network = new NetworkSettingsButton([this] {
        NavigatorNotifier::changeTab(
            this, DestinationHandlerType::setup,
            QVariant::fromValue(SetupAnchor{SetupNavigationHandlerType::network, SetupAnchorNames::none}));
      }, _group);
      _network->show();
    }
  }
  if (_group != nullptr) {
    int x = 0;
    if (_network != nullptr) {
      _network->move(0, 0);
      x = _network->width() + kNetworkGap;
    }
    _notification->move(x, 0);
    _group->setFixedSize(x + TopBarNotificationBtn::kSize, TopBarNotificationBtn::kSize);
  }
  relayout();
}

void TopBarWidget::relayout() {
  const int w = width();
  const int top = kVerticalPadding;
  _widths = widthsFor(w, _options.showSwitchButton, _options.showNotificationGroup, TopBarServices::international());
  if (_deviceIcons != nullptr) {
    _deviceIcons->setGeometry(0, top, std::max(0, _deviceIcons->sizeHint().width()), 32);
    _deviceIcons->raise();
  }
  // The centred row: search bar (or its empty box), then the switch with its margins.
  const int searchWidth = _options.showSearchBar ? _widths.searchBar : SearchHelper::kSearchBarMinWidth;
  const int switchPart = _switch != nullptr ? kSwitchGap + kSwitchWidth + _widths.switchMargin : 0;
  const int rowLeft = (w - searchWidth - switchPart) / 2;
  if (_searchBar != nullptr) _searchBar->setGeometry(rowLeft, top, searchWidth, TopBarSearchBar::kHeight);
  if (_searchPlaceholder != nullptr) _searchPlaceholder->setGeometry(rowLeft, top, searchWidth, 32);
  if (_switch != nullptr) _switch->move(rowLeft + searchWidth + kSwitchGap, top);
  if (_group != nullptr) {
    const int right = TopBarServices::international() ? kGroupRightInternational : kGroupRight;
    _group->move(w - right - _group->width(), top);
    _group->raise();
  }
  const QSize caption = _caption->sizeHint();
  _caption->setGeometry(w - kCaptionRight - caption.width(), (height() - caption.height()) / 2, caption.width(),
                        caption.height());
  _caption->raise();
}

void TopBarWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  relayout();
}

void TopBarWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    _pressAt = event->position().toPoint();
    _panning = false;
  }
  event->accept();
}

void TopBarWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!_pressAt || _panning || !(event->buttons() & Qt::LeftButton)) return;
  if ((event->position().toPoint() - *_pressAt).manhattanLength() < QApplication::startDragDistance()) return;
  // A pan is no tap; the window manager takes the drag from here.
  _panning = true;
  _pressAt.reset();
  WindowManagement::instance().startDragging();
}

void TopBarWidget::mouseReleaseEvent(QMouseEvent* event) {
  const bool tap = event->button() == Qt::LeftButton && _pressAt && !_panning;
  _pressAt.reset();
  _panning = false;
  event->accept();
  if (!tap || !AppConfigProvider::isShowSmartHardwareInSetting() || TopBarServices::international()) return;
  const qint64 now = vn::toolkit::monotonicMs();
  if (_lastTapUpTime && now - *_lastTapUpTime < kDoubleTapMs) {
    _lastTapUpTime.reset();
    onDoubleTap();
  } else {
    _lastTapUpTime = now;
  }
}

void TopBarWidget::onDoubleTap() {
  WindowManagement& windows = WindowManagement::instance();
  QCoro::Task<> toggling = windows.isMaximized() ? windows.unmaximize() : windows.maximize();
  Q_UNUSED(toggling);
}

QCoro::Task<> TopBarWidget::onSwitchTap() {
  const QPointer<TopBarWidget> self(this);
  const auto& push = TopBarServices::hooks().pushFeedbackPage;
  QCoro::Task<bool> pushing = push ? push(this) : []() -> QCoro::Task<bool> { co_return false; }();
  TopBarServices::analytics(u"主界面"_s, u"切换版本_全新迩晴"_s, u"开启"_s);
  bool confirmed = false;
  try {
    confirmed = co_await std::move(pushing);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[top_bar_widget] [onSwitchTap] the feedback page failed: "_s + QString::fromUtf8(error.what()));
  }
  if (!confirmed || !self) co_return;
  if (const auto& show = TopBarServices::hooks().showSwitchVersionDownload) show(self);
}
TopBarViewModel* TopBarWidget::viewModel() const { return _viewModel; }
