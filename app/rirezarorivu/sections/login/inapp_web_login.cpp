#include "inapp_web_login.h"

#include <QtCore/QCborMap>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimer>
#include <QtWidgets/QStackedLayout>

#include <utility>

#include "account_mgr_model.h"
#include "app_sub_windows_listener_manager.h"
#include "app_window_create_manager_for_web.h"
#include "app_window_manager.h"
#include "base_state.h"
#include "base_webview_event_handler.h"
#include "install_settings.h"
#include "login_events.h"
#include "login_services.h"
#include "login_success_web_message.h"
#include "login_utils.h"
#include "multi_window.h"
#include "pexa_router.h"
#include "rire_dedodir_webview.h"
#include "time_source.h"
#include "vn_account.h"
#include "vn_event_bus.h"
#include "vn_logger.h"
#include "web/web_view_controller.h"
#include "web_channel_handle.h"
#include "web_view_utils.h"
#include "wechat_native_login.h"
#include "webview_option_utils.h"
#include "webview_scripts.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kTrack = u"inapp_web_login"_s;
const QString kLoginKey = u"inapp-web-login-widget"_s;
const QString kPageEventKey = u"inapp-web-login-page-event"_s;
const QString kReloadKey = u"inapp-web-login-widget-reload"_s;
const QString kLogoutTarget = u"subWindowWebLogin"_s;
constexpr qint64 kInjectDelayMs = 500;
constexpr qint64 kCoverMs = 1500;

QString accountWebHost() { return vn::platform::installSetting(u"account_web"_s, u"host"_s); }

QString jsonText(const QJsonValue& value) {
  if (value.isArray()) return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
  return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
}

// What the user has typed into the page's text fields, in document order, as JSON: each field
// with text, by its place among the fields, its id and name, and whether it has the focus.
const QString kReadTypedFieldsScript = uR"JS((function () {
  var skip = ['hidden', 'checkbox', 'radio', 'submit', 'button', 'file', 'image', 'reset', 'range', 'color'];
  var fields = document.querySelectorAll('input, textarea');
  var typed = [];
  for (var i = 0; i < fields.length; i++) {
    var field = fields[i];
    if (skip.indexOf((field.type || '').toLowerCase()) >= 0 || !field.value) continue;
    typed.push({ i: i, id: field.id || '', name: field.name || '', value: field.value,
                 focused: document.activeElement === field });
  }
  return JSON.stringify(typed);
})())JS"_s;

// Puts `typed` (what kReadTypedFieldsScript read) back into the fields of a page loaded anew, as
// typing does (the page hears input and change). A field the user has typed into on the new page
// keeps that text; in the field that had the focus it follows what was typed before, since the
// user went on typing there; the focus goes back to that field.
QString refillTypedFieldsScript(const QJsonArray& typed) {
  return uR"JS((function (typed) {
  var fields = document.querySelectorAll('input, textarea');
  var focus = null;
  typed.forEach(function (entry) {
    var field = (entry.id && document.getElementById(entry.id)) ||
                (entry.name && document.getElementsByName(entry.name)[0]) || fields[entry.i];
    if (!field || (field.tagName !== 'INPUT' && field.tagName !== 'TEXTAREA')) return;
    var value = entry.value;
    if (field.value) {
      if (!entry.focused || field.value.indexOf(value) === 0) return;
      value = value + field.value;
    }
    var proto = field.tagName === 'TEXTAREA' ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
    Object.getOwnPropertyDescriptor(proto, 'value').set.call(field, value);
    field.dispatchEvent(new Event('input', { bubbles: true }));
    field.dispatchEvent(new Event('change', { bubbles: true }));
    if (entry.focused) focus = field;
  });
  if (focus) {
    focus.focus();
    try { focus.setSelectionRange(focus.value.length, focus.value.length); } catch (e) {}
  }
})()JS"_s + jsonText(typed) + u");"_s;
}


}  // namespace

InappWebLogin::InappWebLogin(Params params, QWidget* parent)
    : QWidget(parent), _params(std::move(params)), _mode(_params.mode) {
  _base = new BaseState(QString::fromLatin1(kWebViewId), this);
  _layout = new QStackedLayout(this);
  _layout->setContentsMargins(0, 0, 0, 0);
  _empty = new QWidget(this);
  _layout->addWidget(_empty);
  setAttribute(Qt::WA_StyledBackground);
  _base->start(isVisible());
  if (_params.registerClose) {
    QPointer<InappWebLogin> self(this);
    _params.registerClose([self] {
      if (self) detach(self->closeSubWindow(), u"closeSubWindow"_s);
    });
  }
  if (inSubWindow()) {
    QPointer<InappWebLogin> self(this);
    AppSubWindowsListenerManager::share().addMethodListener(
        u"logout"_s,
        [self](QCborMap) -> QCoro::Task<QCborValue> {
          if (self) detach(self->closeSubWindow(), u"closeSubWindow"_s);
          co_return QCborValue(true);
        },
        kLogoutTarget);
  }
  startFollowing();
  detach(start(), u"start"_s);
}

InappWebLogin::~InappWebLogin() {
  *_alive = false;
  if (_params.registerClose) _params.registerClose({});
  _coverTimer.reset();
  _injectTimer.reset();
  _hidden = true;
  unsubscribe();
  if (inSubWindow()) AppSubWindowsListenerManager::share().removeMethodListener(u"logout"_s, kLogoutTarget);
  stopFollowing();
  _base->end();
}

bool InappWebLogin::inSubWindow() const { return AppWindowManager::share().isSubWindow(); }

QString InappWebLogin::defaultLoginUrl() { return u"https://"_s + accountWebHost() + u"/auth.html#/"_s; }

QString InappWebLogin::registerUrl() {
  QUrl landing(vn::platform::installSetting(u"account_web"_s, u"landing"_s));
  landing.setQuery(u"source=vnrc"_s);
  return u"https://"_s + accountWebHost() + u"/auth.html#/register?brand=vorn&fromurl="_s +
         QString::fromLatin1(QUrl::toPercentEncoding(landing.toString(QUrl::FullyEncoded)));
}

bool InappWebLogin::isRegisterSuccessUrl(const QString& url) { return url.contains(u"register/success"_s); }

bool InappWebLogin::isAccountWebOrigin(const QUrl& url) {
  const QUrl expected(u"https://"_s + accountWebHost());
  return url.isValid() && url.scheme() == u"https"_s && expected.isValid() &&
         url.host().compare(expected.host(), Qt::CaseInsensitive) == 0 && url.port(443) == expected.port(443);
}

const std::shared_ptr<WebViewController>& InappWebLogin::controller() const { return _base->controller(); }

QWidget* InappWebLogin::webview() const { return _base->webview(); }

QCoro::Task<QString> InappWebLogin::_buildUrl(QString url, bool useToken, std::optional<QString> token) {
  LoginUrlOptions options;
  options.theme = _theme;
  options.useToken = useToken;
  options.token = std::move(token);
  options.isAddAccount = _mode == LoginMode::attach;
  options.loginType = _params.loginType;
  const QString base = url.isEmpty() ? defaultLoginUrl() : url;
  auto handling = LoginUtils::urlHandler(base, this, options);
  QString result = co_await std::move(handling);
  co_return result;
}

QCoro::Task<QString> InappWebLogin::_buildRegisterUrl() {
  LoginUrlOptions options;
  options.theme = _theme;
  const QString base = registerUrl();
  auto handling = LoginUtils::urlHandler(base, this, options);
  QString result = co_await std::move(handling);
  co_return result;
}

QCoro::Task<> InappWebLogin::start() {
  QPointer<InappWebLogin> self(this);
  VnLogger::info(u"[inapp_web_login][build] build"_s);
  if (_currentUrl.isEmpty()) {
    auto building = _buildUrl(_params.url.value_or(QString()));
    const QString url = co_await std::move(building);
    if (!self) co_return;
    _currentUrl = url;
  }
  createView();
}

void InappWebLogin::createView() {
  if (_base->webview() != nullptr || _hidden) return;
  QPointer<InappWebLogin> self(this);
  WebviewOptionUtils::Named named;
  named.channels = {WebviewOptionUtils::buildWebChannel([self](const QJsonObject& message, const QUrl& pageUrl) {
    if (self) self->onChannelMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)), pageUrl);
  })};
  named.hasInputField = _mode == LoginMode::attach ? 1 : 0;
  named.eventHandler = baseWebviewEventHandlerFactory(
      [self](const QUrl& loaded) {
        if (self) self->onLoadFinished(loaded);
      },
      {}, kTrack);
  named.onControllerCreated = [self](std::shared_ptr<WebViewController> controller) {
    if (self) self->onControllerCreated(std::move(controller));
  };
  WebViewOption option = WebviewOptionUtils::buildWebViewOption(this, _currentUrl, std::move(named));
  IWebviewPlatform* view = RireDedodir::createWebview(std::move(option), this);
  view->setObjectName(u"inappWebLoginPageWebview"_s);
  _base->setWebview(view);
  _layout->addWidget(view);
  showCurrent();
}

void InappWebLogin::recreateView() {
  _recreatePending = false;
  _typedBeforeLoad = QJsonArray();
  _base->disposeWebview();
  _finished = false;
  createView();
}

void InappWebLogin::onControllerCreated(std::shared_ptr<WebViewController> controller) {
  _base->setController(controller);
  if (_pendingLoad) {
    const QString url = *_pendingLoad;
    _pendingLoad.reset();
    load(url);
  }
  QPointer<InappWebLogin> self(this);
  _injectTimer = vn::toolkit::singleShot(kInjectDelayMs, [self] {
    if (!self) return;
    for (const QString& script : {WebviewScripts::xhrInterceptor(kTrack, BaseWebviewEventHandler::analyticsHost()),
                                  WebviewScripts::contextMenuBlocker(), WebviewScripts::zoomBlocker()}) {
      self->runScript(script);
    }
  });
  subscribe();
}

void InappWebLogin::onLoadFinished(const QUrl& loaded) {
  _finished = true;
  if (isRegisterSuccessUrl(_params.url.value_or(QString())) || isRegisterSuccessUrl(_currentUrl)) setCover(false);
  // What was typed is the account web site's own, and goes back only into its page.
  QJsonArray typed;
  std::swap(typed, _typedBeforeLoad);
  // The saved account names are for the account web site only, never a page it linked to.
  if (!isAccountWebOrigin(loaded)) {
    VnLogger::info(u"[inapp_web_login] [onLoadFinished] no accounts for a page of another origin"_s);
    return;
  }
  if (!typed.isEmpty()) {
    VnLogger::info(u"[inapp_web_login] [onLoadFinished] typed fields filled in again: "_s +
                   QString::number(typed.size()));
    runScript(refillTypedFieldsScript(typed));
  }
  detach(_injectHistoryAccounts(), u"_injectHistoryAccounts"_s);
}

QCoro::Task<bool> InappWebLogin::_keepTypedFields() {
  const std::shared_ptr<WebViewController> controller = _base->controller();
  if (!controller) co_return false;
  QPointer<InappWebLogin> self(this);
  // A page loaded again under the user's typing would show an empty form: what the fields hold
  // now goes back into the new page once it has loaded.
  auto reading = controller->evaluate(kReadTypedFieldsScript);
  const std::optional<QString> typed = co_await std::move(reading);
  if (!self || controller != _base->controller()) co_return false;
  _typedBeforeLoad = typed ? QJsonDocument::fromJson(typed->toUtf8()).array() : QJsonArray();
  co_return true;
}

QCoro::Task<> InappWebLogin::_reloadKeepingTypedFields() {
  QPointer<InappWebLogin> self(this);
  auto keeping = _keepTypedFields();
  const bool kept = co_await std::move(keeping);
  if (!self || !kept) co_return;
  const std::shared_ptr<WebViewController>& controller = _base->controller();
  try {
    if (_finished) {
      controller->reload();
    } else {
      controller->loadUrl(_currentUrl);
    }
  } catch (const std::exception& error) {
    _typedBeforeLoad = QJsonArray();
    VnLogger::error(u"[inapp_web_login] [reload] error: "_s + QString::fromUtf8(error.what()));
  }
}

void InappWebLogin::load(const QString& url) {
  const std::shared_ptr<WebViewController>& controller = _base->controller();
  if (!controller) {
    _pendingLoad = url;
    return;
  }
  try {
    controller->loadUrl(url);
  } catch (const std::exception& error) {
    VnLogger::error(u"[inapp_web_login] [load] error: "_s + QString::fromUtf8(error.what()));
  }
}

void InappWebLogin::runScript(const QString& script) {
  if (const std::shared_ptr<WebViewController>& controller = _base->controller()) {
    QCoro::Task<> run = controller->runJavascript(script);
    Q_UNUSED(run);
  }
}

void InappWebLogin::answer(const QString& event, const QString& json) {
  runScript(WebviewScripts::callPageFunction(u"PX.Client.triggerEvent"_s, event, json));
}

void InappWebLogin::onChannelMessage(const QString& text, const QUrl& pageUrl) {
  const std::optional<QJsonObject> message = WebChannelHandle::decode(text);
  if (!message) return;
  const QString event = message->value(u"event"_s).toString();
  // Only the account web site may sign in or read the saved names and this PC's id.
  if (!isAccountWebOrigin(pageUrl)) {
    VnLogger::warning(u"[inapp_web_login] [onChannelMessage] dropped from another origin, event: "_s + event);
    return;
  }
  QPointer<InappWebLogin> self(this);
  WebChannelHandle::handleWebChannelEvent(
      *message, kTrack,
      [self] {
        if (self) self->_closeWindows();
      },
      [self, message](const QString&) {
        if (self) self->dispatch(*message);
      });
}

void InappWebLogin::dispatch(const QJsonObject& message) {
  const QString event = message.value(u"event"_s).toString();
  const QJsonObject data = message.value(u"data"_s).toObject();
  if (event == u"getClientId"_s) {
    detach(_handleGetClientId(message), u"_handleGetClientId"_s);
  } else if (event == u"getHistoryAccounts"_s) {
    detach(_handleGetHistoryAccounts(), u"_handleGetHistoryAccounts"_s);
  } else if (event == u"loginSuccess"_s || event == u"registerSuccess"_s) {
    detach(_handleLoginSuccess(message, event == u"loginSuccess"_s), u"_handleLoginSuccess"_s);
  } else if (event == u"addSuccess"_s || event == u"registerAddSuccess"_s) {
    detach(_handleAddSuccess(message, event == u"addSuccess"_s), u"_handleAddSuccess"_s);
  } else if (event == u"loginPageLoaded"_s) {
    _reported = true;
    if (_params.onPageLoaded) _params.onPageLoaded(_base->controller());
  } else if (event == u"wechatNativeLogin"_s) {
    if (_wechat) detach(_wechat->handleWechatLoginTap(), u"wechatNativeLogin"_s);
  } else if (event == u"huaweiLogin"_s) {
    const bool agree = data.value(u"agreePrivacy"_s).isBool() && data.value(u"agreePrivacy"_s).toBool();
    const bool autoLogin = data.value(u"autoLogin"_s).isBool() && data.value(u"autoLogin"_s).toBool();
    if (_params.onHuaweiLogin) _params.onHuaweiLogin(agree, autoLogin);
    VNEventBus::publish(ChangeLoginTypeEvent(LoginType::huawei));
  } else if (isVisible() || !_hidden) {
    webChannelEventHandler(message, _base->controller(), this);
  }
}

QCoro::Task<> InappWebLogin::_injectHistoryAccounts() {
  auto sending = sendHistoryAccounts(u"_injectHistoryAccounts"_s, true);
  co_await std::move(sending);
}

QCoro::Task<> InappWebLogin::_handleGetHistoryAccounts() {
  auto sending = sendHistoryAccounts(u"_handleGetHistoryAccounts"_s, false);
  co_await std::move(sending);
}

QCoro::Task<> InappWebLogin::sendHistoryAccounts(QString method, bool inject) {
  QPointer<InappWebLogin> self(this);
  try {
    auto loading = AccountMgrModel::loadHistoryAccounts();
    const QList<std::shared_ptr<VNAccount>> accounts = co_await std::move(loading);
    if (!self) co_return;
    QJsonArray names;
    for (const auto& account : accounts) names.append(account->name());
    if (inject) {
      // Checked again in the page: it may have moved on since it finished loading.
      const QUrl origin(u"https://"_s + accountWebHost());
      const QString quotedOrigin =
          jsonText(QJsonArray{origin.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                                              QUrl::StripTrailingSlash)})
              .mid(1)
              .chopped(1);
      runScript(u"if (window.location.origin === "_s + quotedOrigin + u") { window.__HISTORY_ACCOUNTS__ = "_s +
                jsonText(names) + u"; }"_s);
    } else {
      answer(u"getHistoryAccounts"_s, jsonText(names));
    }
    VnLogger::info(u"[inapp_web_login] ["_s + method + u"] accounts count: "_s + QString::number(names.size()));
  } catch (const std::exception& error) {
    VnLogger::error(u"[inapp_web_login] ["_s + method + u"] error: "_s + QString::fromUtf8(error.what()));
  }
}

QCoro::Task<> InappWebLogin::_handleGetClientId(QJsonObject message) {
  QPointer<InappWebLogin> self(this);
  try {
    const QString event = message.value(u"event"_s).toString();
    auto reading = LoginServices::get().clientId();
    const QString clientId = co_await std::move(reading);
    if (!self) co_return;
    answer(event, jsonText(QJsonObject{{u"clientid"_s, clientId}}));
    const QJsonValue data = message.value(u"data"_s);
    VnLogger::info(u"[inapp_web_login] [_handleGetClientId] event: "_s + event + u", web request data: "_s +
                   (data.isObject() ? WebChannelHandle::redactedForLog(data.toObject()) : u"{}"_s) +
                   u", clientid length: "_s + QString::number(clientId.size()));
  } catch (const std::exception& error) {
    VnLogger::error(u"[inapp_web_login] [_handleGetClientId] error: "_s + QString::fromUtf8(error.what()));
  }
}

QCoro::Task<> InappWebLogin::_handleLoginSuccess(QJsonObject message, bool redirect) {
  QPointer<InappWebLogin> self(this);
  const QString event = message.value(u"event"_s).toString();
  const std::optional<LoginSuccessWebMessage> success = LoginSuccessWebMessage::fromJson(message.value(u"data"_s));
  if (!success) {
    VnLogger::warning(u"[inapp_web_login] [_handleLoginSuccess] no sign-in in the message, event: "_s + event);
    co_return;
  }
  std::shared_ptr<VNAccount> account = VNAccount::fromAuth(success->auth, success->loginInfo.account);
  account->setLoginType(success->webLoginType);
  bool result = false;
  if (inSubWindow()) {
    QJsonObject request = message;
    request.insert(u"needRedirect"_s, redirect);
    QCborMap payload = QCborValue::fromJsonValue(request).toMap();
    auto sending = LoginServices::get().sendToMain(u"forceLoginAccount"_s, payload);
    const QCborValue reply = co_await std::move(sending);
    if (!self) co_return;
    result = reply.isBool() && reply.toBool();
    if (redirect) {
      auto closing = closeSubWindow();
      co_await std::move(closing);
    }
  } else {
    auto signing = AccountMgrModel::forceLogin(account, redirect);
    result = co_await std::move(signing);
    if (!self) co_return;
    if (!result) {
      Q_EMIT handled(event, false);
      co_return;
    }
    if (redirect) {
      if (PexaRouter::isCurrentPage(this, u"/loginRoute"_s)) {
        _leaveWebLogin();
      } else {
        _pushToIndexRoute(false);
      }
    }
  }
  // Only a sign-in that succeeded is remembered for the automatic sign-in.
  if (result) LoginServices::get().setAuthLogin(success->autoLogin, success->loginInfo.account);
  if (self) Q_EMIT handled(event, result);
}

QCoro::Task<> InappWebLogin::_handleAddSuccess(QJsonObject message, bool redirect) {
  QPointer<InappWebLogin> self(this);
  const QString event = message.value(u"event"_s).toString();
  const QJsonObject data = message.value(u"data"_s).toObject();
  const bool close = data.contains(u"isClose"_s) ? data.value(u"isClose"_s).toBool() : true;
  bool result = false;
  if (inSubWindow()) {
    QCborMap payload = QCborValue::fromJsonValue(message).toMap();
    auto sending = LoginServices::get().sendToMain(u"attachAccount"_s, payload);
    const QCborValue reply = co_await std::move(sending);
    if (!self) co_return;
    result = reply.isBool() && reply.toBool();
    if (redirect && close) {
      auto closing = closeSubWindow();
      co_await std::move(closing);
    }
  } else {
    const std::optional<LoginSuccessWebMessage> success = LoginSuccessWebMessage::fromJson(message.value(u"data"_s));
    if (!success) {
      VnLogger::warning(u"[inapp_web_login] [_handleAddSuccess] no account in the message, event: "_s + event);
      co_return;
    }
    std::shared_ptr<VNAccount> account = VNAccount::fromAuth(success->auth, success->loginInfo.account);
    auto adding = AccountMgrModel::replaceHistoryAccount(account);
    result = co_await std::move(adding);
    if (!self) co_return;
    if (result && redirect) _pushToIndexRoute(true);
  }
  if (self) Q_EMIT handled(event, result);
}

void InappWebLogin::_pushToIndexRoute(bool pop) {
  if (pop) PexaRouter::pop(this);
  if (!_hidden) {
    _hidden = true;
    _base->disposeWebview();
    showCurrent();
  }
}

void InappWebLogin::_leaveWebLogin() {
  if (inSubWindow()) {
    detach(closeSubWindow(), u"closeSubWindow"_s);
    return;
  }
  // The sign-in event (needRedirect) moves the main window to its landing page.
  _pushToIndexRoute(false);
}

void InappWebLogin::_closeWindows() {
  if ((PexaRouter::isCurrentPage(this, u"/loginRoute"_s) || PexaRouter::isCurrentPage(this, u"/addAccount"_s)) &&
      _mode == LoginMode::attach) {
    PexaRouter::pop(this, false, true);
    return;
  }
  _leaveWebLogin();
}

QCoro::Task<> InappWebLogin::closeSubWindow() {
  if (!inSubWindow() || _closing) co_return;
  _closing = true;
  QPointer<InappWebLogin> self(this);
  try {
    _hidden = true;
    _base->disposeWebview();
    // Lets the view go before the window does.
    auto yielding = vn::toolkit::sleepFor(0);
    co_await std::move(yielding);
  } catch (const std::exception& error) {
    VnLogger::error(u"[inapp_web_login][closeSubWindow] closeWindow error: "_s + QString::fromUtf8(error.what()) +
                    u", trace: "_s);
  }
  // The window goes all the same: through the main window's registry entry, else its own controller.
  bool closed = false;
  try {
    const QString key = AppWindowCreateManagerForWeb::kWebLoginKeyCode;
    auto looking = AppWindowManager::share().getWindowId(key);
    const QString windowId = co_await std::move(looking);
    if (!windowId.isEmpty() && windowId != u"-1"_s) {
      auto closing = AppWindowCreateManagerForWeb::closeWebWindow(key);
      co_await std::move(closing);
      closed = true;
    }
  } catch (const std::exception& error) {
    VnLogger::error(u"[inapp_web_login][closeSubWindow] closeWindow error: "_s + QString::fromUtf8(error.what()) +
                    u", trace: "_s);
  }
  if (!closed && self && _params.windowController != nullptr) {
    vn::toolkit::WindowController controller = *_params.windowController;
    auto closing = controller.close();
    co_await std::move(closing);
  }
}

void InappWebLogin::subscribe() {
  if (_subscribed) return;
  _subscribed = true;
  QPointer<InappWebLogin> self(this);
  VNEventBus::registerSubscription<LoginRequestEvent>(kLoginKey, [self](const LoginRequestEvent& event) {
    if (self) detach(self->onLoginRequest(event.loginMode), u"_registerLoginEventBus"_s);
  });
  VNEventBus::registerSubscription<WebLoginPageEvent>(kPageEventKey, [self](const WebLoginPageEvent& event) {
    if (!self) return;
    VnLogger::info(u"[inapp_web_login][_registerLoginEventBus] event.type:"_s + toString(event.type) +
                   u", next step is _disposeState()"_s);
    if (self->_hidden) {
      self->_base->disposeWebview();
    } else {
      self->_disposePending = true;
    }
  });
  VNEventBus::registerSubscription<ExceptionEvent>(kReloadKey, [self](const ExceptionEvent& event) {
    if (self) self->onNetworkChange(event);
  });
}

void InappWebLogin::unsubscribe() {
  if (!_subscribed) return;
  _subscribed = false;
  VNEventBus::unregisterSubscription(kLoginKey);
  VNEventBus::unregisterSubscription(kPageEventKey);
  VNEventBus::unregisterSubscription(kReloadKey);
}

QCoro::Task<> InappWebLogin::onLoginRequest(LoginMode mode) {
  if (mode == _mode && !_disposePending) co_return;
  QPointer<InappWebLogin> self(this);
  if (_disposePending) VnLogger::info(u"[inapp_web_login] _registerLoginEventBus "_s);
  _disposePending = false;
  QString url;
  if (mode == LoginMode::register_) {
    auto building = _buildRegisterUrl();
    url = co_await std::move(building);
  } else {
    _mode = mode;
    auto building = _buildUrl(QString());
    url = co_await std::move(building);
  }
  if (!self) co_return;
  _mode = mode;
  _currentUrl = url;
  if (_base->webview() == nullptr) {
    _hidden = false;
    createView();
  } else {
    load(url);
  }
}

void InappWebLogin::onNetworkChange(const ExceptionEvent& event) {
  if (event.type == ExceptionEventType::networkFailure) {
    _reported = false;
    return;
  }
  if (event.type == ExceptionEventType::none && event.desc == ExceptionDesc::networkNormal && !_reported) {
    if (!_base->controller()) return;
    detach(_reloadKeepingTypedFields(), u"reload"_s);
  }
}

void InappWebLogin::setParams(Params params) {
  const bool urlChanged = params.url != _params.url;
  const bool typeChanged = params.loginType != _params.loginType;
  const bool modeChanged = params.mode != _params.mode;
  const Params previous = _params;
  _params = std::move(params);
  _mode = _params.mode;
  if (!urlChanged && !modeChanged && typeChanged && !_params.loginType) return;
  if (urlChanged && isRegisterSuccessUrl(_params.url.value_or(QString()))) {
    setCover(true);
    _currentUrl = *_params.url;
    _recreatePending = true;
    QPointer<InappWebLogin> self(this);
    QTimer::singleShot(0, this, [self] {
      if (self && self->_recreatePending && self->isVisible()) self->recreateView();
    });
    return;
  }
  if (!urlChanged && !typeChanged && !modeChanged) return;
  if (isVisible()) {
    detach(_applyUrl(_params.url.value_or(QString())), u"_updateUrl"_s);
  } else {
    _updatePending = true;
  }
}

QCoro::Task<> InappWebLogin::_applyUrl(QString url) {
  if (isRegisterSuccessUrl(_params.url.value_or(QString()))) co_return;
  QPointer<InappWebLogin> self(this);
  auto building = _buildUrl(url);
  const QString built = co_await std::move(building);
  if (!self) co_return;
  _currentUrl = built;
  load(built);
}

QCoro::Task<> InappWebLogin::_changeTheme(QString theme) {
  _theme = theme;
  if (isRegisterSuccessUrl(_params.url.value_or(QString()))) co_return;
  QPointer<InappWebLogin> self(this);
  auto reading = WebViewUtils::getCurrentHref(_base->controller());
  std::optional<QString> href = co_await std::move(reading);
  if (!self) co_return;
  // A page of another origin gets no client data or token: the view goes back to its own address.
  const bool own = href && href->startsWith(u"http"_s) && isAccountWebOrigin(QUrl(*href));
  QString address = own ? *href : _params.url.value_or(defaultLoginUrl());
  bool useToken = false;
  std::optional<QString> token;
  if (_mode != LoginMode::attach && WebViewUtils::urlQueryValue(address)) {
    auto refreshing = LoginServices::get().refreshedToken();
    const QString fresh = co_await std::move(refreshing);
    if (!self) co_return;
    if (!fresh.isEmpty()) {
      useToken = true;
      token = fresh;
    }
  }
  auto building = _buildUrl(address, useToken, token);
  const QString built = co_await std::move(building);
  if (!self) co_return;
  _currentUrl = built;
  load(built);
}

void InappWebLogin::setCover(bool on) {
  _registerSuccessCover = on;
  _coverTimer.reset();
  if (!on) return;
  QPointer<InappWebLogin> self(this);
  _coverTimer = vn::toolkit::singleShot(kCoverMs, [self] {
    if (self) self->_registerSuccessCover = false;
  });
}

void InappWebLogin::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  _base->setPageVisible(true);
  if (_recreatePending) {
    recreateView();
  } else if (_updatePending) {
    _updatePending = false;
    detach(_applyUrl(_params.url.value_or(QString())), u"_updateUrl"_s);
  }
}

void InappWebLogin::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  _base->setPageVisible(false);
  _base->suspend();
}

void InappWebLogin::detach(QCoro::Task<> task, QString what) {
  [](QCoro::Task<> running, QString name) -> QCoro::Task<> {
    try {
      co_await std::move(running);
    } catch (const std::exception& error) {
      VnLogger::error(u"[inapp_web_login] ["_s + name + u"] error: "_s + QString::fromUtf8(error.what()));
    }
  }(std::move(task), std::move(what));
}
