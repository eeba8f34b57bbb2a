#pragma once

#include <QtCore/QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

// What the device list's widgets reach beyond the host list view model: analytics, toasts, the
// account's column choice and group-management right, the search panel's open flag and the help
// page. The defaults reach the program's own; tests install a recorder.
class DeviceListServices {
 public:
  virtual ~DeviceListServices() = default;

  // TrackLog.sendDataAnalysisEvent.
  virtual void track(const QString& page, const QString& action, const QString& value = {});
  virtual void toast(QWidget* context, const QString& text);
  // MixinGroupManage.isSupportGroupManage: the signed-in account is a personal one.
  virtual bool isSupportGroupManage();
  // The signed-in account's "hostListColumns".
  virtual QCoro::Task<std::optional<QString>> hostListColumns();
  // Stores at once in the account's in-memory copy; the write to disk is not waited for.
  virtual void setHostListColumns(const QString& text);
  // The search panel is open (the app's SearchHelper flag).
  virtual bool isSearchOpen();
  // The help page on starting remote control, in the external browser.
  virtual void openRemoteControlHelp();

  static DeviceListServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<DeviceListServices> services);
};
