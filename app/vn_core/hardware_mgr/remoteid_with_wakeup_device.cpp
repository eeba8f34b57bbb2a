#include "remoteid_with_wakeup_device.h"

#include <utility>

#include "wakeup_device_item.h"

WakeupDeviceOfRemoteid WakeupDeviceOfRemoteid::fromJson(const std::shared_ptr<WakeupDeviceItem>& device,
                                                        const QString& remoteId) {
  WakeupDeviceOfRemoteid binding{device, std::nullopt};
  if (!device) return binding;
  for (const WakeupDeviceItemRemote& remote : device->remotes) {
    if (remote.remoteId == remoteId) {
      binding.index = remote.number;
      break;
    }
  }
  return binding;
}

void RemoteidBindingMap::insert(const QString& remoteId, WakeupDeviceOfRemoteid binding) {
  if (!_bindings.contains(remoteId)) _order.append(remoteId);
  _bindings.insert(remoteId, std::move(binding));
}

void RemoteidBindingMap::remove(const QString& remoteId) {
  if (_bindings.remove(remoteId)) _order.removeOne(remoteId);
}

std::optional<WakeupDeviceOfRemoteid> RemoteidBindingMap::value(const QString& remoteId) const {
  const auto found = _bindings.constFind(remoteId);
  if (found == _bindings.constEnd()) return std::nullopt;
  return *found;
}

RemoteidWithWakeupDevice RemoteidWithWakeupDevice::fromList(
    const std::optional<QList<std::shared_ptr<WakeupDeviceItem>>>& devices) {
  RemoteidWithWakeupDevice map;
  for (const auto& device : devices.value_or(QList<std::shared_ptr<WakeupDeviceItem>>())) {
    if (!device) continue;
    if (device->remotes.isEmpty()) {
      for (const QString& remoteId : device->remoteIds) {
        map.deviceOfRemoteId.insert(remoteId, WakeupDeviceOfRemoteid{device, std::nullopt});
      }
    } else {
      for (const WakeupDeviceItemRemote& remote : device->remotes) {
        map.deviceOfRemoteId.insert(remote.remoteId, WakeupDeviceOfRemoteid{device, remote.number});
      }
    }
  }
  return map;
}
