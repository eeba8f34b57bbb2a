// The personal authorisation keys of HostStore: one per host, kept enciphered in the host's file.

#include <QtCore/QFileInfo>

#include <qcoro/qcorofuture.h>

#include "host_store.h"
#include "host_store_cipher.h"
#include "host_store_files.h"
#include "host_store_lock.h"
#include "pexa_path_define.h"
#include "store_io_queue.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kStoredPersonalKey = u"personalCreditKey"_s;

struct KeyWrite {
  QString hostId;
  QString file;
  // The cipher text, or none to remove the key.
  std::optional<QString> cipher;
};

struct KeyUpdateResult {
  bool written = false;
  // The host whose file is corrupt; the hosts whose rollback failed.
  std::optional<QString> corruptHost;
  QStringList rollbackFailures;
};

// Every read, write and the rollback of one update, in one hold.
KeyUpdateResult writeKeysUnlocked(const QList<KeyWrite>& writes) {
  KeyUpdateResult result;
  QList<HostFileReadResult> before;
  for (const KeyWrite& write : writes) {
    before.append(host_store_files::readHostFileUnlocked(write.file));
    if (before.last().status == HostFileReadStatus::corrupt) {
      result.corruptHost = write.hostId;
      return result;
    }
  }
  qsizetype written = 0;
  for (; written < writes.size(); ++written) {
    QCborMap map = before.at(written).data;
    if (writes.at(written).cipher) {
      map.insert(kStoredPersonalKey, *writes.at(written).cipher);
    } else {
      map.remove(kStoredPersonalKey);
    }
    if (!host_store_files::writeJsonMapAtomicUnlocked(writes.at(written).file, map)) break;
  }
  if (written == writes.size()) {
    result.written = true;
    return result;
  }
  // Back to how the files were: a file the update created goes, the others get their old map.
  for (qsizetype i = 0; i < written; ++i) {
    const QString& file = writes.at(i).file;
    const bool restored = before.at(i).status == HostFileReadStatus::missing
                              ? (!QFileInfo::exists(file) || QFile::remove(file))
                              : host_store_files::writeJsonMapAtomicUnlocked(file, before.at(i).data);
    if (!restored) result.rollbackFailures << writes.at(i).hostId;
  }
  return result;
}

}  // namespace

QCoro::Task<bool> HostStore::updatePersonalCreditKey(QString accountName, QString hostId,
                                                     std::optional<QString> key) {
  QCoro::Task<bool> updating = updatePersonalCreditKeys(std::move(accountName), {{std::move(hostId), std::move(key)}});
  co_return co_await std::move(updating);
}

QCoro::Task<bool> HostStore::updatePersonalCreditKeys(QString accountName,
                                                      QList<std::pair<QString, std::optional<QString>>> keys) {
  if (!PPathDefine::isValidStorageSegment(accountName) || keys.isEmpty()) co_return false;
  QList<KeyWrite> writes;
  for (const auto& [hostId, key] : keys) {
    if (!PPathDefine::isValidStorageSegment(hostId)) co_return false;
    KeyWrite write{hostId, {}, std::nullopt};
    if (key && !key->isEmpty()) {
      const QString cipher = host_store_cipher::encrypt(*key);
      if (cipher.isEmpty()) {
        VnLogger::warning(u"[host_store][updatePersonalCreditKeys] encrypt failed: "_s + _maskRemoteId(hostId));
        co_return false;
      }
      write.cipher = cipher;
    }
    writes.append(write);
  }
  try {
    for (KeyWrite& write : writes) {
      const std::optional<QString> file = PPathDefine::getHostLoginFile(write.hostId, accountName);
      if (!file) co_return false;
      write.file = *file;
    }
    QCoro::Task<HostStoreLock::Hold> locking =
        HostStoreLock::share().acquire(HostStoreLock::lockFileOf(accountName));
    const HostStoreLock::Hold hold = co_await std::move(locking);
    const QFuture<KeyUpdateResult> updating =
        StoreIoQueue::share().run([writes] { return writeKeysUnlocked(writes); });
    const KeyUpdateResult result = co_await updating;
    if (result.corruptHost) {
      VnLogger::warning(u"[host_store][updatePersonalCreditKeys] skip corrupt host file: "_s +
                        _maskRemoteId(*result.corruptHost));
    }
    for (const QString& hostId : result.rollbackFailures) {
      VnLogger::warning(u"[host_store][rollback] rollback failed: "_s + _maskRemoteId(hostId));
    }
    co_return result.written;
  } catch (...) {
    VnLogger::error(u"[host_store][updatePersonalCreditKeys] update failed"_s);
    co_return false;
  }
}

QCoro::Task<std::optional<QString>> HostStore::getPersonalCreditKey(QString accountName, QString hostId) {
  if (!PPathDefine::isValidStorageSegment(accountName) || !PPathDefine::isValidStorageSegment(hostId)) {
    co_return std::nullopt;
  }
  try {
    const std::optional<QString> file = PPathDefine::getHostLoginFile(hostId, accountName);
    if (!file) co_return std::nullopt;
    QCoro::Task<HostStoreLock::Hold> locking =
        HostStoreLock::share().acquire(HostStoreLock::lockFileOf(accountName));
    const HostStoreLock::Hold hold = co_await std::move(locking);
    const QFuture<HostFileReadResult> reading =
        StoreIoQueue::share().run([path = *file] { return host_store_files::readHostFileUnlocked(path); });
    const HostFileReadResult read = co_await reading;
    if (read.status != HostFileReadStatus::ok) co_return std::nullopt;
    const HostStoreModel record = HostStoreModel::fromJson(read.data);
    if (!record.hasPersonalCreditKey()) co_return std::nullopt;
    const QString key = record.personalCreditKey();
    if (key.isEmpty()) {
      VnLogger::warning(u"[host_store] personal credit key decrypt failed: "_s + _maskRemoteId(hostId));
      co_return std::nullopt;
    }
    co_return key;
  } catch (...) {
    co_return std::nullopt;
  }
}
