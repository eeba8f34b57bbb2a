// The probe's host-store commands: signin <name|->, hostset <id> <JSON>, hostget <id>,
// keyset <account> <id> <key|->, keyget <account> <id>, hostloop <id> <count> <tag> <records|keys>,
// serverline <account> <id> <line>, userproperty <account> <text>, installconfig <key>.
// Secrets never reach the output: keys are shown as their SHA-256.

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <stdexcept>

#include "account_probe.h"
#include "account_probe_commands.h"
#include "host_store.h"
#include "host_store_manager.h"
#include "ordered_json.h"
#include "signed_in_account.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<QString>& probeSignedIn() {
  static std::optional<QString> name;
  return name;
}

QStringList words(const QString& args, int count) {
  QStringList parts = args.split(u' ', Qt::SkipEmptyParts);
  if (parts.size() < count) throw std::invalid_argument("missing arguments");
  return parts;
}

// The file form of a record; "sysPwd", "visitPwd" and "visitCode" are given in clear.
std::shared_ptr<HostStoreModel> recordOf(const QJsonObject& json) {
  auto record = std::make_shared<HostStoreModel>(HostStoreModel::fromJson(QCborValue::fromJsonValue(json).toMap()));
  record->setSysPwd(json.value(u"sysPwd"_s).toString());
  record->setVisitPwd(json.value(u"visitPwd"_s).toString());
  record->setVisitCode(json.value(u"visitCode"_s).toString());
  return record;
}

QJsonValue digest(const std::optional<QString>& key) {
  if (!key) return QJsonValue::Null;
  return QString::fromLatin1(QCryptographicHash::hash(key->toUtf8(), QCryptographicHash::Sha256).toHex());
}

}  // namespace

void registerHostStoreCommands(AccountProbe& probe) {
  SignedInAccount::install([] { return probeSignedIn(); });
  probe.add(u"signin"_s, [](AccountProbe&, QString args) -> QCoro::Task<QJsonObject> {
    probeSignedIn() = args == u"-"_s || args.isEmpty() ? std::nullopt : std::optional<QString>(args);
    co_return QJsonObject{{u"ok"_s, true}};
  });
  probe.add(u"hostset"_s, [](AccountProbe&, QString args) -> QCoro::Task<QJsonObject> {
    const QString id = args.section(u' ', 0, 0);
    QCoro::Task<bool> writing = HostStore::setHostDesktopInfo(recordOf(AccountProbe::objectArgument(args.section(u' ', 1))), id);
    const bool result = co_await std::move(writing);
    co_return QJsonObject{{u"ok"_s, result}};
  });
  probe.add(u"hostget"_s, [](AccountProbe&, QString args) -> QCoro::Task<QJsonObject> {
    QCoro::Task<HostStoreModel> reading = HostStore::getHostDesktopInfo(args);
    const HostStoreModel record = co_await std::move(reading);
    co_return QJsonObject{
        {u"sysName"_s, record.sysName()},
        {u"visitType"_s, record.visitType()},
        {u"isRememberPwd"_s, record.isRememberPwd()},
        {u"hasSysPwd"_s, !record.sysPwd().isEmpty()},
        {u"hasVisitPwd"_s, !record.visitPwd().isEmpty()},
        {u"hasPersonalCreditKey"_s, record.hasPersonalCreditKey()},
        {u"desktop"_s, QJsonDocument::fromJson(vn::tool::orderedJson(QCborValue(record.desktop().toJson()))).object()}};
  });
  probe.add(u"keyset"_s, [](AccountProbe&, QString args) -> QCoro::Task<QJsonObject> {
    const QStringList parts = words(args, 3);
    const std::optional<QString> key = parts[2] == u"-"_s ? std::nullopt : std::optional<QString>(parts[2]);
    QCoro::Task<bool> writing = HostStore::updatePersonalCreditKey(parts[0], parts[1], key);
    const bool result = co_await std::move(writing);
    co_return QJsonObject{{u"ok"_s, result}};
  });
  probe.add(u"keyget"_s, [](AccountProbe&, QString args) -> QCoro::Task<QJsonObject> {
    const QStringList parts = words(args, 2);
    QCoro::Task<std::optional<QString>> reading = HostStore::getPersonalCreditKey(parts[0], parts[1]);
    const std::optional<QString> key = co_await std::move(reading);
    co_return QJsonObject{{u"sha256"_s, digest(key)}};
  });
  // Writes one host `count` times, records (sysName "<tag>-<i>") or personal keys ("<tag>-key-<i>"),
  // and reads each write back: another process writing the other kind must never undo it.
  probe.add(u"hostloop"_s, [](AccountProbe&, QString args) -> QCoro::Task<QJsonObject> {
    const QStringList parts = words(args, 4);
    const QString& id = parts[0];
    const QString& tag = parts[2];
    const bool keys = parts[3] == u"keys"_s;
    const QString account = probeSignedIn().value_or(QString());
    const int count = parts[1].toInt();
    int written = 0;
    int undone = 0;
    for (int i = 0; i < count; ++i) {
      const QString value = tag + (keys ? u"-key-"_s : u"-"_s) + QString::number(i);
      if (keys) {
        QCoro::Task<bool> keying = HostStore::updatePersonalCreditKey(account, id, value);
        written += co_await std::move(keying) ? 1 : 0;
        QCoro::Task<std::optional<QString>> reading = HostStore::getPersonalCreditKey(account, id);
        undone += co_await std::move(reading) == value ? 0 : 1;
      } else {
        auto record = std::make_shared<HostStoreModel>(HostStoreModel::fromJson({}));
        record->setSysName(value);
        QCoro::Task<bool> writing = HostStore::setHostDesktopInfo(record, id);
        written += co_await std::move(writing) ? 1 : 0;
        QCoro::Task<HostStoreModel> reading = HostStore::getHostDesktopInfo(id);
        undone += (co_await std::move(reading)).sysName() == value ? 0 : 1;
      }
    }
    co_return QJsonObject{{u"written"_s, written}, {u"undone"_s, undone}};
  });
  probe.add(u"serverline"_s, [](AccountProbe&, QString args) -> QCoro::Task<QJsonObject> {
    const QStringList parts = words(args, 3);
    QCoro::Task<bool> writing = HostStoreManager::updateServerLineByRemoteId(parts[0], parts[1], parts[2].toLongLong());
    const bool result = co_await std::move(writing);
    co_return QJsonObject{{u"ok"_s, result}};
  });
  probe.add(u"userproperty"_s, [](AccountProbe&, QString args) -> QCoro::Task<QJsonObject> {
    QCoro::Task<bool> writing = HostStoreManager::updateUserProperty(args.section(u' ', 1), args.section(u' ', 0, 0));
    const bool result = co_await std::move(writing);
    co_return QJsonObject{{u"ok"_s, result}};
  });
  probe.add(u"installconfig"_s, [](AccountProbe&, QString args) -> QCoro::Task<QJsonObject> {
    QCoro::Task<std::optional<QString>> reading = HostStore::readAccountFromInstallConfig(args);
    const std::optional<QString> value = co_await std::move(reading);
    co_return QJsonObject{{u"value"_s, value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null)}};
  });
}
