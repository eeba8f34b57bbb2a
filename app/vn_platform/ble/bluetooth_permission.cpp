/*
 * Answers permission questions for a desktop, where the status rests on deviceAccess() alone and
 * no prompt is shown. shared() picks the implementation from the kind of BLE client in use and
 * keeps it until installShared() replaces it. Asking for the permission can therefore create the
 * BLE client too.
 */
#include "bluetooth_permission.h"

#include "ble_client.h"
#include "device_presence.h"
#include "socket_ble_client.h"

#include <QtGui/QDesktopServices>
#include <QtCore/QUrl>

using namespace Qt::Literals::StringLiterals;

namespace vn::platform {
namespace {

// Folds the access answer into two statuses: whatever is not granted reads as notSupported, so
// denied never comes from here.
PermissionStatus adapterStatus() {
  return deviceAccess(PermissionDevice::bluetooth) == DeviceAccess::granted ? PermissionStatus::granted
                                                                             : PermissionStatus::notSupported;
}

class SystemBluetoothPermission final : public BluetoothPermission {
 public:
  QCoro::Task<PermissionStatus> status() override { co_return adapterStatus(); }
  // Nothing to ask on a desktop: the answer is whether the machine has an adapter.
  QCoro::Task<PermissionStatus> request() override { co_return adapterStatus(); }
  // request() shows no prompt, so there is nothing to explain beforehand.
  QCoro::Task<bool> shouldShowRationale() override { co_return false; }
  // The desktop's Bluetooth settings are the nearest thing to an app's permission page.
  QCoro::Task<bool> openAppSettings() override {
    const bool opened = QDesktopServices::openUrl(QUrl(u"settings://bluetooth"_s));
    co_return opened;
  }
};

std::unique_ptr<BluetoothPermission>& installedPermission() {
  static std::unique_ptr<BluetoothPermission> permission;
  return permission;
}

}  // namespace

BluetoothPermission& BluetoothPermission::shared() {
  auto& permission = installedPermission();
  // The choice follows the client in place at this moment; installing another client later does
  // not revisit it, while installShared(nullptr) makes the next call choose again.
  if (!permission) {
    // With the demo stack's radio, the stand-in plays the permission as well.
    if (auto* socket = qobject_cast<SocketBleClient*>(&BleClient::shared()); socket != nullptr) {
      permission = std::make_unique<SocketBluetoothPermission>(*socket);
    } else {
      permission = std::make_unique<SystemBluetoothPermission>();
    }
  }
  return *permission;
}

void BluetoothPermission::installShared(std::unique_ptr<BluetoothPermission> permission) {
  installedPermission() = std::move(permission);
}

QString permissionStatusName(PermissionStatus status) {
  switch (status) {
    case PermissionStatus::denied: return u"denied"_s;
    case PermissionStatus::granted: return u"granted"_s;
    case PermissionStatus::restricted: return u"restricted"_s;
    case PermissionStatus::limited: return u"limited"_s;
    case PermissionStatus::permanentlyDenied: return u"permanentlyDenied"_s;
    case PermissionStatus::provisional: return u"provisional"_s;
    case PermissionStatus::notSupported: return u"notSupported"_s;
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer.
  return u"denied"_s;
}

}  // namespace vn::platform
