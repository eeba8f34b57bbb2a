#include "login_account_mgr.h"

#include "vn_account_mgr.h"

namespace {

LoginFlowStatus flowStatus(ILoginAccountMgr::Flow flow) {
  switch (flow) {
    case ILoginAccountMgr::Flow::login: return LoginFlowStatus::login;
    case ILoginAccountMgr::Flow::autoLogin: return LoginFlowStatus::autoLogin;
    case ILoginAccountMgr::Flow::switching: return LoginFlowStatus::switching;
  }
  return LoginFlowStatus::login;
}

QVariant typeOf(const std::optional<QString>& type) { return type ? QVariant(*type) : QVariant(); }

// The main window's account manager.
class AccountMgrAdapter final : public ILoginAccountMgr {
 public:
  LoginState state() const override { return VNAccountMgr::share().state(); }
  std::shared_ptr<VNAccount> currentAccount() const override { return VNAccountMgr::share().currentAccount(); }
  std::optional<LoginError> error() const override { return VNAccountMgr::share().error(); }
  void setFlow(Flow flow) override { VNAccountMgr::share().setLoginFlowStatus(flowStatus(flow)); }

  QCoro::Task<bool> login(LoginRequest request) override {
    AccountMgrLoginOptions options;
    options.authorize = request.authorize;
    options.loginFlowStatus = flowStatus(request.flow);
    options.saveReason = request.saveReason;
    options.terminalName = request.terminalName.value_or(QString());
    options.type = typeOf(request.type);
    // The manager does not wait for its completion; the work after a sign-in runs on by itself.
    std::function<void()> completion;
    if (request.completion) completion = [done = request.completion] { done(); };
    std::shared_ptr<VNAccount> account = request.account;
    const bool ok = co_await VNAccountMgr::share().login(account, completion, options);
    co_return ok;
  }
  QCoro::Task<> logout(bool clearAuth, bool clearPasswordData) override {
    AccountMgrLogoutOptions options;
    options.clearAuth = clearAuth;
    options.clearPasswordData = clearPasswordData;
    co_await VNAccountMgr::share().logout(options);
  }
  QCoro::Task<bool> addAccount(std::shared_ptr<VNAccount> account, std::optional<QString> type,
                               std::optional<QVariantMap> authorize) override {
    AccountMgrAddAccountOptions options;
    options.authorize = authorize;
    options.type = typeOf(type);
    const bool ok = co_await VNAccountMgr::share().addAccount(account, options);
    co_return ok;
  }
  QCoro::Task<QString> loadClientIdIfNotExistPCClient() override {
    const QString id = co_await VNAccountMgr::share()._loadClientIdIfNotExistPCClient();
    co_return id;
  }
  void setLocalRemoteIdMap(QMap<QString, QString> map) override { VNAccountMgr::share().setLocalRemoteIdMap(map); }
  QCoro::Task<bool> updateNickName(QString nick) override {
    const bool ok = co_await VNAccountMgr::share().updateNickName(nick);
    co_return ok;
  }
  QCoro::Task<bool> autoRegisterBy3rdAuthCode(QVariantMap params, QString terminalName) override {
    const bool ok = co_await VNAccountMgr::share().autoRegisterBy3rdAuthCode(params, terminalName);
    co_return ok;
  }
};

ILoginAccountMgr*& installedMgr() {
  static ILoginAccountMgr* manager = nullptr;
  return manager;
}

}  // namespace

QCoro::Task<bool> ILoginAccountMgr::login(LoginRequest) { co_return false; }
QCoro::Task<> ILoginAccountMgr::logout(bool, bool) { co_return; }
QCoro::Task<bool> ILoginAccountMgr::addAccount(std::shared_ptr<VNAccount>, std::optional<QString>,
                                               std::optional<QVariantMap>) {
  co_return false;
}
QCoro::Task<QString> ILoginAccountMgr::loadClientIdIfNotExistPCClient() { co_return QString(); }
QCoro::Task<bool> ILoginAccountMgr::updateNickName(QString) { co_return false; }
QCoro::Task<bool> ILoginAccountMgr::autoRegisterBy3rdAuthCode(QVariantMap, QString) { co_return false; }

ILoginAccountMgr& ILoginAccountMgr::current() {
  static AccountMgrAdapter manager;
  return installedMgr() != nullptr ? *installedMgr() : manager;
}

void ILoginAccountMgr::install(ILoginAccountMgr* manager) { installedMgr() = manager; }
