// The menu's commands, the close button and the orderly exit of the app.
#include "tray_manager_service.h"

#include <qcoro/qcorotimer.h>

#include <chrono>

#include "exception_text.h"
#include "tray_services.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::platform::SystemTray;
using vn::platform::TrayMenuItem;

namespace {

QString trayPage() { return u"托盘"_s; }

// A zero-length timer still resumes from the event loop, so events already waiting get a chance to
// run before the caller goes on.
QCoro::Task<> nextTurn() { co_await QCoro::sleepFor(std::chrono::milliseconds(0)); }

// Awaits one step of the exit; a failing step is logged and the exit goes on, since a half-done
// exit would leave the process running without its window.
QCoro::Task<> step(QCoro::Task<> task, const QString& name) {
  try {
    co_await std::move(task);
  } catch (...) {
    VnLogger::error(u"[tray_manager_service] [exitApp] "_s + name + u" failed: "_s +
                    vn::tool::exceptionText(std::current_exception()));
  }
}

// The counterpart of step() for calls that finish at once: a throw is logged under the given name
// and the caller carries on with its next line.
void plainStep(const std::function<void()>& run, const QString& name) {
  try {
    run();
  } catch (...) {
    VnLogger::error(u"[tray_manager_service] [exitApp] "_s + name + u" failed: "_s +
                    vn::tool::exceptionText(std::current_exception()));
  }
}

}  // namespace

// Dispatches on the item's key; a key that matches no branch is logged and otherwise ignored. Most
// branches record the click themselves, while exit_app leaves that to _on_exit_app, which the
// close button also reaches.
QCoro::Task<> TrayWindowManager::onTrayMenuItemClick(TrayMenuItem item) {
  VnLogger::info(u"item click "_s + item.key);
  TrayServices& services = TrayServices::instance();
  const QString& key = item.key;
  const QString page = trayPage();
  if (key == u"unlock"_s) {
    services.showMainWindow();
  } else if (key == u"open_main"_s) {
    services.track(page, u"打开主界面"_s);
    services.showMainWindow();
  } else if (key == u"settings"_s) {
    services.track(page, u"设置"_s);
    services.openSetup(u"general"_s);
    // The navigation callback is optional: without one, openSetup alone selects the page.
    if (_setupNavigation) _setupNavigation(u"general"_s);
    services.showMainWindow();
  } else if (key == u"logs"_s) {
    services.track(page, u"日志"_s);
    services.openLogPath();
  } else if (key == u"controlled_records"_s) {
    services.track(page, u"账号被控记录"_s);
    services.openAccountRcRules();
  } else if (key == u"controlled_host"_s) {
    services.openHistoryRules();
  } else if (key == u"lock"_s) {
    services.track(page, u"锁定迩晴"_s);
    services.lockAppHandler();
    services.showMainWindow();
  } else if (key == u"check_update"_s) {
    services.track(page, u"检测最新版本"_s);
    // With the upgrade entry locked the click is still tracked, but no page opens, no check starts
    // and the window is not brought up.
    if (services.upgradeEntryLocked()) co_return;
    services.openSetup(u"upgrade"_s);
    if (_setupNavigation) _setupNavigation(u"upgrade"_s);
    services.checkAppUpgrade();
    services.showMainWindow();
  } else if (key == u"logout"_s) {
    services.track(page, u"退出登录"_s);
    // Open dialogs are closed before the sign-out question is put, so it does not land on top of
    // them.
    QCoro::Task<> closing = _closeSubDialogIfNeed();
    co_await std::move(closing);
    services.showMainWindow();
    services.exitAccount([this](bool option) { _signOutContinuation(option); });
  } else if (key == u"exit_app"_s) {
    QCoro::Task<> closing = _closeSubDialogIfNeed();
    co_await std::move(closing);
    _on_exit_app();
  } else if (key == u"quit_super_desktop"_s) {
    services.track(u"桌面任务栏"_s, u"超级桌面_关闭全部应用"_s);
    QCoro::Task<> quitting = services.quitSeamlessSessions();
    co_await std::move(quitting);
  }
}

// The dialog's callback cannot await, so the coroutine is started detached, with a name to
// identify it.
void TrayWindowManager::_signOutContinuation(bool option) { _detach(_runSignOut(option), u"logout"_s); }

// Both answers end in a sign-out and differ only in what is cleared first: true awaits
// clearAccountControlInfo, false calls clearQuickDesktop. The requests are published only after
// that.
QCoro::Task<> TrayWindowManager::_runSignOut(bool option) {
  TrayServices& services = TrayServices::instance();
  if (option) {
    QCoro::Task<> clearing = services.clearAccountControlInfo();
    co_await std::move(clearing);
  } else {
    services.clearQuickDesktop();
  }
  services.publishSignOutRequests();
  // Both flags drop before the menu is rebuilt, so the rebuild runs in the signed-out state.
  _isLoggedIn = false;
  _keepWindowOnControl = false;
  QCoro::Task<> building = _updateTrayMenu();
  co_await std::move(building);
}

// A failure while popping pages is logged and not passed on, so the guards are cleared either way
// and the caller's sign-out or exit still follows.
QCoro::Task<> TrayWindowManager::_closeSubDialogIfNeed() {
  TrayServices& services = TrayServices::instance();
  try {
    QCoro::Task<> popping = services.popToFirstPages();
    co_await std::move(popping);
  } catch (...) {
    VnLogger::error(u"[tray_manager_service] [_closeSubDialogIfNeed] "_s +
                    vn::tool::exceptionText(std::current_exception()));
  }
  services.clearDialogGuards();
}

// In the remote plugin the close ends here: it is either reported to the USB/IP side or destroys
// the window, and neither the app lock nor the tray is consulted. In the main app the lock is
// applied before the window is hidden, so it is already closed over the window when that is shown
// again.
void TrayWindowManager::onWindowClose() {
  TrayServices& services = TrayServices::instance();
  if (services.isRemotePlugin()) {
    if (services.usbipConnected()) {
      services.notifyUsbipWindowCloseFromTray();
    } else {
      services.destroyMainWindow();
    }
    return;
  }
  services.checkAppLockNow();
  if (_rcLock()) lockNowSuccess();
  if (SystemTray::instance().isAvailable()) {
    services.hideMainWindow();
  } else {
    // Without a notification area there is nothing to come back from: the close is an exit.
    _on_exit_app();
  }
}

// A controller's session starting is not the user closing the window: the lock still closes over
// the window as on a close, but without a notification area to come back from the window only
// minimises, and no exit question is ever asked.
void TrayWindowManager::_hideForControl() {
  TrayServices& services = TrayServices::instance();
  services.checkAppLockNow();
  if (_rcLock()) lockNowSuccess();
  if (SystemTray::instance().isAvailable()) {
    services.hideMainWindow();
  } else {
    services.minimizeMainWindow();
  }
}

// Only asks; nothing is shut down until the dialog calls back with its answer. The window is shown
// first so the question has something visible to appear over.
void TrayWindowManager::_on_exit_app() {
  TrayServices& services = TrayServices::instance();
  services.track(trayPage(), u"退出"_s);
  services.showMainWindow();
  services.showExitDialog(_isLoggedIn, [this](bool cancelAutoLogin) {
    _detach(_exitContinuation(cancelAutoLogin), u"_on_exit_app"_s);
  });
}

// With false, only the service is set off before exitApp runs. With true, automatic sign-in is
// turned off and the initial navigation type deleted as well, and a signed-in user also has the
// lock password cleared and the account logged out, in that order, while the RPC clients that
// exitApp stops are still up.
QCoro::Task<> TrayWindowManager::_exitContinuation(bool cancelAutoLogin) {
  VnLogger::info(u"tray manager service exit app "_s + (cancelAutoLogin ? u"true"_s : u"false"_s));
  TrayServices& services = TrayServices::instance();
  services.setServiceOff();
  if (cancelAutoLogin) {
    QCoro::Task<> autoLogin = services.setAutoLoginOff();
    co_await std::move(autoLogin);
    if (_isLoggedIn) {
      QCoro::Task<> lockPassword = services.clearLockPassword();
      co_await std::move(lockPassword);
      QCoro::Task<> logout = services.exitAppLogoutAccount();
      co_await std::move(logout);
    }
    QCoro::Task<> navigation = services.deleteInitialNavigationType();
    co_await std::move(navigation);
  }
  QCoro::Task<> exiting = exitApp();
  co_await std::move(exiting);
}

// Does nothing when no service is connected. It is a coroutine only so that exitApp can pass it to
// step() like the other stops.
QCoro::Task<> TrayWindowManager::_stopService() {
  TrayServices& services = TrayServices::instance();
  if (services.isServiceConnected()) services.stopService();
  co_return;
}

QCoro::Task<> TrayWindowManager::_stopRpcClient() {
  // Each stop is its own turn of the loop, so a stop that posts work sees it run before the next.
  TrayServices& services = TrayServices::instance();
  // The order matters: both clients are stopped before the library they belong to is
  // uninitialised.
  const std::function<void()> stops[] = {[&services] { services.uninitMainRpcClient(); },
                                         [&services] { services.uninitHelperRpcClient(); },
                                         [&services] { services.unInitRpcClientLibrary(); }};
  for (const std::function<void()>& stop : stops) {
    QCoro::Task<> turn = nextTurn();
    co_await std::move(turn);
    // Each stop is guarded on its own, so a throw from the main client's stop does not skip the
    // helper's or the library's.
    plainStep(stop, u"_stopRpcClient"_s);
  }
}

// Takes the app down in a fixed order: sub-windows and plugin connections first, then the service
// and RPC clients, then the tray, and last the main window, the stores and the process. Each
// awaited part goes through step(), so one failure does not stop the rest. keepService leaves out
// only the service stop.
QCoro::Task<> TrayWindowManager::exitApp(bool keepService) {
  // The flag is not reset in this function, so a second request, for example another exit click
  // while the first is still awaiting, returns here and the teardown runs once.
  if (_exiting) {
    VnLogger::info(u"[tray_manager_service] [exitApp] already exiting, request ignored"_s);
    co_return;
  }
  _exiting = true;
  TrayServices& services = TrayServices::instance();
  co_await step(services.stopNabbit(), u"stopNabbit"_s);
  co_await step(services.closePreCreateDesktopSubWindow(), u"closePreCreateDesktopSubWindow"_s);
  // A copy is walked because closing a window may change the registry while this loop is
  // suspended.
  const QList<TrayServices::SubWindowEntry> registry = services.subWindowRegistry();
  for (const TrayServices::SubWindowEntry& entry : registry) {
    if (entry.rootType == u"remote"_s) continue;
    bool ok = false;
    // An id that is not a number is sent as 0: "12" closes window 12, while "abc" becomes "0".
    const qint64 id = entry.windowId.toLongLong(&ok);
    co_await step(services.closeWindow(QString::number(ok ? id : 0)), u"closeWindow"_s);
  }
  co_await step(services.disconnectAndClosePluginConnect(), u"disconnectAndClosePluginConnect"_s);
  if (!keepService) co_await step(_stopService(), u"_stopService"_s);
  plainStep([&services] { services.clearSeamlessMark(); }, u"clearSeamlessMark"_s);
  co_await step(_stopRpcClient(), u"_stopRpcClient"_s);
  co_await step(services.releaseAppMutex(), u"releaseAppMutex"_s);
  plainStep([&services] { services.setFileDragEnabled(false); }, u"setFileDragEnabled"_s);
  // No click or state change is acted upon from here on.
  SystemTray::instance().removeListener(this);
  co_await step(SystemTray::instance().destroy(), u"destroyTray"_s);
  co_await step(services.sendAppWindowExit(), u"sendAppWindowExit"_s);
  plainStep([&services] { services.removeMainWindowFromMap(); }, u"removeMainWindowFromMap"_s);
  services.hideMainWindow();
  // Close prevention has to be lifted before closeMainWindow below, or it could hold that close
  // back.
  co_await step(services.setPreventClose(false, {}), u"setPreventClose"_s);
  plainStep([&services] { services.closeMainWindow(); }, u"closeMainWindow"_s);
  // Left until the end because every step above may still need to log a failure; only the quit
  // follows.
  plainStep([&services] { services.closeStoresAndLog(); }, u"closeStoresAndLog"_s);
  services.quitApplication();
}
