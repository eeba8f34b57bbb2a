#include "account_mgr_seams.h"

#include <QtCore/QObject>

#include <memory>

#include "account_base_listener.h"
#include "account_store.h"
#include "client_bind.h"
#include "client_bind_environment.h"
#include "fallback_controller.h"
#include "host_account_source.h"
#include "interceptor_services.h"
#include "rc_config_account.h"
#include "token_refresh_utils.h"
#include "upload_log_sources.h"
#include "verification_account.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "vn_rpcclient_mgr.h"
#include "vn_store.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<VNAccount> signedIn() {
  VNAccountMgr& mgr = VNAccountMgr::share();
  return mgr.isLoginSuccess() ? mgr.currentAccount() : nullptr;
}

QString signedInName() {
  const auto account = signedIn();
  return account ? account->name() : QString();
}

class TokenSource final : public ITokenAccountSource {
 public:
  QString getToken() override { return VNAccountMgr::share().getToken().value_or(QString()); }
  QCoro::Task<QString> refreshToken() override {
    auto refresh = VNAccountMgr::share().refreshToken();
    const QString token = co_await std::move(refresh);
    co_return token;
  }
  QString accountName() override {
    const auto account = VNAccountMgr::share().currentAccount();
    return account ? account->name() : QString();
  }
};

class BindAccount final : public IClientBindAccount {
 public:
  QString accountName() override { return signedInName(); }
  QString clientId() override { return VNAccountMgr::share().clientId().value_or(QString()); }
  QMap<QString, QString> localRemoteIdMap() override {
    return VNAccountMgr::share().localRemoteIdMap();
  }
  void setLocalRemoteIdMap(const QMap<QString, QString>& map) override {
    // The store write finishes on its own; the map is current at once.
    VNAccountMgr::share().setLocalRemoteIdMap(map);
  }
};

// The settings read the last signed-in name synchronously, so it is kept here: loaded once at
// installation and updated by every successful sign-in.
class RcConfigAccount final : public IRcConfigAccount, public IAccountMgrStateListener {
 public:
  QString signedInAccountName() override { return signedInName(); }
  QString finalLoginAccountName() override { return finalName; }
  void accountMgrStateModify(LoginState state) override {
    if (state == LoginState::success) finalName = signedInName();
  }
  QString finalName;
};

class HostAccount final : public IHostAccountSource {
 public:
  std::optional<QString> signedInUserId() const override {
    const auto account = signedIn();
    if (!account) return std::nullopt;
    return account->userid();
  }
  std::optional<QString> localRemoteIdMapEntry() const override {
    const auto account = signedIn();
    const auto& map = VNAccountMgr::share().localRemoteIdMap();
    if (!account || !map.contains(account->name())) return std::nullopt;
    return map.value(account->name());
  }
  std::optional<VnrcLoginInfo> serviceLoginInfo() const override {
    return VNAccountMgr::share().rpcLoginInfo();
  }
  std::optional<QString> signedInAccountName() const override {
    const auto account = signedIn();
    if (!account) return std::nullopt;
    return account->name();
  }
  std::optional<QString> clientId() const override { return VNAccountMgr::share().clientId(); }
  QCoro::Task<> setLocalHostName(QString name) override {
    const auto account = signedIn();
    if (!account) co_return;
    auto saving = account->setLocalHostName(name);
    co_await std::move(saving);
  }
};

class LoginInfoReceiver final : public IRpcLoginInfoReceiver {
 public:
  void updateRpcLoginInfo(const VnrcLoginInfo& info, bool notify) override {
    VNAccountMgr::share().updateRpcLoginInfo(info, notify);
  }
};

// The fallback list follows sign-ins.
class StateFollower final : public IAccountMgrStateListener {
 public:
  void accountMgrStateModify(LoginState state) override {
    FallbackController::share().accountMgrStateModify(state == LoginState::success);
  }
};

class ManagerVerificationAccount final : public VerificationAccount {
 public:
  bool hasAccount() const override { return signedIn() != nullptr; }
  QString mobile() const override {
    const auto account = signedIn();
    return account ? account->mobile() : QString();
  }
  QString email() const override {
    const auto account = signedIn();
    return account ? account->email() : QString();
  }
  QCoro::Task<> updateDetail() override {
    auto update = VNAccountMgr::share().updateDetail();
    co_await std::move(update);
  }
};

struct Installed {
  TokenSource token;
  ManagerVerificationAccount verification;
  std::shared_ptr<RcConfigAccount> rcConfig = std::make_shared<RcConfigAccount>();
  std::shared_ptr<StateFollower> follower = std::make_shared<StateFollower>();
  std::shared_ptr<LoginInfoReceiver> loginInfo = std::make_shared<LoginInfoReceiver>();
};

// The settings facade's bind step (the sign-in's "add this PC to my hosts") is the client
// binder's: true when bound, else the binder's code.
class ClientBinder final : public IClientBinder {
 public:
  QCoro::Task<std::variant<int, bool>> clientBind(QString deviceName, QString macAddress,
                                                  QString appVersion) override {
    auto bind = ClientBind::share().clientBind(std::move(deviceName), std::move(macAddress), std::move(appVersion));
    const ClientBindResult result = co_await std::move(bind);
    if (result.ok) co_return std::variant<int, bool>(true);
    co_return std::variant<int, bool>(result.code);
  }
};

std::unique_ptr<Installed>& installed() {
  static std::unique_ptr<Installed> slot;
  return slot;
}

QCoro::Task<> loadFinalName(std::weak_ptr<RcConfigAccount> target) {
  auto read = VNStore::getFinalLoginAccName();
  const std::optional<QString> name = co_await std::move(read);
  if (const auto account = target.lock(); account && account->finalName.isEmpty()) {
    account->finalName = name.value_or(QString());
  }
}

}  // namespace

namespace account_mgr_seams {

void install() {
  uninstall();
  installed() = std::make_unique<Installed>();
  Installed& seams = *installed();
  VNAccountMgr& mgr = VNAccountMgr::share();

  TokenRefreshUtils::setAccountSource(&seams.token);
  VerificationAccount::install(&seams.verification);
  ClientBind::share().setAccount(std::make_shared<BindAccount>());
  VNRcConfigRpc::share().setClientBinder(std::make_shared<ClientBinder>());
  rc_config_account::install(seams.rcConfig);
  host_sources::setAccountSource(std::make_shared<HostAccount>());
  VNRpcclientMgr::share().setLoginInfoReceiver(seams.loginInfo);
  mgr.addWeakListener(seams.rcConfig);
  mgr.addWeakListener(seams.follower);
  loadFinalName(seams.rcConfig);

  InterceptorServices& hooks = InterceptorServices::hooks();
  hooks.clientId = [] { return VNAccountMgr::share().clientId().value_or(QString()); };
  hooks.setLoginStateFailure = [] { VNAccountMgr::share().setState(LoginState::failure); };
  // Set by the work after every successful sign-in.
  hooks.takeAccountChanged = [] { return AccountStore::share().takeNeedResetApi(); };

  UploadLogSources sources = UploadLogEnvironment::sources();
  sources.userId = [] {
    const auto account = signedIn();
    return account ? account->userid() : QString();
  };
  sources.localFastCode = [] {
    const auto& info = VNAccountMgr::share().rpcLoginInfo();
    return info ? info->fastcode : QString();
  };
  UploadLogEnvironment::setSources(std::move(sources));

  AccountBaseListener::setRegistrar([](std::weak_ptr<AccountBaseListener> listener) {
    if (const std::shared_ptr<AccountBaseListener> target = listener.lock()) {
      VNAccountMgr::share().addWeakListener(target);
    }
  });
}

void uninstall() {
  if (!installed()) return;
  TokenRefreshUtils::setAccountSource(nullptr);
  VerificationAccount::install(nullptr);
  ClientBind::share().setAccount(nullptr);
  VNRcConfigRpc::share().setClientBinder(nullptr);
  rc_config_account::install(nullptr);
  host_sources::setAccountSource(nullptr);
  VNRpcclientMgr::share().setLoginInfoReceiver({});
  InterceptorServices& hooks = InterceptorServices::hooks();
  hooks.clientId = {};
  hooks.setLoginStateFailure = {};
  hooks.takeAccountChanged = {};
  UploadLogSources sources = UploadLogEnvironment::sources();
  sources.userId = {};
  sources.localFastCode = {};
  UploadLogEnvironment::setSources(std::move(sources));
  AccountBaseListener::setRegistrar({});
  installed().reset();
}

}  // namespace account_mgr_seams
