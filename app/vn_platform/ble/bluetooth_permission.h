#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace vn::platform {

// notSupported: this machine has no Bluetooth adapter.
enum class PermissionStatus { denied, granted, restricted, limited, permanentlyDenied, provisional, notSupported };

// The system's per-app Bluetooth permission. Linux grants Bluetooth to every program the user
// runs, so the product form answers granted where the machine has an adapter and notSupported
// where it has none; the demo stack's stand-in plays the other states.
class BluetoothPermission {
 public:
  virtual ~BluetoothPermission() = default;

  static BluetoothPermission& shared();
  static void installShared(std::unique_ptr<BluetoothPermission> permission);

  virtual QCoro::Task<PermissionStatus> status() = 0;
  // Asks the user; answers the status afterwards.
  virtual QCoro::Task<PermissionStatus> request() = 0;
  virtual QCoro::Task<bool> shouldShowRationale() = 0;
  // Opens the system's settings page of this app; answers whether a page was opened.
  virtual QCoro::Task<bool> openAppSettings() = 0;
};

QString permissionStatusName(PermissionStatus status);

// The status groups the adding flows act on.
inline bool isGrantedOrLimited(PermissionStatus s) {
  return s == PermissionStatus::granted || s == PermissionStatus::limited || s == PermissionStatus::provisional;
}
inline bool isDeniedOrRestricted(PermissionStatus s) {
  return s == PermissionStatus::denied || s == PermissionStatus::restricted;
}

}  // namespace vn::platform
