#include "vn_hardware_mgr.h"

#include <QtCore/QtGlobal>

VNHardwareMgr::VNHardwareMgr() : _selfReference(this, [](_IHardwareDataSource*) {}) {}

VNHardwareMgr::~VNHardwareMgr() = default;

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

namespace {

// Newest first; entries whose listener is gone are dropped. A listener may add or remove
// listeners while it is called: one added now is not called in this round.
template <typename Call>
void hardwareMgrNotifyEach(std::vector<std::weak_ptr<IHardwareMgrListener>>& listeners, Call call) {
  for (auto index = static_cast<qsizetype>(listeners.size()) - 1; index >= 0; --index) {
    if (index >= static_cast<qsizetype>(listeners.size())) continue;
    const auto listener = listeners[static_cast<size_t>(index)].lock();
    if (!listener) {
      listeners.erase(listeners.begin() + index);
      continue;
    }
    call(*listener);
  }
}

}  // namespace

void VNHardwareMgr::_notifyListenersHardwaresChanged() {
  hardwareMgrNotifyEach(_listeners, [](IHardwareMgrListener& listener) { listener.hardwareMgrHardwaresDidChanged(); });
}

void VNHardwareMgr::_notifyListenersHardwareDetailChanged(const std::shared_ptr<WakeupDeviceItem>& item) {
  hardwareMgrNotifyEach(_listeners, [&item](IHardwareMgrListener& listener) {
    listener.hardwareMgrHardwareDetailDidChanged(item);
  });
}

std::optional<WakeupDeviceOfRemoteid> VNHardwareMgr::bindingOf(const QString& remoteId) const {
  if (!remoteIdDevices) return std::nullopt;
  return remoteIdDevices->value(remoteId);
}
