// What the web sign-in page follows besides its bridge: the theme and the UI language (both reload
// the page's address), the "/webLogin" route, the main window's navigation, the local service's
// key initialisation and the window drag over the page's top edge.
#include <QtCore/QEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStackedLayout>

#include "app_window_manager.h"
#include "base_state.h"
#include "guide_helper.h"
#include "inapp_web_login.h"
#include "login_services.h"
#include "p_store.h"
#include "pexa_router_delegate.h"
#include "pexa_theme.h"
#include "pexa_theme_mode.h"
#include "provider_scope.h"
#include "rpcclient_events.h"
#include "show_guide_notifier.h"
#include "theme_mode_value.h"
#include "theme_web_provider.h"
#include "vn_account_mgr.h"
#include "vn_logger.h"
#include "web/web_view_controller.h"
#include "web_view_utils.h"
#include "wechat_native_login.h"
#include "window_management.h"
#include "ws_store.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kWebLoginRoute = u"/webLogin"_s;
constexpr int kDragStripHeight = 44;
// The service initialised its encryption key (and with it this PC's identity).
constexpr int kServiceKeyInitialised = 1562;

PexaTheme* themeOf(const QWidget* page) {
  PexaTheme* theme = PexaTheme::maybeOf(page);
  return theme != nullptr ? theme : PexaTheme::current();
}

}  // namespace

// Held weakly by the service link's registry; the page owns it.
class InappWebLoginServiceListener final : public IVNRPCMsgListener {
 public:
  explicit InappWebLoginServiceListener(InappWebLogin* page) : _page(page) {}
  void callbackVNRPCMsgNotify(int id, const QVariantList&, const vn::core_link::VNMsgHeaderView&) override {
    if (_page) _page->onServiceMessage(id);
  }

 private:
  QPointer<InappWebLogin> _page;
};

void InappWebLogin::startFollowing() {
  _theme = WebViewUtils::getThemeValue(this);
  _serviceListener = std::make_shared<InappWebLoginServiceListener>(this);
  vNAddListener(_serviceListener);
  QPointer<InappWebLogin> self(this);
  if (inSubWindow()) {
    if (ThemeWebProvider* provider = ProviderScope::maybeRead<ThemeWebProvider>()) {
      _follows << connect(provider, &ThemeWebProvider::changed, this, [self, provider] {
        if (self) detach(self->_changeTheme(provider->themeModeName().value_or(u"light"_s)), u"_changeTheme"_s);
      });
    }
  } else {
    NavigationViewModel::addListener(this);
  }
  PexaRouterDelegate::registerInRouteCallback(kWebLoginRoute, this, [self](const PexaNavigatorKeyPtr&, const QVariant&) {
    LoginServices::get().afterNextFrame([self] {
      if (self) self->onWebLoginIn();
    });
  });
  PexaRouterDelegate::registerPopRouteCallback(kWebLoginRoute, this, [self](const PexaNavigatorKeyPtr&, const QVariant&) {
    LoginServices::get().afterNextFrame([self] {
      if (self) self->onWebLoginOut();
    });
  });
  _guideNotifier = ProviderScope::maybeRead<ShowGuideNotifier>();
  _dragStrip = new QWidget(this);
  _dragStrip->setObjectName(u"inappWebLoginDragStrip"_s);
  _dragStrip->setAttribute(Qt::WA_TranslucentBackground);
  _dragStrip->installEventFilter(this);
  _dragStrip->setGeometry(0, 0, width(), kDragStripHeight);
  _dragStrip->raise();
  LoginServices::get().afterNextFrame([self] {
    if (self) self->afterFirstFrame();
  });
}

void InappWebLogin::afterFirstFrame() {
  // The first start comes here before the install guide; once that is recorded the guide may
  // show after the sign-in.
  if (_guideNotifier) {
    _guideNotifier->whenChecked(this, [](bool due) {
      if (due) GuideHelper::setNeedSwitchLoginPage();
    });
  }
  _wechat = new WechatNativeLogin(this);
  _wechat->init(false, this, _mode == LoginMode::attach);
  PexaTheme* theme = themeOf(this);
  if (theme == nullptr) return;
  _theme = PexaThemeModes::modeName(theme->mode());
  QPointer<InappWebLogin> self(this);
  _follows << connect(&theme->modeChangeNotifier(), &ThemeModeValue::changed, this, [self](PexaThemeMode mode) {
    if (self) detach(self->_changeTheme(PexaThemeModes::modeName(mode)), u"_changeTheme"_s);
  });
}

void InappWebLogin::stopFollowing() {
  for (const QMetaObject::Connection& connection : std::as_const(_follows)) disconnect(connection);
  _follows.clear();
  if (_serviceListener) {
    vnRemoveListener(_serviceListener.get());
    _serviceListener.reset();
  }
  PexaRouterDelegate::removeInRouteCallback(kWebLoginRoute, this);
  PexaRouterDelegate::removePopRouteCallback(kWebLoginRoute, this);
  if (_wechat) {
    _wechat->dispose();
    delete _wechat.data();
  }
}

void InappWebLogin::showCurrent() {
  QWidget* view = _base->webview();
  const bool shown = view != nullptr && !_hidden && _tabActive;
  _layout->setCurrentWidget(shown ? view : _empty);
  if (_dragStrip != nullptr) {
    _dragStrip->setVisible(shown);
    _dragStrip->raise();
  }
}

void InappWebLogin::onWebLoginIn() {
  _base->resume();
  _hidden = false;
  // The index router shows the sign-in destination's route, however it got there.
  _tabActive = true;
  if (_base->webview() == nullptr) createView();
  showCurrent();
}

void InappWebLogin::onWebLoginOut() {
  _base->suspend();
  _hidden = true;
  showCurrent();
}

void InappWebLogin::callbackMainNavigatioChange(DestinationHandlerType type) {
  const bool active = type == DestinationHandlerType::login;
  if (active == _tabActive) return;
  _tabActive = active;
  if (active) {
    // Each activation builds the page again where the view went meanwhile.
    if (_base->webview() == nullptr) createView();
    _base->setPageVisible(isVisible());
  } else {
    _base->setPageVisible(false);
    _base->suspend();
  }
  showCurrent();
}

void InappWebLogin::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Before the first address exists the start builds it in the new language anyway.
  if (event->type() == QEvent::LanguageChange && !_currentUrl.isEmpty()) detach(_updateUrl(), u"_updateUrl"_s);
}

QCoro::Task<> InappWebLogin::_updateUrl() {
  auto applying = _applyUrl(_params.url.value_or(QString()));
  co_await std::move(applying);
}

void InappWebLogin::onServiceMessage(int id) {
  if (id != kServiceKeyInitialised) return;
  detach(_onServiceIdentity(), u"callbackVNRPCMsgNotify"_s);
}

QCoro::Task<> InappWebLogin::_onServiceIdentity() {
  const std::shared_ptr<VNAccount> account = VNAccountMgr::share().currentAccount();
  if (account != nullptr && VNAccountMgr::share().isLoginSuccess()) co_return;
  QPointer<InappWebLogin> self(this);
  auto reading = PStore::share().get(u"client_id_pcclient"_s);
  const std::optional<QString> stored = co_await std::move(reading);
  if (!self || (stored && !stored->isEmpty())) co_return;
  auto identifying = WSStore::getClientId();
  const std::optional<QString> clientId = co_await std::move(identifying);
  if (!self) co_return;
  VnLogger::info(u"[inapp_web_login] [callbackVNRPCMsgNotify] service identity ready, clientid length: "_s +
                 QString::number(clientId.value_or(QString()).size()));
  auto building = _buildUrl(_params.url.value_or(QString()));
  const QString url = co_await std::move(building);
  if (!self) co_return;
  auto keeping = _keepTypedFields();
  co_await std::move(keeping);
  if (!self) co_return;
  _currentUrl = url;
  load(url);
}

void InappWebLogin::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (_dragStrip != nullptr) _dragStrip->setGeometry(0, 0, width(), kDragStripHeight);
}

bool InappWebLogin::eventFilter(QObject* watched, QEvent* event) {
  if (watched != _dragStrip) return QWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) _dragStart = mouse->globalPosition().toPoint();
      return true;
    }
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (!_dragStart || !mouse->buttons().testFlag(Qt::LeftButton)) return true;
      if ((mouse->globalPosition().toPoint() - *_dragStart).manhattanLength() < QApplication::startDragDistance()) {
        return true;
      }
      _dragStart.reset();
      ++_windowDrags;
      vn::toolkit::WindowManagement::instance().startDragging();
      return true;
    }
    case QEvent::MouseButtonRelease:
      _dragStart.reset();
      return true;
    default:
      return QWidget::eventFilter(watched, event);
  }
}
