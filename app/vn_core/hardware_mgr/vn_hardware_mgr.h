#pragma once

#include <memory>
#include <vector>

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
// screens' loads and pushed device states will notify.
class VNHardwareMgr final {
 public:
  static VNHardwareMgr& share();

  void addWeakListener(const std::shared_ptr<IHardwareMgrListener>& listener);
  void removeListener(const std::shared_ptr<IHardwareMgrListener>& listener);
  void _notifyListenersHardwareDetailChanged(const std::shared_ptr<WakeupDeviceItem>& item);

 private:
  std::vector<std::weak_ptr<IHardwareMgrListener>> _listeners;
};
