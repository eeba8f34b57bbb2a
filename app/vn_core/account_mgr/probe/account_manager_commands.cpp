// The probe's account-manager commands, driving the manager as the main window's engine does:
// clientid <id|->; login <JSON>; add <JSON>; logout [JSON]; refresh. Answers name accounts only
// masked and tokens only by their summary.

#include <QtCore/QJsonObject>

#include <stdexcept>

#include "account_probe.h"
#include "account_probe_commands.h"
#include "log_mask.h"
#include "login_error.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_config.h"
#include "ws_store.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<> ensureConfigOpen() {
  static bool open = false;
  if (open) co_return;
  auto init = VNConfig::share().init();
  co_await std::move(init);
  open = true;
}

std::shared_ptr<VNAccount> managerAccountOf(const QJsonObject& args) {
  if (args.contains(u"code"_s)) return VNAccount::fromAuthCode(args.value(u"code"_s).toString());
  const QString name = args.value(u"name"_s).toString();
  if (args.contains(u"password"_s)) return VNAccount::fromPwd(name, args.value(u"password"_s).toString());
  return VNAccount::fromMd5Pwd(args.value(u"md5"_s).toString(), name);
}

QJsonObject accountManagerState(const std::shared_ptr<VNAccount>& account) {
  VNAccountMgr& mgr = VNAccountMgr::share();
  QJsonObject answer{{u"state"_s, toString(mgr.state())},
                     {u"flow"_s, toString(mgr.loginFlowStatus())}};
  if (account) {
    answer.insert(u"account"_s, vn::tool::maskAccountName(account->name()));
    answer.insert(u"accountState"_s, toString(account->state()));
    if (account->error()) {
      answer.insert(u"errorType"_s, toString(account->error()->type()));
      answer.insert(u"errorDesc"_s, account->error()->desc());
    }
    if (account->token()) {
      QJsonObject token = AccountProbe::tokenSummary(*account->token());
      token.insert(u"name"_s, vn::tool::maskAccountName(token.value(u"name"_s).toString()));
      answer.insert(u"token"_s, token);
    }
  }
  return answer;
}

namespace {

std::optional<QVariantMap> authorizeOf(const QJsonObject& args) {
  if (!args.value(u"authorize"_s).isObject()) return std::nullopt;
  return args.value(u"authorize"_s).toObject().toVariantMap();
}

// Named functions, not coroutine lambdas: GCC 12 mishandles literals in the latter.
QCoro::Task<QJsonObject> clientIdCommand(AccountProbe&, QString args) {
  const QString id = args.trimmed();
  std::optional<QString> value;
  if (id != u"-"_s) value = id;
  auto write = WSStore::setClientId(value);
  co_await std::move(write);
  co_return QJsonObject{{u"ok"_s, true}};
}

QCoro::Task<QJsonObject> loginCommand(AccountProbe&, QString args) {
  const QJsonObject object = AccountProbe::objectArgument(args);
  auto open = ensureConfigOpen();
  co_await std::move(open);
  const std::shared_ptr<VNAccount> account = managerAccountOf(object);
  int completions = 0;
  AccountMgrLoginOptions options;
  options.authorize = authorizeOf(object);
  options.terminalName = object.value(u"terminalName"_s).toString();
  auto login = VNAccountMgr::share().login(account, [&completions] { ++completions; }, options);
  const bool ok = co_await std::move(login);
  QJsonObject answer = accountManagerState(VNAccountMgr::share().currentAccount());
  answer.insert(u"ok"_s, ok);
  answer.insert(u"completions"_s, completions);
  co_return answer;
}

QCoro::Task<QJsonObject> addCommand(AccountProbe&, QString args) {
  const QJsonObject object = AccountProbe::objectArgument(args);
  auto open = ensureConfigOpen();
  co_await std::move(open);
  const std::shared_ptr<VNAccount> account = managerAccountOf(object);
  AccountMgrAddAccountOptions options;
  options.authorize = authorizeOf(object);
  options.terminalName = object.value(u"terminalName"_s).toString();
  auto add = VNAccountMgr::share().addAccount(account, options);
  const bool ok = co_await std::move(add);
  QJsonObject answer = accountManagerState(account);
  answer.insert(u"ok"_s, ok);
  co_return answer;
}

QCoro::Task<QJsonObject> logoutCommand(AccountProbe&, QString args) {
  const QJsonObject object =
      args.trimmed().isEmpty() ? QJsonObject() : AccountProbe::objectArgument(args);
  AccountMgrLogoutOptions options;
  options.clearAuth = object.value(u"clearAuth"_s).toBool(true);
  options.clearPasswordData = object.value(u"clearPasswordData"_s).toBool(false);
  options.reason = object.value(u"reason"_s).toString(u"logout"_s);
  auto logout = VNAccountMgr::share().logout(options);
  co_await std::move(logout);
  QJsonObject answer = accountManagerState(VNAccountMgr::share().currentAccount());
  answer.insert(u"hasAccount"_s, VNAccountMgr::share().currentAccount() != nullptr);
  co_return answer;
}

QCoro::Task<QJsonObject> refreshCommand(AccountProbe&, QString) {
  auto refresh = VNAccountMgr::share().refreshToken();
  const QString token = co_await std::move(refresh);
  QJsonObject answer = accountManagerState(VNAccountMgr::share().currentAccount());
  answer.insert(u"ok"_s, !token.isEmpty());
  co_return answer;
}

}  // namespace

void registerAccountManagerCommands(AccountProbe& probe) {
  probe.add(u"clientid"_s, &clientIdCommand);
  probe.add(u"login"_s, &loginCommand);
  probe.add(u"add"_s, &addCommand);
  probe.add(u"logout"_s, &logoutCommand);
  probe.add(u"refresh"_s, &refreshCommand);
}
