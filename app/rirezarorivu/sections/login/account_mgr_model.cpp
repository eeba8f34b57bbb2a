#include "account_mgr_model.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include "auto_login_log.h"
#include "extension_history.h"
#include "login_account_mgr.h"
#include "login_services.h"
#include "login_view_model.h"
#include "shell_events.h"
#include "vn_account.h"
#include "vn_event_bus.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Flow = ILoginAccountMgr::Flow;

ILoginAccountMgr::LoginRequest requestFor(std::shared_ptr<VNAccount> account, bool autoLogin, bool changeAccount,
                                          Flow flow) {
  ILoginAccountMgr::LoginRequest request;
  request.account = std::move(account);
  // Not a coroutine lambda: the frame must not depend on the closure's lifetime.
  request.completion = [autoLogin, changeAccount] { return LoginViewModel::completeSignIn(autoLogin, changeAccount); };
  request.flow = flow;
  return request;
}

QCoro::Task<bool> signIn(ILoginAccountMgr::LoginRequest request) {
  bool ok = co_await ILoginAccountMgr::current().login(std::move(request));
  co_return ok;
}

}  // namespace

QCoro::Task<> AccountMgrModel::tryAutoLogin(QString reason) {
  std::function<QCoro::Task<>()> action = []() -> QCoro::Task<> { co_await _tryAutoLogin(); };
  co_await AutoLoginLog::runWithTrace(std::move(action), reason);
}

QCoro::Task<std::shared_ptr<VNAccount>> AccountMgrModel::checkAndGetAutoLoginAccount() {
  LoginServices& services = LoginServices::get();
  const bool autoLogin = co_await services.globalAutoLogin();
  if (!autoLogin) {
    AutoLoginLog::log(AutoLoginStep::checkGlobalAutoLoginDisabled);
    co_return std::shared_ptr<VNAccount>();
  }
  const std::optional<QString> name = co_await services.finalLoginAccName();
  if (!name) {
    AutoLoginLog::log(AutoLoginStep::checkFinalLoginAccNameNull);
    co_return std::shared_ptr<VNAccount>();
  }
  AutoLoginLogData named;
  named.finalName = *name;
  const QString clientId = co_await ILoginAccountMgr::current().loadClientIdIfNotExistPCClient();
  if (clientId.isEmpty()) {
    AutoLoginLog::log(AutoLoginStep::checkClientIdEmpty, named);
    co_return std::shared_ptr<VNAccount>();
  }
  const QString accountName = *name;
  auto loading = services.loadLocalAccount(accountName);
  std::shared_ptr<VNAccount> account = co_await std::move(loading);
  std::optional<AutoLoginLocalAccount> found;
  if (account) {
    AutoLoginLocalAccount local;
    if (account->token()) local.token = account->token()->snapshot();
    local.isAutoLogin = account->isAutoLogin();
    found = local;
  }
  AutoLoginLog::logLoadedLocalAccount(found, name);
  if (account && account->isAutoLogin()) co_return account;
  co_return std::shared_ptr<VNAccount>();
}

QCoro::Task<> AccountMgrModel::_tryAutoLogin() {
  LoginServices& services = LoginServices::get();
  ILoginAccountMgr& mgr = ILoginAccountMgr::current();
  mgr.setFlow(Flow::autoLogin);
  AutoLoginLog::log(AutoLoginStep::tryAutoLoginStart);
  std::shared_ptr<VNAccount> account = co_await checkAndGetAutoLoginAccount();
  if (!account) {
    AutoLoginLog::log(AutoLoginStep::tryAutoLoginSkippedPrecondition);
    if (services.isInternational()) services.loadRightAd();
    co_return;
  }
  services.startLoginTimer();
  auto request = requestFor(account, true, false, Flow::autoLogin);
  request.saveReason = u"auto_login_success"_s;
  const bool ok = co_await signIn(std::move(request));
  services.afterNextFrame([ok] {
    VNEventBus::publish(LoginAccountEvent(LoginServices::get().appContext(), ok, true));
  });
  AutoLoginLogData data;
  data.hasToken = account->token() && !account->token()->accessToken().isEmpty();
  if (ok) {
    AutoLoginLog::log(AutoLoginStep::tryAutoLoginSuccess, data);
    services.uploadLoginSuccess();
    const QString path = QDir(services.allAccountsDir()).filePath(u"finalLoginName"_s);
    if (QFile::exists(path)) {
      VnLogger::warning(u"[account_view_model] [tryAutoLogin] file exist, path: "_s + path);
      QFile::remove(path);
      AutoLoginLog::log(AutoLoginStep::tryAutoLoginDeletedTempFile);
    }
    co_return;
  }
  AutoLoginLog::log(AutoLoginStep::tryAutoLoginFailed, data);
  const std::optional<LoginError> error = mgr.error();
  QString desc = error ? error->desc() : QString();
  services.uploadLoginFail(desc.isEmpty() ? u"fail"_s : desc);
}

QCoro::Task<QList<std::shared_ptr<VNAccount>>> AccountMgrModel::loadHistoryAccounts() {
  QList<std::shared_ptr<VNAccount>> accounts = co_await ExtensionHistory::loadHistoryAccounts();
  co_return accounts;
}

QCoro::Task<bool> AccountMgrModel::removeHistoryAccount(std::shared_ptr<VNAccount> account) {
  const bool removed = co_await ExtensionHistory::removeHistoryAccount(account);
  co_return removed;
}

QCoro::Task<bool> AccountMgrModel::replaceHistoryAccount(std::shared_ptr<VNAccount> account) {
  if (!account) co_return false;
  auto adding = ILoginAccountMgr::current().addAccount(account, std::nullopt, std::nullopt);
  const bool added = co_await std::move(adding);
  if (!added) {
    VnLogger::warning(u"[account_view_model] [replaceHistoryAccount] add failed, saved data kept"_s);
    co_return false;
  }
  auto removing = ExtensionHistory::removeHistoryAccount(account);
  co_await std::move(removing);
  try {
    auto saving = account->_saveToLocal(u"add_account_success"_s);
    co_await std::move(saving);
  } catch (const std::exception& error) {
    VnLogger::error(u"[account_view_model] [replaceHistoryAccount] saving the base file failed"_s, error);
  }
  co_return true;
}

QCoro::Task<bool> AccountMgrModel::forceLogin(std::shared_ptr<VNAccount> account, bool needRedirect) {
  ILoginAccountMgr& mgr = ILoginAccountMgr::current();
  const auto current = mgr.currentAccount();
  const bool signedIn = mgr.isLoginSuccess();
  const bool other = current && account && current->name() != account->name();
  if (other) co_await mgr.logout(false, false);
  auto request = requestFor(account, false, false, Flow::login);
  const bool ok = co_await signIn(std::move(request));
  // A page's sign-in that fails must not cost the user the account they were signed in with: its
  // authorisation was kept at the sign-out, so it signs in again and is saved as before.
  if (!ok && other && signedIn) {
    VnLogger::warning(u"[account_view_model] [forceLogin] sign-in failed, the previous account signs in again"_s);
    auto back = requestFor(current, false, false, Flow::login);
    const bool restored = co_await signIn(std::move(back));
    if (!restored) VnLogger::error(u"[account_view_model] [forceLogin] the previous account could not sign in again"_s);
  }
  VNEventBus::publish(LoginAccountEvent(LoginServices::get().appContext(), ok, needRedirect));
  co_return ok;
}

QCoro::Task<bool> AccountMgrModel::nativeLogin(std::shared_ptr<VNAccount> account) {
  LoginServices& services = LoginServices::get();
  services.startLoginTimer();
  auto request = requestFor(account, false, false, Flow::login);
  const bool ok = co_await signIn(std::move(request));
  if (ok) {
    services.uploadLoginSuccess();
  } else {
    services.uploadLoginFail(u"fail"_s);
  }
  co_return ok;
}

void AccountMgrModel::changeAccount(std::shared_ptr<VNAccount> account) {
  [](std::shared_ptr<VNAccount> next) -> QCoro::Task<> { co_await changeAccountReal(std::move(next)); }(
      std::move(account));
}

QCoro::Task<bool> AccountMgrModel::changeAccountReal(std::shared_ptr<VNAccount> account, bool clearPasswordData) {
  LoginServices& services = LoginServices::get();
  ILoginAccountMgr& mgr = ILoginAccountMgr::current();
  services.startLoginTimer();
  co_await disconnectAllPlugin();
  mgr.setFlow(Flow::switching);
  co_await mgr.logout(false, clearPasswordData);
  const std::shared_ptr<VNAccount> old = mgr.currentAccount();
  auto toNew = requestFor(account, true, true, Flow::switching);
  if (co_await signIn(std::move(toNew))) {
    services.uploadLoginSuccess();
    mgr.setFlow(Flow::login);
    co_return true;
  }
  if (old) {
    auto toOld = requestFor(old, true, true, Flow::login);
    if (co_await signIn(std::move(toOld))) co_return false;
  }
  // Leaves nobody signed in: the empty account is refused by the manager.
  auto empty = VNAccount::fromPwd(QString(), QString());
  auto toEmpty = requestFor(empty, true, true, Flow::switching);
  co_await signIn(std::move(toEmpty));
  VNEventBus::publish(ExitAccountEvent(services.appContext(), u"manual_exit"_s, false));
  co_return false;
}

QCoro::Task<> AccountMgrModel::disconnectAllPlugin() {
  LoginServices& services = LoginServices::get();
  const QString method = u"connectGroupCloseAllConnection"_s;
  auto toMain = services.sendToMain(method, QCborMap());
  co_await std::move(toMain);
  const QList<QPair<QString, QString>> windows = co_await services.mainWindows();
  for (const auto& [keyCode, windowId] : windows) {
    if (keyCode != u"badgeConnectGroup"_s) continue;
    auto toGroup = services.sendToSub(method, windowId, QCborMap());
    co_await std::move(toGroup);
    break;
  }
}
