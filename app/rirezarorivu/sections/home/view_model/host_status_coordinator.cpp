/*
 * Turns push-channel state changes into host-list reloads. A drop clears the marks at once; a
 * return goes through _refresh, which reloads now, leaves the work to the trailing timer, or gives
 * up. Both reload paths meet in _reload, which counts the reload and lengthens the cooldown for
 * the next one. The stable timer runs alongside and undoes that count and cooldown once a
 * connection has lasted.
 */
#include "host_status_coordinator.h"

#include <algorithm>

#include "home_services.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kCoordinatorTag = u"[host_status_coordinator] "_s;

QString stateText(WebSocketConnectionState state) {
  switch (state) {
    case WebSocketConnectionState::connected: return u"WebSocketConnectionState.connected"_s;
    case WebSocketConnectionState::reconnecting: return u"WebSocketConnectionState.reconnecting"_s;
    case WebSocketConnectionState::disconnected: return u"WebSocketConnectionState.disconnected"_s;
    case WebSocketConnectionState::failed: return u"WebSocketConnectionState.failed"_s;
  }
  return {};
}

// An empty optional equals no enumerator, so the first connected state after start is not taken
// for a return, and neither is one that follows failed.
bool isDown(std::optional<WebSocketConnectionState> state) {
  return state == WebSocketConnectionState::disconnected || state == WebSocketConnectionState::reconnecting;
}

}  // namespace

HostStatusCoordinator::HostStatusCoordinator(std::function<void()> changed, qint64 cooldownMs, int reloadCount,
                                             qint64 lastReloadMs)
    : onChanged(std::move(changed)), _cooldownMs(cooldownMs), _reloadCount(reloadCount), _lastReloadMs(lastReloadMs) {}

HostStatusCoordinator::~HostStatusCoordinator() = default;

void HostStatusCoordinator::attach() {
  if (_attached) return;
  _attached = true;
  // shared_from_this() needs a shared_ptr to own this object already, so attach() cannot be called
  // from the constructor.
  VNWebSocketMgr::share().setConnectionStateListener(shared_from_this());
}

void HostStatusCoordinator::detach() {
  if (_attached) {
    _attached = false;
    VNWebSocketMgr::share().removeConnectionStateListener(shared_from_this());
  }
  _trailingTimer.reset();
  _stableTimer.reset();
}

void HostStatusCoordinator::onConnectionStateChanged(WebSocketConnectionState state) {
  VnLogger::info(kCoordinatorTag + u"[onConnectionStateChanged] websocket state: "_s + stateText(state));
  HomeServices& services = HomeServices::instance();
  // This return comes before _lastState is stored: a drop seen before the list is loaded leaves no
  // trace, and the connected state after it triggers no reload.
  if (!services.deviceListLoaded()) {
    VnLogger::info(kCoordinatorTag + u"device list not loaded, ignore websocket state: "_s + stateText(state));
    return;
  }
  const auto previous = _lastState;
  _lastState = state;
  switch (state) {
    case WebSocketConnectionState::disconnected:
    case WebSocketConnectionState::reconnecting:
      _stableTimer.reset();
      VnLogger::info(kCoordinatorTag + u"websocket disconnected, clear hosts status"_s);
      _clearAllMarks();
      break;
    case WebSocketConnectionState::connected:
      _restartStableTimer();
      // The test uses the saved previous state because _lastState already holds the new one. A
      // repeated connected restarts the stable timer but reloads nothing.
      if (isDown(previous)) _refresh();
      break;
    case WebSocketConnectionState::failed:
      break;
  }
}

void HostStatusCoordinator::_clearAllMarks() {
  bool cleared = false;
  const auto hosts = HomeServices::instance().remoteHosts();
  for (const auto& host : hosts) {
    if (host && host->isBeingControlled) {
      host->isBeingControlled = false;
      cleared = true;
    }
  }
  // One notification covers the whole sweep, and none is sent when no host was marked.
  if (cleared && onChanged) onChanged();
}

void HostStatusCoordinator::_refresh() {
  if (!HomeServices::instance().accountName()) return;
  if (_reloadCount >= kMaxReloadCount) {
    VnLogger::info(kCoordinatorTag + u"reload count reached max(5), skip refresh"_s);
    return;
  }
  const qint64 now = vn::toolkit::nowMs();
  const qint64 passed = now - _lastReloadMs;
  // With a cooldown of 30000 ms and the last reload 10000 ms ago, the trailing reload is set for
  // 20000 ms from now.
  if (passed < _cooldownMs) {
    VnLogger::info(kCoordinatorTag +
                   u"websocket reconnected, but in cooldown time window schedule trailing refresh"_s);
    _scheduleTrailing(_cooldownMs - passed);
    return;
  }
  _lastReloadMs = now;
  // A trailing reload still pending would repeat the one about to run.
  _trailingTimer.reset();
  VnLogger::info(kCoordinatorTag + u"websocket reconnected, refresh hosts status"_s);
  _reload();
}

void HostStatusCoordinator::_reload() {
  ++_reloadCount;
  // From the base, five reloads give 60000, 120000, 240000, 480000 and then 600000 ms, where the
  // cap replaces 960000.
  _cooldownMs = std::min(_cooldownMs * 2, kMaxCooldownMs);
  VnLogger::info(kCoordinatorTag + u"reload hosts, count: %1, next cooldown: %2 ms"_s.arg(_reloadCount).arg(_cooldownMs));
  HomeServices::instance().reloadRemotes();
}

void HostStatusCoordinator::_scheduleTrailing(qint64 delayMs) {
  // A pending timer is kept, so several returns within one cooldown end in a single reload at the
  // time first set.
  if (_trailingTimer && _trailingTimer->isActive()) return;
  _trailingTimer = vn::toolkit::singleShot(delayMs, [this] {
    // Checked again because the account or the count may have changed during the wait.
    if (!HomeServices::instance().accountName() || _reloadCount >= kMaxReloadCount) return;
    _lastReloadMs = vn::toolkit::nowMs();
    _reload();
  });
}

void HostStatusCoordinator::_restartStableTimer() {
  _stableTimer.reset();
  _stableTimer = vn::toolkit::singleShot(kStablePeriodMs, [this] {
    _resetBackoff();
  });
}

void HostStatusCoordinator::_resetBackoff() {
  // _lastReloadMs is left alone, so the base cooldown is still measured from the last real reload.
  _reloadCount = 0;
  _cooldownMs = kBaseCooldownMs;
  VnLogger::info(kCoordinatorTag + u"connection stable, reset cooldown to base, count: 0, next cooldown: 30000 ms"_s);
}
