#include "vn_hardware_mgr.h"

#include <QtCore/QtGlobal>

VNHardwareMgr& VNHardwareMgr::share() {
  static VNHardwareMgr manager;
  return manager;
}

void VNHardwareMgr::addWeakListener(const std::shared_ptr<IHardwareMgrListener>& listener) {
  if (!listener) return;
  for (const auto& entry : _listeners) {
    if (entry.lock() == listener) return;
  }
  _listeners.push_back(listener);
}

void VNHardwareMgr::removeListener(const std::shared_ptr<IHardwareMgrListener>& listener) {
  for (auto it = _listeners.begin(); it != _listeners.end(); ++it) {
    if (it->lock() == listener) {
      _listeners.erase(it);
      return;
    }
  }
}

void VNHardwareMgr::_notifyListenersHardwareDetailChanged(
    const std::shared_ptr<WakeupDeviceItem>& item) {
  // A listener may add or remove listeners while it is called.
  for (auto index = static_cast<qsizetype>(_listeners.size()) - 1; index >= 0; --index) {
    if (index >= static_cast<qsizetype>(_listeners.size())) continue;
    const auto listener = _listeners[static_cast<size_t>(index)].lock();
    if (!listener) {
      _listeners.erase(_listeners.begin() + index);
      continue;
    }
    listener->hardwareMgrHardwareDetailDidChanged(item);
  }
}
