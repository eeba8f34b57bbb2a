#pragma once

#include <QtCore/QString>

#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

class WakeupDeviceItem;

// What the hardware manager tells about its devices. Listeners are held weakly, newest called
// first.
class IHardwareMgrListener {
 public:
  virtual ~IHardwareMgrListener() = default;
  virtual void hardwareMgrHardwareDetailDidChanged(const std::shared_ptr<WakeupDeviceItem>& item) {
    (void)item;
  }
};

// The engine-wide smart-hardware manager; here only its detail listeners, which the hardware
// screens' loads and pushed device states will notify, and the power-on through the back end.
class VNHardwareMgr final {
 public:
  static VNHardwareMgr& share();

  void addWeakListener(const std::shared_ptr<IHardwareMgrListener>& listener);
  void removeListener(const std::shared_ptr<IHardwareMgrListener>& listener);
  void _notifyListenersHardwareDetailChanged(const std::shared_ptr<WakeupDeviceItem>& item);

  // Asks the back end to power on the host `remoteId` (`key`: its license key); "wakeuppwd" is
  // sent only when a password is given. True once an answer came; false when the call failed.
  QCoro::Task<bool> remoteWakeupHost(QString key, QString remoteId,
                                     std::optional<QString> wakeupPwd = std::nullopt);

 private:
  std::vector<std::weak_ptr<IHardwareMgrListener>> _listeners;
};
