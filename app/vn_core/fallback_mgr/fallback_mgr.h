#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

#include "ip_rotator.h"

// What the rest of the app calls for domain failover; every call goes to the engine's
// FallbackController. Domains are host names as they appear in request addresses.
class FallbackMgr final {
 public:
  static FallbackMgr& share();

  // Main window start-up.
  QCoro::Task<> init();
  void setNetworkHealthy(NetworkHealth health);

  // The domain first, then its siblings.
  QStringList resolveFallbackDomains(const QString& domain) const;
  // The next address to call directly, none when there is none (or failover is off).
  std::optional<QString> resolveFallbackIp(const QString& domain);
  // Whether the table has an IPv4 address for the domain, whatever the switch says.
  bool hasFallbackIp(const QString& domain) const;
  void onRequestSuccess(const QString& domain, const QString& address);
  void onRequestFailed(const QString& domain, const QString& address);

  bool enabled() const;
  std::optional<QString> encryptedDomainsSnapshot() const;

  // Sub-window start-up: the built-in table, in memory only.
  void initMemoryDefaults();
  // Sub-window: the main window's switch and encrypted list from "getMainInfo".
  void applySnapshotFromMainWindow(bool useFallback, const QString& encrypted);

  // The failover entries of the main window's "getMainInfo" answer: "useFallback" and
  // "fallbackDomains" (the empty text when no list is known).
  QCborMap mainInfoEntries() const;

 private:
  FallbackMgr() = default;
};
