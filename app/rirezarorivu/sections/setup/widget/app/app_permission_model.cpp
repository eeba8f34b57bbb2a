#include "app_permission_model.h"

#include <QtWidgets/QWidget>

#include <utility>

#include "app_localizations.h"
#include "l10n.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString permissionName(AppPermission permission) {
  switch (permission) {
    case AppPermission::camera: return u"camera"_s;
    case AppPermission::microphone: return u"microphone"_s;
    case AppPermission::location: return u"location"_s;
    case AppPermission::bluetooth: return u"bluetooth"_s;
    case AppPermission::notification: return u"notification"_s;
  }
  return {};
}

class DesktopPermissions final : public AppPermissionPlatform {
 public:
  QCoro::Task<AppPermissionStatus> status(AppPermission /*permission*/) override {
    co_return AppPermissionStatus::denied;
  }
  QCoro::Task<AppPermissionStatus> request(AppPermission permission) override {
    VnLogger::info(u"[app_permission] [request] no permission dialog on this platform: "_s + permissionName(permission));
    co_return AppPermissionStatus::denied;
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
