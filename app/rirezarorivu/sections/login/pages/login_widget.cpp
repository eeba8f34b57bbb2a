/*
 * Holds the sign-in window's state and its reactions: the chosen kind, the agreement and automatic
 * sign-in flags, and the web page's address. The setters change a member and then call applyBody,
 * which pushes the state into both bodies, so the window and not its children owns the values.
 * Changes arrive from the switcher, the event bus, the web page's callbacks and the quick sign-in
 * panel. Address building and the policy dialog are coroutines, so each checks that the window
 * still exists before it writes to it.
 */
#include "login_widget.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include "app_localizations.h"
#include "huawei_login_page_event.h"
#include "i_read_user_agreement_widget.h"
#include "install_settings.h"
#include "kit/kit_theme.h"
#include "l10n.h"
#include "login_events.h"
#include "login_utils.h"
#include "login_view_model.h"
#include "pexa_router.h"
#include "pexa_theme_extension.h"
#include "router_dialog.h"
#include "sign_in_links.h"
#include "text/kit_url_opener.h"
#include "vn_event_bus.h"
#include "vn_logger.h"
#include "web_view_command_manager.h"
#include "wechat_native_login.h"

using namespace Qt::Literals::StringLiterals;

LoginWidget::LoginWidget(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  // The order matters: buildIllustration creates the page box that buildBodies uses as the parent
  // of both bodies.
  buildTitleBar();
  buildIllustration();
  buildBodies();
  const QPointer<LoginWidget> self(this);
  _typeSubscription = VNEventBus::registerSubscription<ChangeLoginTypeEvent>(
      u"setLoginType"_s, [self](const ChangeLoginTypeEvent& event) {
        if (!self.isNull()) self->onExternalSwitch(event.type);
      });
  _registerSubscription = VNEventBus::registerSubscription<NativeRegisterSuccessEvent>(
      u"inapp-web-huawei-register-success"_s, [self](const NativeRegisterSuccessEvent& event) {
        if (!self.isNull()) self->onRegisterSuccess(event.accessToken);
      });
  _wechat = new WechatNativeLogin(this);
  _wechat->init(_autoLogin, this, _options.isAddAccount);
  if (LoginViewModel* model = LoginViewModel::instance()) {
    connect(model, &AccountBaseListener::changed, this, [this] { applyBusy(); });
  }
  // Sizes come first because applyBody reads the panel's width to place its rows.
  _updateLayoutSize();
  applyBody();
  applyBusy();
}

LoginWidget::~LoginWidget() {
  if (_typeSubscription) _typeSubscription->cancel();
  if (_registerSubscription) _registerSubscription->cancel();
  VNEventBus::unregisterSubscription(u"setLoginType"_s);
  VNEventBus::unregisterSubscription(u"inapp-web-huawei-register-success"_s);
  // The flag lives in the shared model, not in this window; left set, it would make isBusy true
  // for the next sign-in window.
  if (LoginViewModel* model = LoginViewModel::instance()) model->setNativeRegFlowInProgress(false);
  // The child's own destructor calls dispose again, which then does nothing.
  _wechat->dispose();
}

std::optional<QString> LoginWidget::codeOf(LoginType type) {
  switch (type) {
    case LoginType::password: return u"1"_s;
    case LoginType::mobile: return u"2"_s;
    case LoginType::wechat: return u"0"_s;
    case LoginType::vornic: return u"3"_s;
    case LoginType::huawei: return std::nullopt;
  }
  return std::nullopt;
}

QString LoginWidget::baseUrl() {
  return u"https://"_s + vn::platform::installSetting(u"account_web"_s, u"host"_s) + u"/auth.html#/"_s;
}

QString LoginWidget::registerSuccessUrl() {
  return u"https://"_s + vn::platform::installSetting(u"account_web"_s, u"host"_s) + u"/auth.html#/register/success"_s;
}

// Busy means a sign-in is running or a native registration is in progress. Without a model the
// window counts as idle.
bool LoginWidget::isBusy() const {
  const LoginViewModel* model = LoginViewModel::instance();
  if (model == nullptr) return false;
  return model->state() == LoginState::logging || model->isNativeRegFlowInProgress();
}

void LoginWidget::setLoginType(LoginType type) {
  _loginType = type;
  applyBody();
}

void LoginWidget::setAgree(bool agree) {
  _agree = agree;
  applyBody();
}

void LoginWidget::setAutoLoginFlag(bool value) {
  _autoLogin = value;
  applyBody();
}

// Handles a pick in the switcher. Unlike onExternalSwitch it does not skip an unchanged kind, and
// for a web kind it also ends a native registration in progress, which would otherwise keep the
// busy cover up.
void LoginWidget::_switchType(LoginType type) {
  setLoginType(type);
  if (type == LoginType::huawei) {
    publishHuaweiSwitch();
    return;
  }
  if (LoginViewModel* model = LoginViewModel::instance(); model && model->isNativeRegFlowInProgress()) {
    model->setNativeRegFlowInProgress(false);
  }
  _updateInappUrlWithCommandManager(codeOf(type));
}

void LoginWidget::onExternalSwitch(LoginType type) {
  // An event that names the current kind is dropped, so the page is not loaded again for nothing.
  if (type == _loginType) return;
  setLoginType(type);
  if (type == LoginType::huawei) {
    publishHuaweiSwitch();
  } else {
    _updateInappUrlWithCommandManager(codeOf(type));
  }
}

void LoginWidget::publishHuaweiSwitch() {
  VNEventBus::publish(HuaweiLoginPageEvent(HuaweiLoginPageEventType::getAnonymousPhone));
  VNEventBus::publish(
      HuaweiLoginPageEvent(HuaweiLoginPageEventType::swichtLoginType, {{u"type"_s, toString(LoginType::huawei)}}));
}

QCoro::Task<> LoginWidget::_updateInappUrlWithCommandManager(std::optional<QString> code) {
  const QString value = code.value_or(u"2"_s);
  // A plain address is stored before the wait, so an applyBody in the meantime already hands the
  // page the new kind. Code "1" gives the base address followed by "?loginType=1"; no code counts
  // as "2", mobile. The address from urlHandler replaces it below.
  _pageUrl = baseUrl() + u"?loginType="_s + value;
  const QPointer<LoginWidget> self(this);
  LoginUrlOptions urlOptions;
  urlOptions.loginType = value;
  const QString url = co_await LoginUtils::urlHandler(baseUrl(), this, urlOptions);
  if (self.isNull()) co_return;
  self->_pageUrl = url;
  WebViewCommandManager::instance().loadUrl(url);
}

// Returns at once when the agreement is already given, otherwise asks. A dismissed dialog counts
// as a refusal, and a yes is stored only if the window still exists, though the caller gets the
// answer either way.
QCoro::Task<bool> LoginWidget::_checkAgree() {
  if (_agree) co_return true;
  const QPointer<LoginWidget> self(this);
  const std::optional<bool> answer = co_await showPolicyDialog();
  const bool agreed = answer.value_or(false);
  if (agreed && !self.isNull()) self->setAgree(true);
  co_return agreed;
}

// Only a switch to WeChat has to wait for the agreement. Password, for example, passes even while
// _agree is false.
QCoro::Task<bool> LoginWidget::gate(LoginType type) {
  if (type != LoginType::wechat || _agree) co_return true;
  const bool agreed = co_await _checkAgree();
  co_return agreed;
}

QCoro::Task<std::optional<bool>> LoginWidget::showPolicyDialog() {
  const AppLocalizations& texts = l10n();
  RouterDialog::ModalDialogOptions options;
  options.title = texts.userAgreementAndPrivacyPolicy();
  // The wording follows the current kind: the quick sign-in gets the third-party text.
  options.bodyWidget = new IReadUserAgreementWidget(
      {.type = _loginType == LoginType::huawei ? ReadText::thirdPartyDialog : ReadText::dialog,
       .loginType = _loginType});
  options.showCloseButton = false;
  options.barrierColor = QColor(Qt::transparent);
  options.sureText = texts.agree();
  options.cancelText = texts.disagree();
  options.sureCallback = [](QWidget* dialog) { PexaRouter::pop(dialog, false, true); };
  options.cancelCallback = [](QWidget* dialog) { PexaRouter::pop(dialog, false, false); };
  const QVariant result = co_await RouterDialog::showModalDialog(this, std::move(options));
  // The two buttons pop the dialog with a bool. A result of another type means neither was
  // pressed, which is reported as no answer.
  if (result.typeId() != QMetaType::Bool) co_return std::nullopt;
  co_return result.toBool();
}

void LoginWidget::_onPageLoaded(const std::shared_ptr<WebViewController>& controller) {
  if (!controller) return;
  // The compact JSON is inserted as an object literal in the script. With the window's initial
  // values the page receives {"agreePrivacy":false,"autoLogin":true} as the event's second
  // argument.
  const QJsonObject flags{{u"agreePrivacy"_s, _agree}, {u"autoLogin"_s, _autoLogin}};
  WebViewCommandManager::instance().executeCommand(
      u"PX.Client.triggerEvent(\"setAgreeAndAutoLogin\", "_s +
      QString::fromUtf8(QJsonDocument(flags).toJson(QJsonDocument::Compact)) + u");"_s);
}

// Sets both members directly so that applyBody runs once, not once for each setter.
void LoginWidget::_onHuaweiLogin(bool agree, bool autoLogin) {
  _agree = agree;
  _autoLogin = autoLogin;
  applyBody();
}

QCoro::Task<> LoginWidget::onRegisterSuccess(QString accessToken) {
  const QPointer<LoginWidget> self(this);
  LoginUrlOptions urlOptions;
  urlOptions.useToken = true;
  urlOptions.loginType = u"1"_s;
  urlOptions.isAddAccount = _options.isAddAccount;
  urlOptions.token = accessToken;
  const QString url = co_await LoginUtils::urlHandler(registerSuccessUrl(), this, urlOptions);
  // An answer after the window closed changes nothing.
  if (self.isNull() || !self->isVisible()) co_return;
  // Stored before the kind changes, because setLoginType runs applyBody, which passes _pageUrl on
  // to the page.
  self->_pageUrl = url;
  if (self->_loginType != LoginType::password) self->setLoginType(LoginType::password);
  // Needed when the kind was already password: setLoginType was then skipped and the new address
  // has not reached the page yet.
  self->applyBody();
  if (LoginViewModel* model = LoginViewModel::instance(); model && model->isNativeRegFlowInProgress()) {
    model->setNativeRegFlowInProgress(false);
  }
}

QCoro::Task<> LoginWidget::openContact() {
  vn::kit::openInBrowser(sign_in_links::helpDeskAddress());
  co_return;
}

void LoginWidget::back() {
  if (_onWillPop()) PexaRouter::pop(this);
}

void LoginWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg2);
}
