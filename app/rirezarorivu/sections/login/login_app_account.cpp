#include "login_app_account.h"

#include <QtCore/QCoreApplication>

#include "account_mgr_model.h"
#include "api_manager.h"
#include "login_account_mgr.h"
#include "login_services.h"
#include "login_view_model.h"
#include "shell_web_login_account.h"
#include "vn_account.h"
#include "vn_account_mgr.h"

using namespace Qt::Literals::StringLiterals;

// Hears the manager and passes each change on as the shell's signals.
class LoginAppAccount::Relay final : public IAccountMgrStateListener, public IAccountMgrInfoListener {
 public:
  explicit Relay(LoginAppAccount* owner) : _owner(owner) {}
  void accountMgrStateModify(LoginState state) override {
    if (_owner == nullptr) return;
    Q_EMIT _owner->loginStateModified(state);
    Q_EMIT _owner->changed();
  }
  void accountMgrInfoModify(VNAccount&) override {
    if (_owner != nullptr) Q_EMIT _owner->changed();
  }
  QPointer<LoginAppAccount> _owner;
};

LoginAppAccount::LoginAppAccount(QObject* parent) : AppAccount(parent), _relay(std::make_shared<Relay>(this)) {
  VNAccountMgr::share().addWeakListener(_relay);
}

LoginAppAccount::~LoginAppAccount() = default;

LoginState LoginAppAccount::loginState() const { return ILoginAccountMgr::current().state(); }

bool LoginAppAccount::isLoginSuccessState() const { return loginState() == LoginState::success; }

QString LoginAppAccount::accountName() const {
  const auto account = ILoginAccountMgr::current().currentAccount();
  return account ? account->name() : QString();
}

QString LoginAppAccount::nickName() const {
  const auto account = ILoginAccountMgr::current().currentAccount();
  return account ? account->nick() : QString();
}

QString LoginAppAccount::userId() const {
  const auto account = ILoginAccountMgr::current().currentAccount();
  return account ? account->userid() : QString();
}

QString LoginAppAccount::clientId() const {
  const auto account = ILoginAccountMgr::current().currentAccount();
  return account ? account->clientId().value_or(QString()) : QString();
}

QString LoginAppAccount::serviceNameLocale() const {
  const auto account = ILoginAccountMgr::current().currentAccount();
  if (!account || !isLoginSuccessState()) return {};
  return account->serviceName().value(LoginServices::get().localeName()).toString();
}

QCoro::Task<> LoginAppAccount::logout(QString reason, bool clearAuth, bool clearPasswordData) {
  AccountMgrLogoutOptions options;
  options.reason = reason;
  options.clearAuth = clearAuth;
  options.clearPasswordData = clearPasswordData;
  co_await VNAccountMgr::share().logout(options);
}

namespace {

QCoro::Task<bool> signInFromBrowser(AuthToken token, QString accountName) {
  const bool ok = co_await AccountMgrModel::nativeLogin(VNAccount::fromAuth(std::move(token), std::move(accountName)));
  co_return ok;
}

}  // namespace

std::shared_ptr<IWebLoginAccount> LoginAppAccount::webLoginAccount() {
  return std::make_shared<ShellWebLoginAccount>(&signInFromBrowser);
}

void LoginAppAccount::installForMainWindow() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Goes with the application object; the shell then reads the signed-out base again.
  AppAccount::install(new LoginAppAccount(QCoreApplication::instance()));
  ApiManager::setWebLoginAccount(webLoginAccount());
}
