#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>

class QWidget;

// The platform permissions the app may ask for.
enum class AppPermission { camera, microphone, location, bluetooth, notification };
// notSupported: this machine has no such device or service, so there is nothing to grant.
enum class AppPermissionStatus { denied, granted, restricted, limited, permanentlyDenied, provisional, notSupported };

// How the platform's permissions are reached: the status of one, a request for one, and the app's
// page in the system settings. A status query may throw; the page keeps that line as it was.
class AppPermissionPlatform {
 public:
  virtual ~AppPermissionPlatform() = default;

  virtual QCoro::Task<AppPermissionStatus> status(AppPermission permission) = 0;
  virtual QCoro::Task<AppPermissionStatus> request(AppPermission permission) = 0;
  virtual QCoro::Task<> openAppSettings() = 0;

  // The installed platform. The desktop default keeps no per-app permissions: a status is granted
  // where the machine has the device or service and notSupported where it does not; a request
  // answers the same without a dialog, and there is no per-app settings page to open.
  static AppPermissionPlatform& current();
  static void install(std::shared_ptr<AppPermissionPlatform> platform);
};

// One line of the system-permission page.
struct AppPermissionModel {
  QString title;
  QString description;
  AppPermission permission = AppPermission::camera;
  AppPermissionStatus status = AppPermissionStatus::denied;
};

class AppPermissionViewModel final {
 public:
  AppPermissionViewModel() = delete;

  // A new list of the five lines, texts in the language of `context`, each "denied".
  static QList<AppPermissionModel> getPermissionList(QWidget* context);
  // The navigation bar's button style follows the theme on handsets; nothing to do here.
  static QCoro::Task<> setDecorButtonStyle(bool isDark);

  // extension_notification_on_app_permission_view_model.cpp: the notification permission on the
  // app's own channel ("vnMethodChannel"); anything but an answer true is denied (or false).
  static QCoro::Task<AppPermissionStatus> getNotificationStatus();
  static QCoro::Task<AppPermissionStatus> requestEnableNotification();
  // Opens the system's notification settings of the app.
  static QCoro::Task<bool> openNotificationSettings();
};
