#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "debounce.h"
#include "tray/system_tray.h"

class AppLocalizations;
class ExceptionEvent;

// The main window's notification-area icon: its picture from the lock, network and control
// state, its menu from the sign-in and lock state, the menu's commands, the close button that
// hides the window instead, and the orderly exit of the whole app. Only the main window engine
// initialises it; everything it reaches goes through TrayServices and vn::platform::SystemTray.
//
// State: the icon and menu follow every change of sign-in, lock, network and control state from
// init() on; dispose() detaches the listeners without ending the process; exitApp() ends it.
class TrayWindowManager final : public vn::platform::TrayListener {
 public:
  static constexpr int kLoginKeepWindowMs = 10000;

  static TrayWindowManager& instance();
  // A fresh manager for a test (listeners registered by the old one are removed first).
  static void resetForTest();

  QCoro::Task<> init();
  QCoro::Task<> dispose();

  QCoro::Task<> updateState(bool isLoggedIn);
  // The menu in the texts of a language that is not current yet (a language change).
  void updateTrayMeny(const AppLocalizations& appLocalizations);
  void setConnectStart(bool hideWindow, int count);
  void setConnectStop();
  void updateExceptionEvent(const ExceptionEvent& event);
  void lockNowSuccess();
  void unLockNowSuccess();
  void setIsUnLockNowSuccess() { _isUnlocked = true; }
  bool isLock() const;
  void trayMenuAddSeamless();
  QCoro::Task<> trayMenuDelSeamless();
  void setShowSeamlessEntry(bool show) { _showSeamlessEntry = show; }
  QCoro::Task<> setIcon(QString path);
  void onWindowClose();
  QCoro::Task<> onTrayMenuItemClick(vn::platform::TrayMenuItem item);
  QCoro::Task<> exitApp(bool keepService = false);

  // The settings window's navigation: opens a settings page by name ("general", "upgrade").
  void setSetupNavigation(std::function<void(const QString& page)> handler) { _setupNavigation = std::move(handler); }

  // Service-link messages and link state (forwarded by the listeners init registers).
  void callbackVNRPCMsgNotify(int id, const QVariantList& message);
  void callbackVNRPCStateNotify(int state);
  void callbackVNRcConfigLockChange();

  bool isLoggedIn() const { return _isLoggedIn; }
  bool keepWindowOnControl() const { return _keepWindowOnControl; }
  int controlCount() const { return _controlCount; }
  bool networkException() const { return _networkException; }
  bool showSeamlessEntry() const { return _showSeamlessEntry; }
  std::optional<int> lastRpcState() const { return _lastRpcState; }
  QString currentStatIcon();

  // vn::platform::TrayListener
  void onTrayIconMouse(vn::platform::TrayMouseEvent event) override;
  void onTrayMenuItemSelected(const vn::platform::TrayMenuItem& item) override;

  ~TrayWindowManager() override;

 private:
  class Listeners;

  TrayWindowManager();
  QString _getCurrentStatIcon();
  QCoro::Task<> _updateTrayMenu(const AppLocalizations* texts = nullptr, bool isUpdateSeamless = false);
  QList<vn::platform::TrayMenuItem> _menuItems(const AppLocalizations& texts, bool isUpdateSeamless) const;
  void _refreshIcon();
  void _setToolTip(const AppLocalizations& texts);
  QCoro::Task<> _closeSubDialogIfNeed();
  void _on_exit_app();
  // Puts the main window out of the controller's picture; never an exit.
  void _hideForControl();
  QCoro::Task<> _exitContinuation(bool cancelAutoLogin);
  QCoro::Task<> _stopService();
  QCoro::Task<> _stopRpcClient();
  void _signOutContinuation(bool option);
  QCoro::Task<> _runSignOut(bool option);
  bool _rcLock() const;
  // Runs a step without waiting; its failure is logged under `label`.
  static void _detach(QCoro::Task<> task, QString label);

  bool _isLoggedIn = false;
  bool _keepWindowOnControl = false;
  Debounce _loginDebounce{kLoginKeepWindowMs};
  std::optional<int> _lastRpcState;
  std::function<void(const QString& page)> _setupNavigation;
  bool _isUnlocked = false;
  int _controlCount = 0;
  bool _networkException = false;
  bool _showSeamlessEntry = false;
  std::shared_ptr<Listeners> _listeners;
  bool _initialised = false;
  // Set by the first exitApp: the session end, the signal handler and the menu can each ask for
  // the exit, and running the sequence twice would stop the service and close windows twice.
  bool _exiting = false;
};
