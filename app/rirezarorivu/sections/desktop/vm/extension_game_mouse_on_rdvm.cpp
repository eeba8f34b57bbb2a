// The game mouse of a remote-desktop view: games and 3D programs on the remote side lock their
// cursor; this side then confines the local pointer to the window and sends the window's raw
// movement as relative motion, until the remote unlocks, the pointer leaves or the tab hides.

#include <QtCore/QCborMap>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <cmath>

#include "app_sub_windows_listener_manager.h"
#include "app_localizations.h"
#include "input_capture.h"
#include "l10n.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "multi_window.h"
#include "vn_plugin_mgr.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "tab_visibility_notifier.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// One window operation of the game mouse; a window host that is missing or fails costs only a line.
QCoro::Task<> gameMouseWindowOperation(qint64 windowId, QString operation, QCborMap arguments) {
  // Callers drop the returned task and QCoro runs it on regardless, so the parameters are taken by
  // value: the coroutine keeps its own copies across the wait.
  vn::toolkit::MultiWindow* windows = vn::toolkit::MultiWindow::instance();
  if (windows == nullptr || windowId <= 0) co_return;
  try {
    QCoro::Task<QCborValue> running = windows->windowOperation(windowId, operation, arguments);
    co_await std::move(running);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[remote_desktop_vm_game_mouse] ["_s + operation + u"] window interface: "_s +
                      QString::fromUtf8(error.what()));
  }
}

// Answers true even when the view is gone or disposed; the movement is then simply dropped.
QCoro::Task<QCborValue> gameMouseRawInput(std::weak_ptr<RemoteDesktopVM> weak, QCborMap payload) {
  const auto self = weak.lock();
  if (self && !self->isDisposed) self->_runMethodMouseRawInputEvents(payload.toVariantMap());
  co_return QCborValue(true);
}

}  // namespace

QCoro::Task<> RemoteDesktopVM::setGameMouse(QPointer<QWidget> toastContext, bool on) {
  // Holds the view model alive across the wait for the save, during which its other owners may let
  // go of it.
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  if (isRemoteMouse() || propertyData.isImmerseMode) {
    if (toastContext) services.showToast(toastContext, l10n().gameMouseControlledConflict());
    co_return;
  }
  if (toastContext) services.showToast(toastContext, on ? l10n().openGameTips() : l10n().closeGameTips());
  if (on) {
    _startInputCapture();
  } else {
    // The flag is cleared and the release sent without asking whether a lock is held, so switching
    // off also works when none is. With no lock point reported yet, the release carries 0,0.
    isGameMouseLocked = false;
    const Point point = cursorLockPoint.value_or(Point{});
    _setGameMouseLockCursor(true, true, point.x, point.y);
    buildRdMenuList();
  }
  if (const auto connector = _interface()) connector->_setGameMouse(on);
  propertyData.currentGameMouse = on;
  QCoro::Task<> saving = _savePropertyData();
  co_await std::move(saving);
  // The view may have been disposed while the save was pending, so nothing after the wait may
  // touch it before this check.
  if (self->isDisposed) co_return;
  buildRdMenuList();
  _notifyListeners();
}

// Brings the local lock in line with the last remote report, the tab's visibility and the
// pointer's place. True means the pointer is locked here; every other state gives false.
bool RemoteDesktopVM::checkIs3dMouseEnvironment() {
  if (VNPluginMgr::share().state(pluginType, remoteId) != PluginState::success) {
    releaseGameMouseLockIfNeeded();
    return false;
  }
  if (!propertyData.currentGameMouse) return false;
  const bool inside = _tabVisibilityNotifier && _tabVisibilityNotifier->isVisible() && isMouseInside;
  if (isCursorLocked && inside) {
    if (!cursorLockPoint) return false;
    // Only the step from unlocked to locked reaches the window; later checks in the same state
    // send nothing and just answer true.
    if (!isGameMouseLocked) _setGameMouseLockCursor(false, false, cursorLockPoint->x, cursorLockPoint->y);
    isGameMouseLocked = true;
    return true;
  }
  if (inside) {
    if (cursorLockPoint) {
      if (isGameMouseLocked) {
        // If the remote reports locked and then unlocked, this sends a release with cursorChange
        // true. The mark is cleared below, so one report counts as a change once.
        _setGameMouseLockCursor(cursorLockChanged, true, cursorLockPoint->x, cursorLockPoint->y);
      }
      cursorLockChanged = false;
    }
    isGameMouseLocked = false;
  }
  // With the pointer outside or the tab hidden, isGameMouseLocked keeps its value, so
  // releaseGameMouseLockIfNeeded can still see a lock to undo.
  return false;
}

// A second call does nothing, as the first clears the flag. isCursorLocked stays as the remote
// reported it, so the next check with the pointer inside locks again.
void RemoteDesktopVM::releaseGameMouseLockIfNeeded() {
  if (!propertyData.currentGameMouse || !isGameMouseLocked) return;
  isGameMouseLocked = false;
  const Point point = cursorLockPoint.value_or(Point{});
  _setGameMouseLockCursor(true, true, point.x, point.y);
}

void RemoteDesktopVM::_setGameMouseLockCursor(bool cursorChange, bool release, int x, int y) {
  const double ratio = context ? context->devicePixelRatioF() : 1.0;
  QCborMap arguments;
  const qint64 windowId = _windowIdNumber();
  arguments.insert(u"windowId"_s, windowId);
  arguments.insert(u"x"_s, x);
  arguments.insert(u"y"_s, y);
  arguments.insert(u"release"_s, release);
  arguments.insert(u"cursorChange"_s, cursorChange);
  // The title bar height is scaled to device pixels, for example 30 at a ratio of 1.5 gives 45,
  // while x and y go out as they came.
  arguments.insert(u"titleBarHeight"_s, qint64(std::llround(_getBodyTitleBarHeight() * ratio)));
  arguments.insert(u"imageWidth"_s, qint64(remoteImageWidth));
  arguments.insert(u"imageHeight"_s, qint64(remoteImageHeight));
  QCoro::Task<> locking = gameMouseWindowOperation(windowId, u"lockCursor"_s, arguments);
}

void RemoteDesktopVM::_startInputCapture() {
  const qint64 windowId = _windowIdNumber();
  QCoro::Task<> starting =
      gameMouseWindowOperation(windowId, u"startInputCapture"_s, QCborMap{{u"windowId"_s, windowId}});
}

void RemoteDesktopVM::_listenRawMouseInput() {
  // The window's capture reports to this engine; the newest visible tab takes the movement.
  vn::toolkit::InputCapture::setMotionReporter([](int dx, int dy) {
    QCoro::Task<QCborValue> posting = AppSubWindowsListenerManager::share().dispatchMessage(
        u"onRwaInputMousePos"_s, QCborMap{{u"dx"_s, dx}, {u"dy"_s, dy}}, notConfigTarget());
  });
  AppSubWindowsListenerManager& table = AppSubWindowsListenerManager::share();
  // Removing the old listener first leaves one receiver per method name, the view that registered
  // last. The weak pointer keeps the listener table from holding a closed view alive.
  table.removeMethodListener(u"onRwaInputMousePos"_s);
  std::weak_ptr<RemoteDesktopVM> weak = shared_from_this();
  table.addMethodListener(u"onRwaInputMousePos"_s,
                          [weak](QCborMap payload) { return gameMouseRawInput(weak, std::move(payload)); });
}

void RemoteDesktopVM::onCursorLockChange(bool locked, const Point& point) {
  cursorLockPoint = point;
  // Compared before isCursorLocked is overwritten; the other way round the change would always
  // read false. Both values and the point must be set before the check below, which reads all
  // three.
  cursorLockChanged = locked != isCursorLocked;
  isCursorLocked = locked;
  checkIs3dMouseEnvironment();
  VnLogger::debug(u"onCursorLockChange locked: "_s + (locked ? u"true"_s : u"false"_s) + u", pt: "_s +
                  point.toString());
}

// Only logs; the lock state follows onCursorLockChange alone.
void RemoteDesktopVM::onInputCursorChange(int status, const Point& point) {
  VnLogger::debug(u"onInputCursorChange status: "_s + QString::number(status) + u", pt: "_s + point.toString());
}
