#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// The native side of the "shell_helper" and "vnMethodChannel" channels and of the event channel
// "shell_helper/wallpaper_changes" on this platform, installed in the process that calls them.
//
// What the methods do here:
// - "appMutex": an exclusive lock file named after the mutex in the 0700 runtime folder (see
//   AppMutexLock); "release" false answers true while another live process holds it.
// - "startFastCodeControl", "startLogin", "showAlreadyWindows", "taskbarSeamlessClick" and
//   "addQuickStartSeamless" with "isExist" true are handed to the holder of the mutex (this process
//   when it holds it), which raises "onFastCodeControl" (com.pexa/fastcode_channel), "onWebLogin"
//   (com.pexa/web_login_channel), its windows, "onQuitSeamless"/"onCloseSeamless" and
//   "onQuickStartSeamless" (com.pexa/seamless_taskbar_channel). False when nobody holds it.
// - "runAsAdmin" starts the service program detached and without elevation,
//   "shellExecuteProcess" the given program; the arguments text is split, never given to a shell.
// - "createShortcut" writes a desktop entry; "getMonitorInfo", "getIEProxyInfo",
//   "getPackageInfo", "openUrl", "quitMsgLoop", "startPexaUIShell" and "moveCloudCache" act on
//   the system; "checkSign" verifies "<file>.sig", an Ed25519 signature under the installation's
//   key ([shell_helper] sign_public_key; without it nothing passes).
// - "uacCheck" answers true, "isPexaUIShell" false, every other known method its default (false or
//   nothing); a method it does not know is not implemented. Every "vnMethodChannel" method answers
//   its default; the messenger app's sign-in result is raised on request (raiseWechatLoginResult).
// Every call and every hand-over the holder raised is told to the "shell_helper" native tap, which
// may also answer a call in the method's place; the product attaches none (the test parts in
// shell_helper_standin.h do).
namespace vn::plugins::shell_helper {

inline constexpr char16_t kShellHelperChannel[] = u"shell_helper";
inline constexpr char16_t kVnMethodChannel[] = u"vnMethodChannel";
inline constexpr char16_t kWallpaperChannel[] = u"shell_helper/wallpaper_changes";

// Sets the handlers (on the calling thread, which needs an event loop).
void install();
// Removes the handlers and releases a mutex this process holds.
void uninstall();

// The messenger app's end of its sign-in: calls "wechatLoginResult" {"code"} on the app's end of
// "vnMethodChannel" (logged as a raise).
void raiseWechatLoginResult(const QString& code);
// Sends one event to the wallpaper listener; false when none listens.
bool raiseWallpaperChange();
// Where the holder raises its hand-overs on the app's end of the runner's channels: the runner's
// side when it is installed (it tells its tap), else straight on the channel. An empty function
// puts the direct raise back.
using HandOverRaiser = std::function<QCoro::Task<QString>(QString channel, QString method, QVariant arguments)>;
void setHandOverRaiser(HandOverRaiser raiser);
// What "showAlreadyWindows" does in the holder; by default it shows and raises the process's
// top-level windows.
void setWindowRaiser(std::function<void()> raiser);

}  // namespace vn::plugins::shell_helper
