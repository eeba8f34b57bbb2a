#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <utility>
#include <vector>

#include <qcoro/qcorotask.h>

#include "p_store.h"

// The failover records of the main window in the store "fallbackStore" (the encrypted list, its
// timestamp, the switch, the blacklists), each change mirrored to the local service; writes the
// service could not take wait in "fb_pending_sync" until a later flush delivers them.
class FallbackCache {
 public:
  // Group + NUL + key to value, in the order queued.
  using PendingQueue = std::vector<std::pair<QString, QString>>;

  FallbackCache();
  Q_DISABLE_COPY_MOVE(FallbackCache)

  QCoro::Task<bool> loadEnabled();
  QCoro::Task<std::optional<QString>> loadEncryptedDomains();
  QCoro::Task<> saveEncryptedDomains(QString text);
  // "0" when none is stored.
  QCoro::Task<QString> loadTimestamp();
  QCoro::Task<> saveTimestamp(QString text);
  QCoro::Task<QStringList> loadBlacklist(QString domain, bool isIpv4);
  QCoro::Task<> saveBlacklist(QString domain, QStringList addresses, bool isIpv4);
  // The stored queue; a stored text that is not JSON is removed.
  QCoro::Task<PendingQueue> loadPendingSync();
  QCoro::Task<> flushPendingSync();

  const PendingQueue& pendingInMemory() const { return _pending; }
  PStore& store() { return _store; }

  static QString blacklistKey(const QString& domain, bool isIpv4);

 private:
  QCoro::Task<> _syncToService(QString group, QString key, QString value);
  void _queue(const QString& group, const QString& key, const QString& value);
  QCoro::Task<> _storePending();
  static bool linkSupported();
  static bool linkConnected();

  PStore _store;
  PendingQueue _pending;
};
