#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "vn_rc_config.h"

// The main window's keeper of the screen wake lock: on while the setting that prevents sleep is
// on, or while a scene asks for it. Switches the platform's lock only when the wanted state
// changes. One per engine, made at first use.
class WakeLockManager final : public IVNRcConfigListener {
 public:
  static WakeLockManager& instance();
  static std::shared_ptr<WakeLockManager> shared();

  bool applied() const { return _applied; }
  QCoro::Task<> applyByConfig(bool on, bool sceneRequiresWackLock = false);
  void callbackVNRcConfigChange(VNRcConfig& config, VNRcConfigKeys key) override;

  // Where the lock is switched; the platform's wake lock unless a test replaces it.
  std::function<QCoro::Task<>(bool on)> platformSwitch;

 private:
  WakeLockManager();
  bool _applied = false;
};
