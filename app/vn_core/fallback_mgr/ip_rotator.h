#pragma once

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

#include <qcoro/qcorotask.h>

#include "fallback_domain_info.h"

#include "status_enums.h"

class FallbackCache;

// Hands out each domain's IPv4 addresses in turn, skipping those that failed (the blacklist),
// and keeps the blacklists in the failover store. The cursor is shared by every caller of the
// engine, so successive failovers start at successive addresses.
class IpRotator {
 public:
  explicit IpRotator(FallbackCache* cache) : _cache(cache) {}
  Q_DISABLE_COPY_MOVE(IpRotator)

  // The table the rotator reads; the controller points it here again after every merge.
  void setTable(const FallbackTable* table) { _table = table; }

  std::optional<QString> nextCandidate(const QString& domain);
  void markFailed(const QString& domain, const QString& address);
  void markSuccess(const QString& domain, const QString& address);
  // Takes the stored blacklist of `domain` for one family, keeping only addresses still listed;
  // a stored list that held others is saved again.
  QCoro::Task<> restoreBlacklist(QString domain, bool isIpv4);

  // Failures count only while the network is known to be up.
  NetworkHealth networkHealthy = NetworkHealth::unknown;

  QSet<QString> blacklist(const QString& domain, bool isIpv4) const;
  // Whether a blacklist save is running or waiting.
  bool hasPendingSaves() const { return !_saving.isEmpty(); }

 private:
  void _enqueueSaveBlacklist(const QString& domain, bool isIpv4);

  FallbackCache* _cache;
  const FallbackTable* _table = nullptr;
  QHash<QString, QSet<QString>> _blackV4;
  QHash<QString, QSet<QString>> _blackV6;
  QHash<QString, int> _cursor;
  QCoro::Task<> _runSaves(QString domain, bool isIpv4);

  // Per blacklist with a save running: whether another save was asked for meanwhile. Saves of
  // one blacklist thus run one after another, the last one writing the list as it is then.
  QHash<QString, bool> _saving;
};
