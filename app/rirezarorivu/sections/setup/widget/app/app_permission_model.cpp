#include "app_permission_model.h"

#include <QtWidgets/QWidget>

#include <utility>

#include "app_localizations.h"
#include "device_presence.h"
#include "l10n.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

vn::platform::PermissionDevice deviceOf(AppPermission permission) {
  using vn::platform::PermissionDevice;
  switch (permission) {
    case AppPermission::camera: return PermissionDevice::camera;
    case AppPermission::microphone: return PermissionDevice::microphone;
    case AppPermission::location: return PermissionDevice::location;
    case AppPermission::bluetooth: return PermissionDevice::bluetooth;
    case AppPermission::notification: return PermissionDevice::notification;
  }
  return PermissionDevice::camera;
}

AppPermissionStatus desktopStatus(AppPermission permission) {
  return vn::platform::deviceAccess(deviceOf(permission)) == vn::platform::DeviceAccess::granted
             ? AppPermissionStatus::granted
             : AppPermissionStatus::notSupported;
}

class DesktopPermissions final : public AppPermissionPlatform {
 public:
  QCoro::Task<AppPermissionStatus> status(AppPermission permission) override { co_return desktopStatus(permission); }
  // Nothing to ask on a desktop: the answer is what the machine has.
  QCoro::Task<AppPermissionStatus> request(AppPermission permission) override {
    const AppPermissionStatus answer = desktopStatus(permission);
    VnLogger::info(u"[app_permission] [request] no permission dialog on this platform: "_s +
                   vn::platform::permissionDeviceName(deviceOf(permission)) +
                   (answer == AppPermissionStatus::granted ? u" present"_s : u" not present"_s));
    co_return answer;
  }
  QCoro::Task<> openAppSettings() override {
    VnLogger::info(u"[app_permission] [openAppSettings] no per-app settings page on this platform"_s);
    co_return;
  }
};

std::shared_ptr<AppPermissionPlatform>& installed() {
  static std::shared_ptr<AppPermissionPlatform> platform = std::make_shared<DesktopPermissions>();
  return platform;
}

}  // namespace

AppPermissionPlatform& AppPermissionPlatform::current() { return *installed(); }

void AppPermissionPlatform::install(std::shared_ptr<AppPermissionPlatform> platform) {
  installed() = platform ? std::move(platform) : std::make_shared<DesktopPermissions>();
}

QList<AppPermissionModel> AppPermissionViewModel::getPermissionList(QWidget* context) {
  const AppLocalizations& texts = getLocalizations(context);
  return {{texts.cameraPermission(), texts.cameraPermissionDesc(), AppPermission::camera, AppPermissionStatus::denied},
          {texts.microphonePermission(), texts.microphonePermissionDesc(), AppPermission::microphone, AppPermissionStatus::denied},
          {texts.locationPermission(), texts.locationPermissionDesc(), AppPermission::location, AppPermissionStatus::denied},
          {texts.bluetoothPermission(), texts.bluetoothPermissionDesc(), AppPermission::bluetooth, AppPermissionStatus::denied},
          {texts.notificationPermission(), texts.notificationPermissionDesc(), AppPermission::notification, AppPermissionStatus::denied}};
}

QCoro::Task<> AppPermissionViewModel::setDecorButtonStyle(bool /*isDark*/) { co_return; }
