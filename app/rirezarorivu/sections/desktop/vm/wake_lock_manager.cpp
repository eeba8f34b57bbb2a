/*
 * Reduces the setting and a scene's request to one wanted state, and calls the platform just when
 * that state differs from the last one recorded.
 */
#include "wake_lock_manager.h"

#include "wake_lock.h"

WakeLockManager::WakeLockManager()
    : platformSwitch([](bool on) -> QCoro::Task<> {
        if (on) {
          co_await WakeLock::enable();
        } else {
          co_await WakeLock::disable();
        }
      }) {}

std::shared_ptr<WakeLockManager> WakeLockManager::shared() {
  static const std::shared_ptr<WakeLockManager> manager(new WakeLockManager());
  return manager;
}

WakeLockManager& WakeLockManager::instance() { return *shared(); }

QCoro::Task<> WakeLockManager::applyByConfig(bool on, bool sceneRequiresWackLock) {
  const bool wanted = on || sceneRequiresWackLock;
  if (wanted == _applied) co_return;
  // Recorded before the await, so a second call with the same wish, made while the platform is
  // still switching, returns at the check above.
  _applied = wanted;
  // The local copy stays valid across the suspension even if platformSwitch is replaced meanwhile.
  const auto change = platformSwitch;
  co_await change(wanted);
}

void WakeLockManager::callbackVNRcConfigChange(VNRcConfig& config, VNRcConfigKeys key) {
  if (key != VNRcConfigKeys::all && key != VNRcConfigKeys::preventSleepOnStartup) return;
  if (config.boolField(VNRcConfigKeys::preventSleepOnStartup).value_or(false)) {
    QCoro::Task<> applying = applyByConfig(true);
  }
}
