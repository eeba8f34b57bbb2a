#pragma once

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "multi_window.h"

class QWidget;
class RemoteDesktopVM;

// The calls the remote-desktop view model makes into other subsystems: the engine's window and
// screens, the main window's stores, analytics, and the session's menus and plug-ins. One object
// per engine; tests replace it. The defaults reach the real owners; where an owner has not been
// built the default is a placeholder of the pending list.
class RemoteDesktopVMServices {
 public:
  virtual ~RemoteDesktopVMServices() = default;

  static RemoteDesktopVMServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<RemoteDesktopVMServices> services);

  // The engine's window and its screens. Metrics are {"deviceWidth", "deviceHeight"} in physical
  // pixels of the monitor `choice` names; none when there is no such screen.
  virtual QCoro::Task<std::optional<QVariantMap>> fullScreenMetrics(vn::toolkit::MonitorPlacement choice,
                                                                    QWidget* window);
  // The device pixel ratio of the session window; none without a window.
  virtual QCoro::Task<std::optional<double>> windowDevicePixelRatio(QWidget* window);
  virtual QCoro::Task<bool> isWindowFullScreen(QWidget* window);
  // This engine's sub-window id as its start gave it; none in the main window.
  virtual std::optional<QString> subWindowId();
  virtual QCoro::Task<> setWindowTitle(qint64 windowId, QString title);

  virtual void sendDataAnalysisEvent(const QString& clientPage, const QString& action, const QString& value);
  virtual void showToast(QWidget* context, const QString& text);

  // The main window's stores and account facts.
  virtual QCoro::Task<QString> accountName();
  virtual QCoro::Task<bool> isPersonAccount();
  virtual QCoro::Task<QString> currentUserProperty(QString accountName);
  virtual QCoro::Task<bool> updateUserProperty(QString json, QString accountName);
  virtual QCoro::Task<bool> updateDesktopProperty(QString remoteId, QString json);
  // This device's system version; empty when unknown.
  virtual QCoro::Task<QString> deviceVersion();
  // A window message to the main window and its answer (null without one).
  virtual QCoro::Task<QVariant> sendMessageToMain(QString method);
  // Whether the first-session guide is still due.
  virtual QCoro::Task<bool> isFirstRemoteGuideDue();
  // The keep-awake rule: a session window asks the main window, which applies its setting.
  virtual QCoro::Task<> handleNoSleepIfNeeded();
  // The upload-log reporter of `key`: whether one exists, and making and starting one.
  virtual bool hasUploadLogReporter(const QString& key);
  virtual void startUploadLogReporter(const QString& key, const QString& feature, RemoteDesktopVM& viewModel);

  // The session menus and the frame-rate plug-in, whose owners are later subsystems.
  virtual void buildRdMenuList(RemoteDesktopVM& viewModel);
  // The local display's highest refresh rate; none when the plug-in answers nothing.
  virtual QCoro::Task<std::optional<int>> getMaxFps();
  // The menu's full-screen switch.
  virtual QCoro::Task<> setFullScreen(RemoteDesktopVM& viewModel, bool on);
  // One of the menus' setting switches with its value, as the saved settings are pushed.
  virtual void applySwitch(RemoteDesktopVM& viewModel, const QString& name, const QVariant& value);
  // Loads the host's saved properties into the view model's record at start.
  virtual QCoro::Task<> initPropertyData(RemoteDesktopVM& viewModel);
  // The host's menu control: the menu ids its connect answer disables; none without information.
  virtual std::optional<QSet<QString>> parseMenuControl(RemoteDesktopVM& viewModel);
  // Reads the remote's display-setting list again; whether it is no longer empty.
  virtual QCoro::Task<bool> initDisplaySettingList(RemoteDesktopVM& viewModel);
  // Reads the remote's screen count again.
  virtual QCoro::Task<int> initScreenCount(RemoteDesktopVM& viewModel);
  // Saves the per-host properties (and the account's user part when `withUserData`).
  virtual QCoro::Task<> savePropertyData(RemoteDesktopVM& viewModel, bool withUserData);
};
