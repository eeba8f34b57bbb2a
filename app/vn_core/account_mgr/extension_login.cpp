// Sign-in, adding an account, sign-out and the token refresh of the current account. Each wait
// lets other work in, so the current account is read again after it.

#include "client_bind.h"
#include "exception_text.h"
#include "vn_account.h"
#include "vn_account_auth_observer_hub.h"
#include "vn_account_mgr.h"
#include "vn_config.h"
#include "vn_logger.h"
#include "vn_rc_config.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "vn_store.h"
#include "vn_web_socket_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kTokenRefreshLogoutReason = u"token_refresh_logout"_s;

bool isLoggingOrSignedIn(const std::shared_ptr<VNAccount>& account) {
  return account && (account->state() == LoginState::logging ||
                     account->state() == LoginState::success);
}

}  // namespace

QCoro::Task<bool> VNAccountMgr::login(std::shared_ptr<VNAccount> account,
                                      std::function<void()> completion,
                                      AccountMgrLoginOptions options) {
  const auto self = shared_from_this();
  if (!account) co_return false;
  _loginFlowStatus = options.loginFlowStatus.value_or(LoginFlowStatus::login);
  if (isLoggingOrSignedIn(_currentAccount)) {
    co_return _currentAccount->name() == account->name();
  }
  _currentAccount = account;
  account->linkListeners(std::weak_ptr<IAccountStateListener>(self),
                         std::weak_ptr<IAccountInfoListener>(self));
  {
    auto run = account->_login(options.authorize, options.terminalName, options.type, false);
    co_await std::move(run);
  }
  if (!_currentAccount || _currentAccount->state() != LoginState::success) co_return false;

  const std::shared_ptr<VNAccount> current = _currentAccount;
  {
    const QString reason = options.saveReason;
    auto save = current->_saveToLocal(reason);
    co_await std::move(save);
  }
  {
    const std::optional<QString> name = current->name();
    auto store = VNStore::setFinalLoginAccName(name);
    co_await std::move(store);
  }
  {
    auto flag = VNConfig::share().setAutoLogin(current->isAutoLogin());
    co_await std::move(flag);
  }
  {
    auto push = VNWebSocketMgr::share().loginSuccess();
    co_await std::move(push);
  }
  if (completion) completion();
  co_return true;
}

QCoro::Task<bool> VNAccountMgr::addAccount(std::shared_ptr<VNAccount> account,
                                           AccountMgrAddAccountOptions options) {
  const auto self = shared_from_this();
  if (!account) co_return false;
  {
    auto run = account->_login(options.authorize, options.terminalName, options.type, true);
    co_await std::move(run);
  }
  if (account->name().isEmpty()) {
    account->setStoredName(account->token() ? account->token()->name() : QString());
  }
  if (account->state() != LoginState::success) co_return false;
  auto info = account->_loadInfoAfterLogin(true);
  if (!co_await std::move(info)) co_return false;
  const QString reason = u"add_account_success"_s;
  auto save = account->_saveToLocal(reason);
  co_await std::move(save);
  co_return true;
}

QCoro::Task<> VNAccountMgr::logout(AccountMgrLogoutOptions options) {
  const auto self = shared_from_this();
  const std::shared_ptr<VNAccount> account = _currentAccount;
  if (!account) co_return;
  VNAccountAuthObserverHub::notifyLogout({account->name(), options.reason, options.clearAuth});
  {
    auto push = VNWebSocketMgr::share().logout();
    co_await std::move(push);
  }
  const bool bound = VNRcConfig::share()->boolField(VNRcConfigKeys::bindDevicelist).value_or(false);
  if (bound && options.reason != kTokenRefreshLogoutReason) {
    ClientBind::share().resetRemoteId();
    auto unbind = VNRcConfigRpc::share().unBindDeviceList(true, options.clearPasswordData, false);
    co_await std::move(unbind);
  }
  account->_state(LoginState::logout);
  {
    auto clear = VNStore::setFinalLoginAccName(std::nullopt);
    co_await std::move(clear);
  }
  if (options.clearAuth) {
    const QString reason = options.reason + u"_clear_auth"_s;
    auto clear = account->_clearLocalAuthData(reason);
    co_await std::move(clear);
    if (_currentAccount == account) _currentAccount.reset();
  }
  VNRcConfigRpc::share().setAdvertMessage(true);
}

QCoro::Task<QString> VNAccountMgr::refreshToken() {
  const auto self = shared_from_this();
  const std::shared_ptr<VNAccount> account = _currentAccount;
  if (!account) {
    AccountRefreshTokenEvent event;
    event.success = false;
    event.error = u"empty_current_account"_s;
    VNAccountAuthObserverHub::notifyRefreshToken(event);
    co_return QString();
  }
  const std::optional<AuthToken> before = account->token();
  auto run = account->_refreshToken();
  const bool refreshed = co_await std::move(run);
  if (!refreshed) co_return QString();
  try {
    const QString reason = u"token_refresh"_s;
    auto save = account->_saveToLocal(reason);
    co_await std::move(save);
  } catch (...) {
    AccountRefreshTokenEvent event;
    event.account = account->name();
    event.success = true;
    event.persistError = std::current_exception();
    if (before) event.authBefore = before->snapshot();
    if (account->token()) event.authAfter = account->token()->snapshot();
    VNAccountAuthObserverHub::notifyRefreshToken(event);
  }
  const QString token = account->token() ? account->token()->accessToken() : QString();
  co_return token;
}

QCoro::Task<bool> VNAccountMgr::updateNickName(QString nick) {
  const std::shared_ptr<VNAccount> account = _currentAccount;
  if (!account) co_return false;
  auto reset = account->resetNick(nick);
  const bool done = co_await std::move(reset);
  co_return done;
}

QCoro::Task<bool> VNAccountMgr::updateDetail() {
  const std::shared_ptr<VNAccount> account = _currentAccount;
  if (!account) co_return false;
  auto load = account->_loadDetail();
  const bool done = co_await std::move(load);
  co_return done;
}
