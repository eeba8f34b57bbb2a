#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "fallback_cache.h"
#include "fallback_decryptor.h"
#include "fallback_domain_info.h"
#include "ip_rotator.h"
#include "time_source.h"

class IVNRPCStateListener;

// The engine's failover state: the table (built-in defaults, then the stored list, then each
// fetch), its switch, the refresh of the list and the rotation over addresses. The main window
// initialises it fully; a sub-window engine holds the defaults and the main window's list only,
// and never fetches, stores or blacklists.
class FallbackController final : public QObject {
  Q_OBJECT

 public:
  enum class _FallbackInitState { uninitialized, initializing, ready };

  static FallbackController& share();
  ~FallbackController() override;

  // Main window only. Concurrent callers share one run; a failed run is undone and rethrown.
  QCoro::Task<> init();
  QCoro::Task<> getFallbackInfo(QString timestamp);
  void setNetworkHealthy(NetworkHealth health);

  // The account manager's listener: a successful sign-in refreshes the list.
  void accountMgrStateModify(bool loginSucceeded);
  // The service link's status listener: on connecting, pending service writes are delivered.
  void callbackVNRPCStateNotify(int state, const QVariantList& args);

  QStringList resolveFallbackDomains(const QString& domain) const;
  std::optional<QString> resolveFallbackIp(const QString& domain);
  bool hasFallbackIp(const QString& domain) const;
  void onRequestSuccess(const QString& domain, const QString& address);
  void onRequestFailed(const QString& domain, const QString& address);

  bool enabled() const { return _enabled; }
  std::optional<QString> encryptedDomainsSnapshot() const { return _encryptedSnapshot; }
  _FallbackInitState initState() const { return _state; }
  const FallbackTable& table() const { return _table; }
  IpRotator& rotator();
  FallbackCache& cache() { return *_cache; }
  bool isRefreshing() const { return _refreshing; }

  void initMemoryDefaults();
  void applySnapshotFromMainWindow(bool useFallback, const QString& encrypted);

  static constexpr qint64 kRefreshIntervalMs = 21'600'000;
  static constexpr qint64 kRecentSuccessMs = 600'000;

  // Back to the state of a fresh engine (tests). Waits for running saves first.
  void reset();

 Q_SIGNALS:
  void initFinished();

 private:
  FallbackController();

  QCoro::Task<> _doInit();
  QCoro::Task<> _loadFromDisk();
  QCoro::Task<> _refreshFallbackInfo();
  QCoro::Task<> _doFetchFallbackInfo(QString timestamp);
  QCoro::Task<> _restoreBlacklists();
  void _mergeInto(const FallbackTable& incoming);
  void _markSuccess();

  std::unique_ptr<FallbackCache> _cache;
  FallbackDecryptor _decryptor;
  std::unique_ptr<IpRotator> _rotator;
  FallbackTable _table;
  std::optional<QString> _encryptedSnapshot;
  bool _enabled = true;
  _FallbackInitState _state = _FallbackInitState::uninitialized;
  bool _initFailed = false;
  bool _refreshing = false;
  std::unique_ptr<vn::toolkit::Timer> _refreshTimer;
  std::optional<qint64> _lastSuccessMs;
  std::shared_ptr<IVNRPCStateListener> _statusListener;
};
