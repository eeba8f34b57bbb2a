#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <utility>

class IVNRPCMsgListener;
class IVNRPCStateListener;
class IVNRcConfigListener;
class QWidget;

// What the tray uses around it: the main window, the settings, the service link, the screens its
// commands open and every step of the exit. One object per engine; the defaults reach the landed
// managers, and steps whose owners are not in the program log that they are not available and do
// nothing. The program's start-up installs the steps that live beside main() (the app mutex, file
// dropping, the stores and the log file); tests install a recorder.
class TrayServices {
 public:
  // A registered sub-window: its id and root type, in registry order.
  struct SubWindowEntry {
    QString windowId;
    QString rootType;
  };

  virtual ~TrayServices() = default;

  static TrayServices& instance();
  // nullptr puts the defaults back.
  static void install(std::shared_ptr<TrayServices> services);

  // --- The main window ---
  virtual QWidget* rootContext();
  virtual void showMainWindow();
  virtual void hideMainWindow();
  // Minimised, not hidden: the task bar still holds it for the user to bring back.
  virtual void minimizeMainWindow();
  // While on, a close of the main window (its button or the window manager's) runs `onClose`
  // instead of closing it.
  virtual QCoro::Task<> setPreventClose(bool on, std::function<void()> onClose);
  virtual void closeMainWindow();
  virtual void destroyMainWindow();

  // --- State the tray reads ---
  // The app-lock setting; false when unset.
  virtual bool rcConfigLock();
  virtual bool isRemotePlugin();
  virtual void track(const QString& page, const QString& action);
  virtual void addListeners(std::shared_ptr<IVNRPCMsgListener> message, std::shared_ptr<IVNRPCStateListener> state,
                            std::shared_ptr<IVNRcConfigListener> config);
  virtual void removeListeners(const IVNRPCMsgListener* message, const IVNRPCStateListener* state,
                               const IVNRcConfigListener* config);

  // --- Menu commands ---
  // The settings destination with the about page hidden, then the settings page `page`
  // ("general", "upgrade") when the settings navigation is registered.
  virtual void openSetup(const QString& page);
  virtual void openLogPath();
  virtual void openAccountRcRules();
  virtual void openHistoryRules();
  virtual void lockAppHandler();
  // A check, an upgrade or an update dialog is under way.
  virtual bool upgradeEntryLocked();
  virtual void checkAppUpgrade();
  // Pops the app router and the root navigator to their first pages.
  virtual QCoro::Task<> popToFirstPages();
  virtual void clearDialogGuards();
  // The sign-out confirmation; `confirmed` gets the dialog's option.
  virtual void exitAccount(std::function<void(bool option)> confirmed);
  virtual QCoro::Task<> clearAccountControlInfo();
  virtual void clearQuickDesktop();
  virtual void publishSignOutRequests();
  virtual QCoro::Task<> quitSeamlessSessions();

  // --- App lock ---
  virtual void checkAppLockNow();
  virtual void saveAdInfoDisplayed();
  virtual void restoreSavedAdInfo();

  // --- USB-over-IP helper mode ---
  virtual bool usbipConnected();
  virtual void notifyUsbipWindowCloseFromTray();

  // --- Exit ---
  // The exit confirmation; `confirmed` gets whether automatic sign-in is to be cancelled.
  virtual void showExitDialog(bool isLoggedIn, std::function<void(bool cancelAutoLogin)> confirmed);
  virtual void setServiceOff();
  virtual QCoro::Task<> setAutoLoginOff();
  virtual QCoro::Task<> clearLockPassword();
  virtual QCoro::Task<> exitAppLogoutAccount();
  virtual QCoro::Task<> deleteInitialNavigationType();
  virtual QCoro::Task<> stopNabbit();
  virtual QCoro::Task<> closePreCreateDesktopSubWindow();
  virtual QList<SubWindowEntry> subWindowRegistry();
  virtual QCoro::Task<> closeWindow(QString windowId);
  virtual QCoro::Task<> disconnectAndClosePluginConnect();
  virtual bool isServiceConnected();
  virtual void stopService();
  virtual void clearSeamlessMark();
  virtual void uninitMainRpcClient();
  virtual void uninitHelperRpcClient();
  virtual void unInitRpcClientLibrary();
  virtual QCoro::Task<> releaseAppMutex();
  virtual void setFileDragEnabled(bool enabled);
  virtual QCoro::Task<> sendAppWindowExit();
  virtual void removeMainWindowFromMap();
  // The key-value boxes, then the log file last.
  virtual void closeStoresAndLog();
  virtual void quitApplication();
};
