/*
 * Creates sub-windows, records them in the main window's registry and closes them again. Creation
 * looks for a window with the same key code, builds the start arguments, opens the window through
 * the host, applies its geometry and registers it under the id the host returned. Registry changes
 * are direct calls in the main window and messages from a sub-window. Failures during creation and
 * in closeWindow are logged, not thrown, and a failed creation also takes its key code out of the
 * registry.
 */
#include "app_window_create_manager.h"

#include <QtCore/QTimer>

#include "app_main_window_manager.h"
#include "app_sub_window_manger.h"
#include "app_sub_windows_listener_manager.h"
#include "app_window_manager.h"
#include "ordered_json.h"
#include "theme_config.h"
#include "vn_logger.h"
#include "window_management.h"

using namespace Qt::Literals::StringLiterals;
using vn::toolkit::MultiWindow;
using vn::toolkit::WindowController;

namespace {

// Throws instead of returning null, so a missing host ends up in the caller's catch like other
// creation failures.
MultiWindow& host() {
  MultiWindow* instance = MultiWindow::instance();
  if (instance == nullptr) throw vn::toolkit::MultiWindowError(u"no window host"_s);
  return *instance;
}


}  // namespace

QString ownWindowIdText() { return AppSubWindowManger::share().windowId().value_or(u"-1"_s); }

// The explicit -1 is needed because a failed toLongLong returns 0, which would address the main
// window.
qint64 parseWindowId(const QString& text) {
  bool ok = false;
  const qint64 id = text.toLongLong(&ok);
  return ok ? id : -1;
}

AppWindowCreateManager& AppWindowCreateManager::share() {
  static AppWindowCreateManager manager;
  return manager;
}

QString AppWindowCreateManager::currentThemeMode() {
  return PexaThemeModes::modeName(PexaThemeConfig::currentThemeMode());
}

// In the main window the registry is already changed when the call returns; in a sub-window the
// caller has to await the message.
QCoro::Task<> AppWindowCreateManager::registerEntry(QCborMap entry) {
  if (AppWindowManager::share().isSubWindow()) {
    co_await AppWindowManager::share().sendMessageToMain(u"addOrUpdateMainWindowData"_s, entry);
  } else {
    AppMainWindowManager::share().addOrUpdateMainWindowData(entry);
  }
}

// Removes the entry first and then has the registry clear its invalid data, in the same order on
// both paths. The callers swallow its errors, since it runs after a failure that has already been
// logged.
QCoro::Task<> AppWindowCreateManager::forgetKeyCode(QString keyCode) {
  if (AppWindowManager::share().isSubWindow()) {
    co_await AppWindowManager::share().sendMessageToMain(u"removeMainWindowDataByKeyCode"_s,
                                                         cborMap(u"keyCode"_s, keyCode));
    co_await AppWindowManager::share().sendMessageToMain(u"clearMainWindowInvalidData"_s);
  } else {
    AppMainWindowManager::share().removeMainWindowDataByKeyCode(keyCode);
    co_await AppMainWindowManager::share().clearMainWindowInvalidData();
  }
}

QCoro::Task<> AppWindowCreateManager::createOrShowSubWindow(QRectF frame, QString keyCode,
                                                            QString startData, QString rootType,
                                                            std::function<void(QString)> created,
                                                            SubWindowCreateOptions options) {
  // For a key code that is already registered, only that window's outDock is called: the start
  // data, the frame and both callbacks go unused. This happens outside the try, so an error from
  // it reaches the caller.
  if (options.repeatWindowImpByInner) {
    const QCborMap found = findSubWindowByCondition({}, keyCode);
    if (found.value(u"isCreated"_s).toBool()) {
      co_await subWindowOutDock(found.value(u"subWindowId"_s).toString());
      co_return;
    }
  }
  try {
    // The id stays "-1" until the host has returned the real one; the entry is registered only
    // after that.
    AppWindowBaseModel entry(options.subWindowIsMore.value_or(true), rootType, keyCode, u"-1"_s,
                             false);
    const QString themeMode = options.themeMode.isEmpty() ? currentThemeMode() : options.themeMode;
    double ratio = 1.0;
    // Start data goes on in the order the caller wrote it: answers that echo it reproduce it.
    const std::optional<QCborValue> decoded = vn::tool::parseOrderedJson(startData.toUtf8());
    QCborMap arguments;
    // Start data that does not parse, or parses to something other than a map such as a list, is
    // dropped, and the window gets the theme mode alone.
    if (decoded && decoded->isMap()) {
      arguments = decoded->toMap();
      // Replaces a themeMode already present in the start data.
      arguments.insert(u"themeMode"_s, themeMode);
      const QCborValue dpr = arguments.value(u"devicePixelRatio"_s);
      if (!dpr.isUndefined() && !dpr.isNull()) {
        bool ok = false;
        // Both 1.5 and "1.5" give 1.5. The text "abc" gives 0 with ok false, and the check below
        // puts the ratio back to 1.0 so that the failed parse does not reach setFrame as 0. ok is
        // set only on the text path.
        ratio = dpr.isDouble() || dpr.isInteger() ? dpr.toDouble() : windowValueText(dpr).toDouble(&ok);
        if (!(dpr.isDouble() || dpr.isInteger()) && !ok) {
          VnLogger::error(u"[AppWindowCreateManager][createOrShowSubWindow] get devicePixelRatio error"_s);
          ratio = 1.0;
        }
      }
    } else {
      arguments = cborMap(u"themeMode"_s, themeMode);
    }
    MultiWindow& windows = host();
    const qint64 id =
        co_await windows.createWindow(QString::fromUtf8(vn::tool::orderedJson(QCborValue(arguments))));
    WindowController controller(windows, id);
    controller.setFrame(frame, options.monitorShowType, ratio);  // not awaited
    if (options.isFullScreen) {
      const qint64 handle = co_await controller.nativeHandle();
      // Only this request goes to the new window; the engine's own window stays the one its
      // title-bar buttons act on.
      if (handle != 0) co_await vn::toolkit::WindowManagement::instance().setFullScreenOf(handle, true);
      // Follows even when the handle was 0 and the request above was skipped.
      co_await controller.setFullScreen(true, false);
    }
    if (options.isShowAtOnce) controller.show(options.monitorShowType);
    if (options.isShowInCenter) controller.center(options.monitorShowType);
    const QString title = options.title.value_or(QString());
    const QSizeF minSize = options.minSize.value_or(QSizeF(200, 200));
    // Runs on a later turn of the event loop, when this coroutine and its locals may be gone. It
    // therefore captures plain values and looks the host up again instead of using `windows` or
    // `controller`.
    QTimer::singleShot(0, [id, title, minSize] {
      if (MultiWindow* instance = MultiWindow::instance()) {
        WindowController later(*instance, id);
        later.setTitle(title);
        later.setMinSize(minSize.width(), minSize.height());
      }
    });
    entry.windowId = QString::number(id);
    co_await registerEntry(entry.toJsonFullMap());
    // The callbacks come after registration, so the main registry already knows the window when
    // they run. One that throws lands in the catch below, and the key code is then removed again.
    if (created) created(entry.windowId);
    if (options.successTaskFun) options.successTaskFun(entry.windowId, options.taskId.value_or(QString()));
    VnLogger::info(u"[app_window_create_manager][createOrShowSubWindow] create success, windowId:"_s +
                   entry.windowId);
    co_return;
  } catch (...) {
    const QString error = windowErrorText(std::current_exception());
    VnLogger::error(u"[app_window_create_manager][createOrShowSubWindow] create failed:"_s + error);
  }
  // C++ does not allow co_await inside a catch block, so the cleanup stands after it. Success has
  // already returned, so only a failure gets here.
  try {
    co_await forgetKeyCode(keyCode);
  } catch (...) {
  }
}

QCborMap AppWindowCreateManager::findSubWindowByCondition(const Condition& condition,
                                                          const std::optional<QString>& keyCode) {
  const QCborMap notFound{{u"isCreated"_s, false}};
  try {
    AppMainWindowManager& registry = AppMainWindowManager::share();
    // A given key code decides alone and the condition is ignored; without one, the first entry
    // the condition accepts is the answer.
    if (keyCode) {
      const auto entry = registry.entry(*keyCode);
      if (entry && !entry->windowId.isEmpty()) {
        return cborMap(u"isCreated"_s, true, u"subWindowId"_s, entry->windowId);
      }
      return notFound;
    }
    for (const auto& entry : registry.entries()) {
      // Checked inside the loop, so an empty registry gives not found without an error. Otherwise
      // the throw is logged below and the answer is still not found.
      if (!condition) throw std::invalid_argument("no condition given");
      if (condition(entry->keyCode, *entry)) {
        return cborMap(u"isCreated"_s, true, u"subWindowId"_s, entry->windowId, u"keyCode"_s, entry->keyCode);
      }
    }
  } catch (...) {
    VnLogger::error(u"[app_window_create_manager][findSubWindowByCondition] error\uFF1AkeyCode:"_s +
                    keyCode.value_or(QString()) + u" error: "_s +
                    windowErrorText(std::current_exception()));
  }
  return notFound;
}

QCborMap AppWindowCreateManager::mainDataHasSubWindow(const QString& rootType) {
  // Only "remote" is searched for, by key code prefix: an entry "remoteScreen7" matches. Other
  // root types get isCreated false and id "-1".
  if (rootType == u"remote"_s) {
    for (const auto& entry : AppMainWindowManager::share().entries()) {
      if (entry->keyCode.startsWith(u"remoteScreen"_s)) {
        return cborMap(u"isCreated"_s, true, u"subWindowId"_s, entry->windowId);
      }
    }
  }
  return cborMap(u"isCreated"_s, false, u"subWindowId"_s, u"-1"_s);
}

QCoro::Task<> AppWindowCreateManager::closeWindow(std::optional<QString> windowId,
                                                  std::optional<QString> targetId) {
  try {
    const bool isSub = AppWindowManager::share().isSubWindow();
    // With no id given, a sub-window closes itself, while the main window gets -1, for which no
    // registry entry is removed.
    const qint64 id = windowId ? parseWindowId(*windowId)
                               : (isSub ? parseWindowId(ownWindowIdText()) : qint64(-1));
    if (isSub && targetId) {
      // Drops this target's own close interceptors first, so that they no longer run for a later
      // closeWindow message.
      AppSubWindowsListenerManager::share().removeMethodListener(u"closeWindow"_s, *targetId);
    }
    co_await closeWindowRemoveData(QString::number(id));
    // The close is queued behind the registry removal, so this coroutine finishes before the
    // window starts to close.
    QTimer::singleShot(0, [id] {
      if (MultiWindow* instance = MultiWindow::instance()) WindowController(*instance, id).close();
    });
  } catch (...) {
    VnLogger::error(u"[app_window_create_manager][closeWindow]closeWindow error: "_s +
                    windowErrorText(std::current_exception()));
  }
}

QCoro::Task<> AppWindowCreateManager::closeWindowRemoveData(QString windowId) {
  // Both values mean that no window is known, so nothing is sent to the registry.
  if (windowId.isEmpty() || windowId == u"-1"_s) co_return;
  if (AppWindowManager::share().isSubWindow()) {
    co_await AppWindowManager::share().sendMessageToMain(u"removeMainWindowDataByWindowId"_s,
                                                         cborMap(u"subWindowId"_s, windowId));
  } else {
    AppMainWindowManager::share().removeMainWindowDataByWindowId(windowId);
  }
}
