#pragma once

#include <QtCore/QtGlobal>

#include <functional>
#include <memory>
#include <optional>

#include "time_source.h"
#include "vn_web_socket_mgr.h"

// Keeps the account hosts' being-controlled marks honest across push-channel outages: a drop
// clears them (pushed changes are lost meanwhile), a return reloads the host list. Reloads are
// spaced by a cooldown that doubles on each one (up to 10 minutes), at most five of them until
// the channel has stayed up for 15 minutes. UI thread only; timers come from the time seam.
class HostStatusCoordinator final : public IWebSocketConnectionStateListener,
                                    public std::enable_shared_from_this<HostStatusCoordinator> {
 public:
  static constexpr qint64 kBaseCooldownMs = 30000;
  static constexpr qint64 kMaxCooldownMs = 600000;
  static constexpr int kMaxReloadCount = 5;
  static constexpr qint64 kStablePeriodMs = 900LL * 1000;

  HostStatusCoordinator(std::function<void()> onChanged, qint64 cooldownMs = kBaseCooldownMs,
                        int reloadCount = 0, qint64 lastReloadMs = 0);
  ~HostStatusCoordinator() override;
  Q_DISABLE_COPY_MOVE(HostStatusCoordinator)

  // Listens to the push channel's states (once).
  void attach();
  // Stops listening and cancels both timers.
  void detach();

  // IWebSocketConnectionStateListener
  void onConnectionStateChanged(WebSocketConnectionState state) override;

  qint64 cooldownMs() const { return _cooldownMs; }
  int reloadCount() const { return _reloadCount; }
  std::optional<WebSocketConnectionState> lastState() const { return _lastState; }
  bool hasTrailingTimer() const { return _trailingTimer && _trailingTimer->isActive(); }
  bool hasStableTimer() const { return _stableTimer && _stableTimer->isActive(); }

 private:
  void _clearAllMarks();
  void _refresh();
  void _reload();
  void _scheduleTrailing(qint64 delayMs);
  void _restartStableTimer();
  void _resetBackoff();

  std::function<void()> onChanged;
  std::optional<WebSocketConnectionState> _lastState;
  qint64 _cooldownMs;
  int _reloadCount;
  qint64 _lastReloadMs;
  std::unique_ptr<vn::toolkit::Timer> _trailingTimer;
  std::unique_ptr<vn::toolkit::Timer> _stableTimer;
  bool _attached = false;
};
