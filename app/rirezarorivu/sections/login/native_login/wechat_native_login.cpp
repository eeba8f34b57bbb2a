/*
 * Runs a WeChat sign-in in two separate halves: a tap asks the native side to start it, and a
 * listener callback later delivers a code. That code either adds an account through the account
 * manager or signs in through the shared LoginViewModel. The flags, context and callback stored by
 * init carry over from one half to the other, so init has to come before a result arrives. A
 * reported error ends in a toast, a success in an account event and then the owner's callback.
 */
#include "wechat_native_login.h"

#include "app_localizations.h"
#include "l10n.h"
#include "login_account_mgr.h"
#include "login_error_tips.h"
#include "login_services.h"
#include "login_utils.h"
#include "login_view_model.h"
#include "vn_account.h"
#include "vn_logger.h"
#include "vn_method_channel.h"

using namespace Qt::Literals::StringLiterals;

WechatNativeLogin::WechatNativeLogin(QObject* parent) : WeChatAppCallListener(parent) {}

WechatNativeLogin::~WechatNativeLogin() { dispose(); }

void WechatNativeLogin::init(bool autoLogin, QWidget* context, bool isAddAccount, std::function<void()> onSignedIn) {
  // While registered, a second call is ignored whole: the first call's flags and callback stay
  // until dispose.
  if (_registered) return;
  _autoLogin = autoLogin;
  _context = context;
  _isAddAccount = isAddAccount;
  _onSignedIn = std::move(onSignedIn);
  NativeHelper::addWeChatAppListener(this);
  _registered = true;
  Q_EMIT changed();
}

QCoro::Task<> WechatNativeLogin::handleWechatLoginTap() {
  // The owner may be destroyed while the query is awaited, so self is tested before members are
  // used again.
  QPointer<WechatNativeLogin> self(this);
  const bool installed = co_await VNMethodChannel::wechatInstall();
  if (self.isNull()) co_return;
  if (!installed) {
    VnLogger::error(u"[wechat_native_login] WeChat not installed"_s);
    showToast(l10n().pleaseInstallWechat());
    co_return;
  }
  VnLogger::debug(u"[wechat_native_login] Calling WeChat login"_s);
  co_await VNMethodChannel::wechatLogin();
}

void WechatNativeLogin::showToast(const QString& text) {
  if (text.isEmpty()) return;
  LoginServices::get().showToast(text);
}

void WechatNativeLogin::dispose() {
  if (!_registered) return;
  NativeHelper::removeWeChatAppListener(this);
  _registered = false;
}

void WechatNativeLogin::onWechatLoginResult(const QString& code) { signInWithCode(code); }

// The code is taken by value because the coroutine outlives the caller's reference.
QCoro::Task<> WechatNativeLogin::signInWithCode(QString code) {
  if (code.isEmpty()) co_return;
  QPointer<WechatNativeLogin> self(this);
  const QVariantMap authorize{{u"type"_s, u"wechat"_s}, {u"code"_s, code}};
  std::optional<LoginError> error;
  if (_isAddAccount) {
    auto account = VNAccount::fromAuthCode(code);
    account->setAutoLogin(_autoLogin);
    const bool added = co_await ILoginAccountMgr::current().addAccount(account, u"external"_s, authorize);
    if (added) {
      // Goes straight to LoginServices, not the member showToast: this runs before self is tested,
      // and the object may be gone by now.
      LoginServices::get().showToast(l10n().addSuccessTip());
    } else {
      error = account->error();
      if (!error) error = ILoginAccountMgr::current().error();
    }
  } else if (LoginViewModel* model = LoginViewModel::instance()) {
    error = co_await model->loginBy3rdAuthCode(authorize);
  } else {
    VnLogger::warning(u"[wechat_native_login] [signInWithCode] no sign-in view model"_s);
    co_return;
  }
  if (self.isNull()) co_return;
  if (error) {
    VnLogger::warning(u"[wechat_native_login] [signInWithCode] messenger sign-in failed: "_s + error->desc());
    showToast(LoginErrorTips::getLocalErrorText(error));
    co_return;
  }
  LoginUtils::loginSendAccountEvent(_autoLogin, _context, _isAddAccount);
  if (_onSignedIn) _onSignedIn();
}
