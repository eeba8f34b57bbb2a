#pragma once

#include <QtCore/QString>

namespace vn::platform {

// The devices and services a permission of the app stands for.
enum class PermissionDevice { camera, microphone, location, bluetooth, notification };

// What a permission comes to on this desktop. Linux keeps no per-app permissions: every program
// the user runs may use a device the system has, so a permission is granted exactly where its
// device exists and not supported where it does not.
enum class DeviceAccess { granted, notSupported };

// Where the system's device facts are read; tests point them at a made-up tree.
struct DevicePresenceSources {
  // The kernel's Bluetooth adapters, one entry per adapter ("hci0", ...).
  QString bluetoothClassDir = QStringLiteral("/sys/class/bluetooth");
};

// Whether this machine has the device behind `device` right now: cameras and microphones as the
// media layer lists them, a Bluetooth adapter as the Bluetooth stack or the kernel lists it, a
// location service or a notification service on the system's message buses.
bool devicePresent(PermissionDevice device, const DevicePresenceSources& sources = {});

inline DeviceAccess deviceAccess(PermissionDevice device, const DevicePresenceSources& sources = {}) {
  return devicePresent(device, sources) ? DeviceAccess::granted : DeviceAccess::notSupported;
}

// "camera", "microphone", ...: for log lines.
QString permissionDeviceName(PermissionDevice device);

}  // namespace vn::platform
