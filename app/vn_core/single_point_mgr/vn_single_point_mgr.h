#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <vector>
#include <optional>

#include <qcoro/qcorotask.h>

#include "vn_single_point_status.h"

namespace vn::toolkit {
class Timer;
}

// Told of every new single-point status, one second after it arrived.
class ISinglePointMgrListener {
 public:
  virtual ~ISinglePointMgrListener() = default;
  virtual void singlePointMgrStatusDidChanged() = 0;
};

// Reads and claims the account's single-point switch for this PC's client over HTTP and keeps the
// last answer, which pushed messages then keep current. Engine-wide; UI thread only.
class VNSinglePointMgr final {
 public:
  static VNSinglePointMgr& share();

  // Fetches the status unless one was fetched less than 24 hours ago (always with
  // `forceRefresh`). A failed fetch is swallowed and keeps no status.
  QCoro::Task<> getSinglePointStatus(QString clientId, bool forceRefresh = false);
  // Claims the switch: 0 for a 200, 1 when the back end asks for a second authentication, -1
  // for any other answer or HTTP failure. Other exceptions reach the caller.
  QCoro::Task<int> setSinglePointStatus(QString clientId);

  const std::optional<VNSinglePointStatus>& status() const { return _status; }
  std::optional<VNSinglePointStatus>& mutableStatus() { return _status; }
  qint64 lastFetchTimeMs() const { return _lastFetchTimeMs; }

  // Held weakly, each once; told newest first.
  void addListener(const std::shared_ptr<ISinglePointMgrListener>& listener);
  void removeListener(const std::shared_ptr<ISinglePointMgrListener>& listener);
  qsizetype listenerCount() const { return _listeners.size(); }
  void _notifyListenersSingleStatusChanged();

  static constexpr qint64 kFetchIntervalMs = 86'400'000;
  static constexpr qint64 kNotifyDelayMs = 1'000;

  // Back to the state at creation (tests).
  void resetForTest();

 private:
  VNSinglePointMgr();
  ~VNSinglePointMgr();

  QList<std::weak_ptr<ISinglePointMgrListener>> _listeners;
  std::optional<VNSinglePointStatus> _status;
  qint64 _lastFetchTimeMs = 0;
  // One-shot notification timers; nothing cancels them before they fire.
  std::vector<std::unique_ptr<vn::toolkit::Timer>> _timers;
};
