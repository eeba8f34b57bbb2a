#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QJsonObject>
#include <QtCore/QRectF>
#include <QtCore/QSet>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "change_control_invite_result.h"
#include "multi_window.h"
#include "plugin_type.h"
#include "remote_desktop_vm_menu_list_control.h"
#include "ub_root_type.h"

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
  // The session's toast at the centre of `context`, `width` wide.
  virtual void showSessionToast(QWidget* context, const QString& text, int width);
  // The session's toast dialog: the text and one button, which calls `onButton`; its owner is
  // the recording and reports concern of the menus.
  virtual void openToastDialog(QWidget* context, const QString& text, const QString& buttonText,
                               std::function<void()> onButton);
  // Opens a page in the system's browser.
  virtual void openUrl(const QString& url);
  // The centred toast of one line: `text`, a blank and the link `linkText` (#3773F5, hand
  // cursor), at most `maxWidth` wide; a tap on the link calls `onLink` and closes the toast.
  virtual void showLinkToast(QWidget* context, const QString& text, const QString& linkText, double maxWidth,
                             std::function<void()> onLink);
  // Opens a folder in the system's file browser through the native shell.
  virtual void openFolder(const QString& path);
  // The main window's screenshot and recording folder (empty when none is set) and its per-host
  // cloud-recording remember switch.
  virtual QCoro::Task<QString> screenVideoPath();
  virtual QCoro::Task<> setCloudRecordRememberSwitch(QString remoteId, bool on);
  // Writes hardware decoding ("1" or "0") into the local service's configuration; false when
  // the service did not keep it.
  virtual QCoro::Task<bool> setConfigToService(QString value);
  // The bottom toast that sends the user to the folder settings: 288 wide for 5 s, the tips and a
  // "Go to Settings" link, which calls `onGoToSettings` and closes the toast.
  virtual void showFolderShareTips(QWidget* context, std::function<void()> onGoToSettings);
  // The peer is in a call: "Voice chat request" with "OK" and "Retry"; true when the user chose
  // to retry, false when the dialog was closed otherwise.
  virtual QCoro::Task<bool> showAudioBusyDialog(QWidget* context);
  // The visit code kept for a partner ID.
  virtual QCoro::Task<QString> getVisitCode(QString fastCode);

  // The main window's stores and account facts.
  virtual QCoro::Task<QString> accountName();
  virtual QCoro::Task<bool> isPersonAccount();
  virtual QCoro::Task<QString> currentUserProperty(QString accountName);
  virtual QCoro::Task<bool> updateUserProperty(QString json, QString accountName);
  virtual QCoro::Task<bool> updateDesktopProperty(QString remoteId, QString json);
  virtual QCoro::Task<QString> currentDesktopProperty(QString remoteId);
  // The main window's remote-control settings.
  virtual QCoro::Task<bool> isRemoteSettingRecovery();
  virtual QCoro::Task<bool> isRemoteControlSettingFullScreen();
  virtual QCoro::Task<bool> getRemoteControlSettingCloseConfirm();
  virtual QCoro::Task<> setRemoteControlSettingCloseConfirm(bool isCloseConfirm);
  virtual QCoro::Task<bool> getCloudRecordRememberSwitch(QString remoteId);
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
  // Fills the view model's property record at start: the preset template (none for a session
  // without one or a harmony host), the core's capabilities and the stored texts.
  virtual QCoro::Task<> initPropertyData(RemoteDesktopVM& viewModel);
  // The host's menu control as its connect answer gives it; none without one.
  virtual std::optional<MenuControlInfo> parseMenuControl(RemoteDesktopVM& viewModel);
  // Reads the remote's display-setting list again; whether it is no longer empty.
  virtual QCoro::Task<bool> initDisplaySettingList(RemoteDesktopVM& viewModel);
  // Reads the remote's screens, count and index again (and the codec and HDR capabilities).
  virtual QCoro::Task<int> initScreenCount(RemoteDesktopVM& viewModel);
  // Saves the per-host properties (and the account's user part when `withUserData`).
  virtual QCoro::Task<> savePropertyData(RemoteDesktopVM& viewModel, bool withUserData);
  // One action or question of the session menus that the core's callbacks and the release use,
  // by name with its arguments ("switchPrivacyScreen" [on], "switchScreen" [index, toast],
  // "isWaitingSwitchChannel" → bool, "closeRecord", "menuQuit", ...); its answer, null for an
  // action.
  virtual QCoro::Task<QVariant> menuAction(RemoteDesktopVM& viewModel, QString name, QVariantList arguments);
  // A window message to another engine's window and its answer (null without one).
  virtual QCoro::Task<QVariant> sendMessageToWindow(QString method, QString windowId, QVariantMap payload);
  // The main window learns that the host's feature disconnected.
  virtual QCoro::Task<> pluginDidDisconnected(QString fastCode, bool isFastCode, PluginType type, QString remoteId);
  // The main window closes the host's other session windows.
  virtual void closeRemoteOtherSubWindow(const QString& remoteId);
  // Stops USB over IP that the session started for the host.
  virtual QCoro::Task<> stopUsbipPlugin(QString remoteId);
  // USB mapping: the native shell's USB/IP server (whether it runs), this device's partner ID and
  // the values of the USB-over-IP hand-over file for the session's host.
  virtual QCoro::Task<bool> startUsbipServer();
  virtual QString localFastCode();
  virtual QCoro::Task<QJsonObject> usbipHandOverValues(RemoteDesktopVM& viewModel);
  // The diagnosis panel: the main window's log-upload address (empty when there is none), the
  // international edition, and the upload of the logs of the last `days` days.
  virtual QCoro::Task<QString> logUploadApi();
  virtual bool isInternational();
  virtual QCoro::Task<> uploadLogs(int days, QCborMap uploadParams);
  // Whether the session window is maximised.
  virtual QCoro::Task<bool> isWindowMaximized(QWidget* window);

  // Automatic unlock. "autoUnlockPassword" {"type", "remoteID", "unlockPassword"} to the main
  // window; its text answer ("" without one).
  virtual QCoro::Task<QString> autoUnlockPassword(QVariantMap payload);
  // Whether the main window remembers the host's password ("HostStoreIsRememberPwd").
  virtual QCoro::Task<bool> isRememberPwd(QString remoteId);
  // The save-password dialog, shown over `context` and not closed by a tap outside.
  struct AutoUnlockDialogRequest {
    QString title;
    QString content;
    bool isFailed = false;
    QString systemPasswordLabel;
    QString systemPassword;
    std::function<void(QString)> onSave;
    // Closed or cancelled without saving.
    std::function<void()> onClose;
    // The window's keyboard hook: false while the dialog is up, true once it is gone.
    std::function<void(bool)> onHook;
  };
  virtual void showAutoUnlockSavePwdAlert(QWidget* context, AutoUnlockDialogRequest request);
  // The lock-screen PIN dialog of a capture box's phone; none when it was cancelled.
  virtual QCoro::Task<std::optional<QString>> showKvmUnlockPhoneDialog(QWidget* context, QString initialText);

  // Control hand-over: the invitation dialog (none when closed or cancelled), the answer's result
  // dialog, the time-out dialog (true for "Retry") and the waiting notice.
  virtual QCoro::Task<std::optional<ChangeControlInviteResult>> showChangeControlRequestDialog(QWidget* context,
                                                                                               QString title);
  virtual void showChangeControlResultDialog(QWidget* context, const QString& title, const QString& content);
  virtual QCoro::Task<bool> showChangeControlTimeoutDialog(QWidget* context);
  virtual QCoro::Task<> showChangeControlWaitingBadge(int clientIdx, int index, QString keyCode, QString peerName,
                                                      QString title);
  virtual QCoro::Task<> closeChangeControlWaitingBadge(QString keyCode);

  // This session window through the window-management interface, by its sub-window id. The
  // frame is {"x", "y", "width", "height"} on the desktop and {"relX", "relY"} relative to its
  // monitor, physical pixels; empty when the window does not answer.
  virtual QCoro::Task<QVariantMap> windowFrame(qint64 windowId);
  // A logical frame on the window's current monitor, with the device pixel ratio.
  virtual QCoro::Task<> setWindowFrame(qint64 windowId, QRectF frame, double ratio);
  // The minimum size in physical pixels.
  virtual QCoro::Task<> setWindowMinSize(qint64 windowId, QSizeF size);
  // Locks (or unlocks) the window's body to width:height above a title bar of that height.
  virtual QCoro::Task<> lockWindowAspectRatio(qint64 windowId, bool enable, int width, int height, int titleBar);
  virtual QCoro::Task<> setWindowDraggable(qint64 windowId, bool on);
  virtual QCoro::Task<> showWindow(qint64 windowId);
  virtual QCoro::Task<> centerWindow(qint64 windowId);

  // Leaving a session (remote_desktop_vm_services_quit.cpp). A window message with its payload
  // to the main window and its answer (null without one).
  virtual QCoro::Task<QVariant> sendPayloadToMain(QString method, QVariantMap payload);
  // Shows the session window restored on its current monitor and gives it the focus.
  virtual QCoro::Task<> restoreWindow(qint64 windowId);
  // Moves the session window out of sight to (-10000, -10000) and hides its native window.
  virtual QCoro::Task<> moveWindowOutOfSight(qint64 windowId);
  // Closes the session's page: a session window's engine closes its window; the main window
  // runs `popPages`.
  virtual QCoro::Task<> closeCurrentSubPluginWindowPage(QString targetId, std::function<void()> popPages);
  // The feature's connection state, and its disconnect (the tab closes, the connector goes).
  virtual PluginState pluginState(PluginType type, const QString& remoteId);
  virtual void disconnectPlugin(PluginType type, const QString& remoteId);

  // Split screen. Opens the split-screen window of `screenIndex` for the session's host with its
  // start data at `frame` (logical pixels); `onCreated` gets the new window's id.
  virtual QCoro::Task<> openSplitScreenWindow(RemoteDesktopVM& viewModel, QVariantMap extraData, QRectF frame,
                                              int screenIndex, std::function<void(QString)> onCreated);
  // The split-screen guide is still due; marking it done.
  virtual QCoro::Task<bool> checkNeedSplitScreenGuide();
  virtual QCoro::Task<> setNeedSplitScreenGuide();
  // The notice windows of the controlled-side family: one created under `keyCode` (not awaited
  // by the callers), and a stacked one dropped from the main window's bottom-right stack.
  virtual QCoro::Task<> createBadgeSubWindow(QString keyCode, UBRootType rootType, QCborMap arguments);
  virtual QCoro::Task<> deleteRightBottomSubWindow(QString keyCode);
  // Closes another engine's window by its id, from this engine.
  virtual QCoro::Task<> closeSubWindow(QString windowId);
};
