#include "host_store.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <qcoro/qcorofuture.h>

#include <exception>

#include "log_mask.h"
#include "console_print.h"
#include "exception_text.h"
#include "global.h"
#include "host_store_files.h"
#include "host_store_lock.h"
#include "install_paths.h"
#include "ordered_json.h"
#include "pexa_path_define.h"
#include "signed_in_account.h"
#include "store_io_queue.h"
#include "usbip_login_info.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::c_adapter::consolePrint;

namespace {

HostStore::AccountNameSource& accountNameSource() {
  static HostStore::AccountNameSource source;
  return source;
}

const QString kPersonalCreditKey = u"personalCreditKey"_s;

enum class RecordWrite { written, corrupt, failed };

// The lock file of the hosts folder a host's file lies in (hosts/<id>/remote).
QString lockFileOfHostFile(const QString& hostFile) {
  const QString hostDir = QFileInfo(hostFile).absolutePath();
  return QFileInfo(hostDir).absolutePath() + u"/.host_store.lock"_s;
}

// The host's login file under the account in use; none for an empty name or id.
QCoro::Task<std::optional<QString>> hostLoginFile(QString hostId) {
  try {
    QCoro::Task<QString> naming = HostStore::accountName();
    const QString account = co_await std::move(naming);
    co_return PPathDefine::getHostLoginFile(hostId, account);
  } catch (...) {
    consolePrint(u"get host2="_s + HostStore::_maskRemoteId(hostId) + u", error: "_s +
                 vn::tool::exceptionText(std::current_exception()));
    co_return std::nullopt;
  }
}

}  // namespace

void HostStore::setAccountNameSource(AccountNameSource source) { accountNameSource() = std::move(source); }

QCoro::Task<QString> HostStore::accountName() {
  if (Global::isRemotePlugin()) co_return UsbIpLoginInfo::current().accountName();
  if (const AccountNameSource& source = accountNameSource()) {
    QCoro::Task<QString> asking = source();
    co_return co_await std::move(asking);
  }
  co_return SignedInAccount::name().value_or(QString());
}

QString HostStore::_maskRemoteId(const QString& id) { return vn::tool::maskRemoteId(id); }

QCoro::Task<HostStoreModel> HostStore::getHostDesktopInfo(QString hostId) {
  if (hostId.isEmpty()) co_return HostStoreModel::fromJson({});
  QCoro::Task<std::optional<QString>> finding = hostLoginFile(hostId);
  const std::optional<QString> file = co_await std::move(finding);
  if (!file || !QFileInfo::exists(*file)) co_return HostStoreModel::fromJson({});
  QCoro::Task<HostStoreLock::Hold> locking = HostStoreLock::share().acquire(lockFileOfHostFile(*file));
  const HostStoreLock::Hold hold = co_await std::move(locking);
  const QFuture<HostFileReadResult> reading =
      StoreIoQueue::share().run([path = *file] { return host_store_files::readHostFileUnlocked(path); });
  const HostFileReadResult read = co_await reading;
  if (read.status == HostFileReadStatus::corrupt) {
    consolePrint(u"get host1="_s + _maskRemoteId(hostId) + u", file: "_s + PPathDefine::maskedPath(*file) +
                 u", error: "_s + read.error);
  }
  co_return HostStoreModel::fromJson(read.data);
}

QCoro::Task<bool> HostStore::setHostDesktopInfo(std::shared_ptr<HostStoreModel> record, QString hostId) {
  if (hostId.isEmpty() || !record) co_return false;
  try {
    QCoro::Task<std::optional<QString>> finding = hostLoginFile(hostId);
    const std::optional<QString> file = co_await std::move(finding);
    if (!file) co_return false;
    record->setKey(hostId);
    QCoro::Task<HostStoreLock::Hold> locking = HostStoreLock::share().acquire(lockFileOfHostFile(*file));
    const HostStoreLock::Hold hold = co_await std::move(locking);
    const QFuture<RecordWrite> writing = StoreIoQueue::share().run([path = *file, map = record->toJson()] {
      const HostFileReadResult current = host_store_files::readHostFileUnlocked(path);
      if (current.status == HostFileReadStatus::corrupt) return RecordWrite::corrupt;
      // Only the personal-key operations change the key: a record carries over the file's.
      QCborMap merged = map;
      const QCborValue storedKey = current.data.value(kPersonalCreditKey);
      if (storedKey.isString() && !storedKey.toString().isEmpty()) {
        merged.insert(kPersonalCreditKey, storedKey);
      } else {
        merged.remove(kPersonalCreditKey);
      }
      return host_store_files::writeJsonMapAtomicUnlocked(path, merged) ? RecordWrite::written
                                                                      : RecordWrite::failed;
    });
    const RecordWrite result = co_await writing;
    if (result == RecordWrite::corrupt) {
      VnLogger::warning(u"[host_store][setHostDesktopInfo] skip write on corrupt host file: "_s +
                        _maskRemoteId(hostId));
      co_return false;
    }
    if (result == RecordWrite::written) co_return true;
  } catch (...) {
  }
  VnLogger::error(u"[host_store][setHostDesktopInfo] write host file failed"_s);
  co_return false;
}

QCoro::Task<AccountHostConfigModel> HostStore::getAccountHostConfig(QString accountName) {
  if (accountName.isEmpty()) co_return AccountHostConfigModel::fromJson({});
  const std::optional<QString> file = PPathDefine::getAccountRemoteConfigFile(accountName);
  if (!file) co_return AccountHostConfigModel::fromJson({});
  QCoro::Task<HostStoreLock::Hold> locking = HostStoreLock::share().acquire(HostStoreLock::lockFileOf(accountName));
  const HostStoreLock::Hold hold = co_await std::move(locking);
  const QFuture<HostFileReadResult> reading =
      StoreIoQueue::share().run([path = *file] { return host_store_files::readHostFileUnlocked(path); });
  HostFileReadResult read = co_await reading;
  if (read.status != HostFileReadStatus::ok) {
    const QString error = read.status == HostFileReadStatus::corrupt
                              ? read.error
                              : (QFileInfo::exists(*file) ? u"empty file"_s : u"file does not exist"_s);
    VnLogger::error(u"[host_store][_getAccountHostConfigMap] get "_s + vn::tool::maskAccountName(accountName) +
                    u" host config file error: "_s + error);
  }
  co_return AccountHostConfigModel::fromJson(read.data);
}

QCoro::Task<bool> HostStore::setAccountHostConfig(AccountHostConfigModel record, QString accountName) {
  if (accountName.isEmpty()) co_return false;
  const std::optional<QString> file = PPathDefine::getAccountRemoteConfigFile(accountName);
  if (!file) co_return false;
  QCoro::Task<HostStoreLock::Hold> locking = HostStoreLock::share().acquire(HostStoreLock::lockFileOf(accountName));
  const HostStoreLock::Hold hold = co_await std::move(locking);
  const QFuture<QString> writing = StoreIoQueue::share().run([path = *file, map = record.toJson()] {
    QString error;
    host_store_files::writeJsonMapAtomicUnlocked(path, map, &error);
    return error;
  });
  const QString error = co_await writing;
  if (!error.isEmpty()) {
    VnLogger::error(u"[host_store][_setAccountHostConfig] set "_s + vn::tool::maskAccountName(accountName) +
                    u" host config file error: "_s + error);
    co_return false;
  }
  co_return true;
}

void HostStore::deleteControlInfoWithAccount(QString accountName) {
  std::optional<QString> hosts;
  try {
    hosts = PPathDefine::getAllHostsDir(accountName);
  } catch (...) {
    consolePrint(u"get control file path error: "_s + vn::tool::exceptionText(std::current_exception()));
    return;
  }
  if (!hosts) return;
  const QFuture<void> deleting = StoreIoQueue::share().run([path = *hosts] {
    QDir folder(path);
    if (folder.exists() && !folder.removeRecursively()) {
      consolePrint(u"delete dir error: could not remove "_s + PPathDefine::maskedPath(path));
    }
  });
  Q_UNUSED(deleting)
}

QCoro::Task<std::optional<QString>> HostStore::readAccountFromInstallConfig(QString key) {
  const QFuture<std::optional<QString>> reading = StoreIoQueue::share().run(
      [path = vn::platform::configIniPath(), key] { return readInstallConfigValue(path, key); });
  co_return co_await reading;
}

std::optional<QString> HostStore::readInstallConfigValue(const QString& path, const QString& key) {
  QFile file(path);
  if (!file.exists()) return std::nullopt;
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    VnLogger::error(u"[host_store][_readAccountFromInstallConfig] read config.ini error: "_s + file.errorString());
    return std::nullopt;
  }
  const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
  bool inBase = false;
  for (const QString& raw : lines) {
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[') && line.endsWith(u']')) {
      inBase = line.toLower() == u"[base]"_s;
      continue;
    }
    if (!inBase) continue;
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 1 || line.left(equals).trimmed().toLower() != key) continue;
    const QString value = line.mid(equals + 1).trimmed();
    if (value.isEmpty()) return std::nullopt;
    return value;
  }
  return std::nullopt;
}
