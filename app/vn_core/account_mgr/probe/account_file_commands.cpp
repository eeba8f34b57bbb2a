// The probe's account-file commands: accountsave <JSON>, accountload <name>, accountfile <path>,
// history, accountclear <name> <reason>, accountremove <name>, finalname, fsizelimit <bytes>.

#include <QtCore/QCborValue>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <sys/resource.h>

#include <stdexcept>

#include "account_probe.h"
#include "account_probe_commands.h"
#include "extension_history.h"
#include "pexa_path_define.h"
#include "vn_account.h"
#include "vn_store.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject accountSummary(const std::shared_ptr<VNAccount>& account) {
  if (!account) return {{u"account"_s, QJsonValue::Null}};
  QJsonObject summary{{u"name"_s, account->name()},
                      {u"kind"_s, toString(account->type())},
                      {u"hasMd5"_s, !account->md5Password().value_or(QString()).isEmpty()},
                      {u"hasToken"_s, account->token().has_value()},
                      {u"autoLogin"_s, account->isAutoLogin()},
                      {u"loginType"_s, account->loginType()},
                      {u"hasDetail"_s, account->detailMap().has_value()}};
  if (account->token()) summary.insert(u"token"_s, AccountProbe::tokenSummary(*account->token()));
  if (const auto hostName = account->localHostName()) summary.insert(u"localHostName"_s, *hostName);
  return summary;
}

// {"name", "token"?, "md5"?, "autoLogin"?, "loginType"?, "finalLoginTime"?, "detail"?,
// "localHostName"?}: the account a sign-in would have made.
std::shared_ptr<VNAccount> accountOf(const QJsonObject& args) {
  const QString name = args.value(u"name"_s).toString();
  std::shared_ptr<VNAccount> account =
      args.contains(u"token"_s) ? VNAccount::fromAuth(AuthToken::fromJson(args.value(u"token"_s).toVariant()), name)
                                : VNAccount::fromMd5Pwd(args.value(u"md5"_s).toString(), name);
  account->setAutoLogin(args.value(u"autoLogin"_s).toBool(true));
  account->setLoginType(args.value(u"loginType"_s).toString());
  if (args.contains(u"finalLoginTime"_s)) account->setFinalLoginTime(args.value(u"finalLoginTime"_s).toInteger());
  if (args.value(u"detail"_s).isObject()) {
    account->setDetailMap(QCborValue::fromJsonValue(args.value(u"detail"_s)).toMap());
  }
  if (args.value(u"localHostName"_s).isString()) {
    account->setLocalData(u"localHostName"_s, args.value(u"localHostName"_s).toString());
  }
  return account;
}

QCoro::Task<std::shared_ptr<VNAccount>> savedAccount(QString name) {
  const std::optional<QString> file = PPathDefine::getAccountBaseFile(name);
  if (!file) throw std::invalid_argument("the name is not a folder name");
  QCoro::Task<std::shared_ptr<VNAccount>> loading = VNAccount::_loadFromLocalFile(*file, true);
  std::shared_ptr<VNAccount> account = co_await std::move(loading);
  if (!account) throw std::runtime_error("no saved account of that name");
  co_return account;
}

}  // namespace

void registerAccountFileCommands(AccountProbe& probe) {
  probe.add(u"accountsave"_s, [](AccountProbe&, QString args) -> QCoro::Task<QJsonObject> {
    const QJsonObject object = AccountProbe::objectArgument(args);
    const std::shared_ptr<VNAccount> account = accountOf(object);
    QCoro::Task<bool> saving = account->_saveToLocal(object.value(u"reason"_s).toString(u"login_success"_s));
    const bool saved = co_await std::move(saving);
    co_return QJsonObject{{u"ok"_s, saved}};
  });
  probe.add(u"accountload"_s, [](AccountProbe&, QString args) -> QCoro::Task<QJsonObject> {
    QCoro::Task<std::shared_ptr<VNAccount>> loading = VNAccount::loadFromLocal(args);
    const std::shared_ptr<VNAccount> account = co_await std::move(loading);
    co_return accountSummary(account);
  });
  probe.add(u"accountfile"_s, [](AccountProbe&, QString args) -> QCoro::Task<QJsonObject> {
    QCoro::Task<std::shared_ptr<VNAccount>> loading = VNAccount::_loadFromLocalFile(args, true);
    const std::shared_ptr<VNAccount> account = co_await std::move(loading);
    co_return accountSummary(account);
  });
  probe.add(u"history"_s, [](AccountProbe&, QString) -> QCoro::Task<QJsonObject> {
    QCoro::Task<QList<std::shared_ptr<VNAccount>>> loading = ExtensionHistory::loadHistoryAccounts();
    QJsonArray accounts;
    const QList<std::shared_ptr<VNAccount>> loaded = co_await std::move(loading);
    for (const auto& account : loaded) accounts.append(accountSummary(account));
    co_return QJsonObject{{u"accounts"_s, accounts}};
  });
  probe.add(u"accountclear"_s, [](AccountProbe&, QString args) -> QCoro::Task<QJsonObject> {
    QCoro::Task<std::shared_ptr<VNAccount>> loading = savedAccount(args.section(u' ', 0, 0));
    const std::shared_ptr<VNAccount> account = co_await std::move(loading);
    QCoro::Task<> clearing = account->_clearLocalAuthData(args.section(u' ', 1));
    co_await std::move(clearing);
    co_return QJsonObject{{u"ok"_s, true}};
  });
  probe.add(u"accountremove"_s, [](AccountProbe&, QString args) -> QCoro::Task<QJsonObject> {
    QCoro::Task<std::shared_ptr<VNAccount>> loading = savedAccount(args);
    const std::shared_ptr<VNAccount> account = co_await std::move(loading);
    QCoro::Task<bool> removing = ExtensionHistory::removeHistoryAccount(account);
    const bool result = co_await std::move(removing);
    co_return QJsonObject{{u"ok"_s, result}};
  });
  probe.add(u"finalname"_s, [](AccountProbe&, QString) -> QCoro::Task<QJsonObject> {
    QCoro::Task<std::optional<QString>> reading = VNStore::getFinalLoginAccName();
    const std::optional<QString> name = co_await std::move(reading);
    co_return QJsonObject{{u"name"_s, name ? QJsonValue(*name) : QJsonValue(QJsonValue::Null)}};
  });
  // Writes beyond `bytes` end the process (the kernel's file-size signal), as a crash or a full
  // disk ends a save midway.
  probe.add(u"fsizelimit"_s, [](AccountProbe&, QString args) -> QCoro::Task<QJsonObject> {
    bool ok = false;
    const rlim_t limit = args.toULongLong(&ok);
    const rlimit fileSize{limit, limit};
    if (!ok || ::setrlimit(RLIMIT_FSIZE, &fileSize) != 0) throw std::invalid_argument("no file-size limit set");
    co_return QJsonObject{{u"ok"_s, true}};
  });
}
