// ExtensionSaveLocalOnVNAccount: the base file of an account, in its folder of the accounts folder.

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <qcoro/qcorofuture.h>

#include <stdexcept>

#include "log_mask.h"
#include "pexa_map.h"
#include "pexa_path_define.h"
#include "ordered_json.h"
#include "store_damage_notice.h"
#include "store_file_io.h"
#include "store_io_queue.h"
#include "vn_account.h"
#include "vn_account_auth_observer_hub.h"
#include "vn_account_local_auth_codec.h"
#include "vn_logger.h"
#include "vn_path_provider.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kFlashRemoteId = u"fileFlashTransferRemoteId"_s;
const QString kFlashEnable = u"fileFlashTransferEnable"_s;
const QString kLocalHostName = u"localHostName"_s;
const QString kCreditSignature = u"localCreditSignature"_s;
const QString kCreditPublic = u"localCreditPublicKey"_s;

struct BaseFileRead {
  bool exists = false;
  QByteArray content;
};

// A local-data value as the file holds it: a text, a flag, or null.
QCborValue localFileValue(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return QCborValue(nullptr);
  if (value.typeId() == QMetaType::Bool) return QCborValue(value.toBool());
  return QCborValue(value.toString());
}

QCborMap baseObject(const VNAccount& account, const std::optional<QCborMap>& auth) {
  QCborMap object;
  object.insert(u"name"_s, account.name());
  object.insert(u"isautologin"_s, account.isAutoLogin() ? u"1"_s : u"0"_s);
  object.insert(u"logintype"_s, account.loginType());
  if (auth) object.insert(u"auth"_s, *auth);
  if (account.finalLoginTime()) object.insert(u"finallogintime"_s, *account.finalLoginTime());
  const std::pair<QString, const std::optional<QCborMap>*> maps[] = {
      {u"detail"_s, &account.detailMap()},   {u"user"_s, &account.userMap()},
      {u"service"_s, &account.serviceMap()}, {u"serviceext"_s, &account.serviceExtMap()},
      {u"utils"_s, &account.utilsMap()}};
  for (const auto& [key, map] : maps) {
    if (*map) object.insert(key, **map);
  }
  for (const QString& key : {kFlashRemoteId, kFlashEnable, kLocalHostName}) {
    if (account.localData().contains(key)) object.insert(key, localFileValue(account.localData().value(key)));
  }
  // The kept authorisation keys and signature are credentials: sealed like the token.
  for (const QString& key : {kCreditSignature, kCreditPublic}) {
    if (!account.localData().contains(key)) continue;
    const QVariant value = account.localData().value(key);
    if (value.typeId() != QMetaType::QString) {
      object.insert(key, QCborValue(nullptr));
      continue;
    }
    if (const std::optional<QCborMap> sealed = VnAccountLocalAuthCodec::encodeText(value.toString())) {
      object.insert(key, *sealed);
    }
  }
  return object;
}

std::optional<AuthTokenSnapshot> snapshotOf(const VNAccount& account) {
  if (!account.token()) return std::nullopt;
  return account.token()->snapshot();
}

QString maskedName(const QString& name) { return vn::tool::maskAccountName(name); }

}  // namespace

QCoro::Task<bool> VNAccount::_saveToLocal(QString saveReason) {
  const auto self = shared_from_this();
  const QString accountName = name();
  if (accountName.isEmpty()) co_return false;
  const std::optional<QCborMap> auth = VnAccountLocalAuthCodec::encode(_token);
  const QByteArray content = vn::tool::orderedJson(QCborValue(baseObject(*this, auth)));
  const std::optional<QString> file = VnPathProvider::impl().getAccountBaseFile(accountName);
  VNAccountAuthObserverHub::notifySaveToLocal(
      {accountName, saveReason, auth.has_value(), _isAutoLogin, snapshotOf(*this)});
  if (!file) co_return true;
  const QFuture<QString> writing =
      StoreIoQueue::share().run([path = *file, content] { return store_file_io::saveReplacing(path, content); });
  const QString error = co_await writing;
  if (!error.isEmpty()) {
    VnLogger::error(u"[vn_account_local] [_saveToLocal] write failed, account: "_s + maskedName(accountName) +
                    u", error: "_s + error);
    throw std::runtime_error("the base file could not be written: " + error.toStdString());
  }
  co_return true;
}

QCoro::Task<std::shared_ptr<VNAccount>> VNAccount::loadFromLocal(QString name) {
  if (name.isEmpty()) {
    VnLogger::warning(u"[vn_account_local] [loadFromLocal] name is empty"_s);
    co_return std::shared_ptr<VNAccount>();
  }
  const std::optional<QString> file = VnPathProvider::impl().getAccountBaseFile(name);
  if (!file) {
    VnLogger::warning(u"[vn_account_local] [loadFromLocal] file is null"_s);
    co_return std::shared_ptr<VNAccount>();
  }
  QCoro::Task<std::shared_ptr<VNAccount>> loading = _loadFromLocalFile(*file, false);
  co_return co_await std::move(loading);
}

QCoro::Task<std::shared_ptr<VNAccount>> VNAccount::_loadFromLocalFile(QString file, bool extra) {
  const QFuture<BaseFileRead> reading = StoreIoQueue::share().run([file] {
    BaseFileRead read;
    QFile input(file);
    read.exists = input.exists();
    if (read.exists && input.open(QIODevice::ReadOnly)) read.content = input.readAll();
    return read;
  });
  const BaseFileRead read = co_await reading;
  if (!read.exists) {
    VnLogger::warning(u"[vn_account_local] [loadFromLocalFile] file not exist, path: "_s +
                      PPathDefine::maskedPath(file));
    co_return std::shared_ptr<VNAccount>();
  }
  const std::optional<QCborValue> parsed = vn::tool::parseOrderedJson(read.content);
  if (!parsed || !parsed->isMap()) {
    VnLogger::warning(u"[vn_account_local] [loadFromLocalFile] json is null，contentLength: "_s +
                      QString::number(QString::fromUtf8(read.content).size()));
    // Damaged: kept aside for a recovery by hand instead of failing every start the same way,
    // and the user hears once why the sign-in is gone.
    const QFuture<QString> settingAside =
        StoreIoQueue::share().run([file] { return store_file_io::setAside(file); });
    const QString keptAs = co_await settingAside;
    VnLogger::error(u"[vn_account_local] [loadFromLocalFile] the base file could not be read, "_s +
                    (keptAs.isEmpty() ? u"and could not be set aside"_s
                                      : u"kept it as "_s + QFileInfo(keptAs).fileName()) +
                    u", path: "_s + PPathDefine::maskedPath(file));
    StoreDamageNotice::report(u"accounts/base"_s);
    co_return std::shared_ptr<VNAccount>();
  }
  const QCborMap json = parsed->toMap();
  const PexaMap reader(json);
  const QString accountName = reader.safeStringValue(u"name"_s);
  if (accountName.isEmpty()) {
    VnLogger::warning(u"[vn_account_local] [loadFromLocalFile] name is empty"_s);
    co_return std::shared_ptr<VNAccount>();
  }

  // Decoded once: an MD5 account with `extra` takes the same token afterwards.
  std::optional<std::optional<AuthToken>> decoded;
  const auto decodedAuth = [&]() -> const std::optional<AuthToken>& {
    if (!decoded) decoded = VnAccountLocalAuthCodec::decode(json.value(u"auth"_s));
    return *decoded;
  };
  std::shared_ptr<VNAccount> account;
  QString branch;
  const QString md5 = reader.safeStringValue(u"md5pwd"_s);
  if (!md5.isEmpty()) {
    account = fromMd5Pwd(md5, accountName);
    branch = u"md5_pwd"_s;
  } else if (const std::optional<AuthToken>& token = decodedAuth(); token && token->isFormatValid()) {
    account = fromAuth(*token, accountName);
    branch = u"auth_token"_s;
  } else {
    account = fromMd5Pwd(QString(), accountName);
    branch = u"no_valid_auth"_s;
  }
  const bool autoLogin = reader.safeBoolValue(u"isautologin"_s);
  VNAccountAuthObserverHub::notifyLoadFromLocal(
      {accountName, json.contains(u"auth"_s), autoLogin, branch, snapshotOf(*account)});

  account->setAutoLogin(autoLogin);
  account->setFinalLoginTime(reader.nullableIntValue(u"finallogintime"_s));
  account->setLoginType(reader.safeStringValue(u"logintype"_s));
  for (const QString& key : {kFlashRemoteId, kLocalHostName}) {
    const QCborValue value = json.value(key);
    account->setLocalData(key, value.isString() ? QVariant(value.toString()) : QVariant());
  }
  // Sealed, or in clear as earlier versions wrote them (sealed again by the next save).
  for (const QString& key : {kCreditSignature, kCreditPublic}) {
    const std::optional<QString> value = VnAccountLocalAuthCodec::decodeText(json.value(key));
    account->setLocalData(key, value ? QVariant(*value) : QVariant());
  }
  const std::optional<bool> flashEnable = reader.nullableBoolValue(kFlashEnable);
  account->setLocalData(kFlashEnable, flashEnable ? QVariant(*flashEnable) : QVariant());

  if (extra) {
    if (!account->token()) account->setToken(decodedAuth());
    const auto object = [&json](const QString& key) {
      const QCborValue value = json.value(key);
      return value.isMap() ? value.toMap() : QCborMap();
    };
    account->setDetailMap(object(u"detail"_s));
    account->setUserMap(object(u"user"_s));
    account->setServiceMap(object(u"service"_s));
    account->setServiceExtMap(object(u"serviceext"_s));
    account->setUtilsMap(object(u"utils"_s));
  }
  co_return account;
}

QCoro::Task<> VNAccount::_clearLocalAuthData(QString reason) {
  const auto self = shared_from_this();
  VNAccountAuthObserverHub::notifyClearAuth({name(), reason});
  _token.reset();
  _md5Pwd = QString();
  // Rewritten in place of the old file, never deleted first: a crash in between would lose the
  // name, flags and maps the clear is meant to keep.
  QCoro::Task<bool> saving = _saveToLocal(u"clear_local_auth_rewrite"_s);
  co_await std::move(saving);
}

QCoro::Task<bool> VNAccount::_removeLocalBaseData() {
  const auto self = shared_from_this();
  const QString accountName = name();
  if (accountName.isEmpty()) co_return false;
  const std::optional<QString> file = VnPathProvider::impl().getAccountBaseFile(accountName);
  if (!file) co_return false;
  const QFuture<bool> removing = StoreIoQueue::share().run([path = *file] {
    QFile::remove(path);
    return !QFileInfo::exists(path);
  });
  co_return co_await removing;
}

QCoro::Task<bool> VNAccount::_removeLocalData() {
  const auto self = shared_from_this();
  const QString accountName = name();
  if (accountName.isEmpty()) co_return false;
  const std::optional<QString> dir = VnPathProvider::impl().getAccountDir(accountName, false);
  if (!dir) co_return false;
  const QFuture<bool> removing = StoreIoQueue::share().run([path = *dir] {
    QDir folder(path);
    return !folder.exists() || folder.removeRecursively();
  });
  co_return co_await removing;
}

namespace {

void setOrRemove(VNAccount& account, const QString& key, const std::optional<QString>& value) {
  if (value) {
    account.setLocalData(key, *value);
  } else {
    account.removeLocalData(key);
  }
}

}  // namespace

QCoro::Task<> VNAccount::setLocalHostName(std::optional<QString> name) {
  const auto self = shared_from_this();
  setOrRemove(*this, kLocalHostName, name);
  QCoro::Task<bool> saving = _saveToLocal(u"set_local_host_name"_s);
  co_await std::move(saving);
}

QCoro::Task<> VNAccount::setLocalCreditSignature(std::optional<QString> creditSignature) {
  const auto self = shared_from_this();
  setOrRemove(*this, kCreditSignature, creditSignature);
  QCoro::Task<bool> saving = _saveToLocal(u"set_local_credit_signature"_s);
  co_await std::move(saving);
}

QCoro::Task<> VNAccount::setLocalCreditPublic(std::optional<QString> publicKey) {
  const auto self = shared_from_this();
  setOrRemove(*this, kCreditPublic, publicKey);
  QCoro::Task<bool> saving = _saveToLocal(u"set_local_credit_public"_s);
  co_await std::move(saving);
}
