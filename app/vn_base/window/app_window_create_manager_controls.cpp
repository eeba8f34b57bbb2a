// Window controls and the special windows of AppWindowCreateManager.

#include "app_main_window_manager.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "ordered_json.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;
using vn::toolkit::MonitorPlacement;
using vn::toolkit::MultiWindow;
using vn::toolkit::WindowController;

namespace {

// An empty id means this engine's own window. If that id was never recorded, or the text is not a
// number, the result is -1.
qint64 targetWindow(const QString& windowId) {
  return parseWindowId(windowId.isEmpty() ? ownWindowIdText() : windowId);
}

// Throws when there is no host. The plain controls do not catch this, so the error reaches whoever
// awaits them; the two creation routines log it.
MultiWindow& controlHost() {
  MultiWindow* instance = MultiWindow::instance();
  if (instance == nullptr) throw vn::toolkit::MultiWindowError(u"no window host"_s);
  return *instance;
}

}  // namespace

QCoro::Task<> AppWindowCreateManager::subWindowShow(QString windowId, std::optional<QRectF> frame,
                                                    std::optional<QSizeF> miniSize,
                                                    MonitorPlacement monitorShowType) {
  const qint64 id = targetWindow(windowId);
  // An unknown window (-1) and the main window (0) are left alone. The check stands before
  // controlHost, so such a call ends quietly even without a host.
  if (id == -1 || id == 0) co_return;
  WindowController controller(controlHost(), id);
  // Each step is awaited, so size limit, frame and centring are done before the window is shown.
  if (miniSize) co_await controller.setMinSize(miniSize->width(), miniSize->height());
  if (frame) {
    co_await controller.setFrame(*frame, monitorShowType);
    // Centring belongs to the frame branch: a call without a frame shows the window without
    // centring it.
    co_await controller.center(MonitorPlacement::current);
  }
  co_await controller.show(monitorShowType);
}

QCoro::Task<> AppWindowCreateManager::subWindowHide() {
  // Takes no id, so an engine can hide only its own window.
  const qint64 id = parseWindowId(ownWindowIdText());
  if (id == -1 || id == 0) co_return;
  co_await WindowController(controlHost(), id).hide();
}

QCoro::Task<> AppWindowCreateManager::subWindowSetTitle(QString title, QString windowId) {
  co_await WindowController(controlHost(), targetWindow(windowId)).setTitle(title);
}

QCoro::Task<> AppWindowCreateManager::subWindowSetMinSize(std::optional<QSizeF> size,
                                                          QString windowId) {
  // Falls back to 200 by 200, the same minimum that createOrShowSubWindow gives a new window.
  const QSizeF minSize = size.value_or(QSizeF(200, 200));
  co_await WindowController(controlHost(), targetWindow(windowId))
      .setMinSize(minSize.width(), minSize.height());
}

QCoro::Task<> AppWindowCreateManager::subWindowOutDock(QString windowId) {
  const qint64 id = targetWindow(windowId);
  // createOrShowSubWindow calls this with the id stored for a key code; if that is still "-1",
  // nothing happens.
  if (id == -1 || id == 0) co_return;
  co_await WindowController(controlHost(), id).outDock();
}

QCoro::Task<std::optional<QString>> AppWindowCreateManager::createHomeRightAdWindow(
    const AppWindowBaseModel& adWindowModel, QString keyCode, double spacing) {
  // Copied before the first wait: the caller's model need not outlive the call.
  const QCborMap model = adWindowModel.toJsonFullMap();
  try {
    const auto existing = AppMainWindowManager::share().entry(keyCode);
    // The earlier window of this key code goes first, so that the new one can take over the key
    // code. closeWindow logs its own errors, so a failure there does not stop the creation.
    if (existing) co_await closeWindow(existing->windowId);
    // The theme mode goes into this copy only; the registry entry below is built from `model`
    // again and does not carry it.
    QCborMap arguments = model;
    arguments.insert(u"themeMode"_s, currentThemeMode());
    vn::toolkit::AttachedWindowOptions options;
    // Parent 0 is the main window, which the attached window follows when it moves.
    options.parentId = 0;
    options.argumentsJson = QString::fromUtf8(vn::tool::orderedJson(QCborValue(arguments)));
    options.width = 220;
    options.height = 640;
    options.spacing = spacing;
    options.showTitleBar = false;
    options.draggable = false;
    options.resizable = false;
    options.followParentMove = true;
    const qint64 id = co_await controlHost().createAttachedWindow(options);
    QCborMap entry = model;
    const QString windowId = QString::number(id);
    // Replaces the id that came with the model, which by default is "-1", with the one the host
    // returned.
    entry.insert(u"windowId"_s, windowId);
    // Goes straight to AppMainWindowManager, as the lookup above does, without the message path
    // that registerEntry takes in a sub-window.
    AppMainWindowManager::share().addOrUpdateMainWindowData(entry);
    VnLogger::info(u"[app_window_create_manager][createHomeRightAdWindow] create success:"_s + windowId);
    co_return windowId;
  } catch (...) {
    VnLogger::error(u"[app_window_create_manager][createHomeRightAdWindow] create failed:"_s +
                    windowErrorText(std::current_exception()));
  }
  // Only a failed creation gets here. An error in the cleanup is dropped so that the caller still
  // receives the empty result.
  try {
    co_await forgetKeyCode(keyCode);
  } catch (...) {
  }
  co_return std::nullopt;
}

QCoro::Task<> AppWindowCreateManager::createOrShowProjectionBorderWindow(QString keyCode,
                                                                         QString startData,
                                                                         QString rootType) {
  try {
    AppWindowBaseModel entry(true, rootType, keyCode, u"-1"_s, false);
    // Registered with id "-1" before the window exists, so the key code is already known while
    // createWindow is pending. The second registration, under the same key code, brings the real
    // id.
    co_await registerEntry(entry.toJsonFullMap());
    const std::optional<QCborValue> decoded = vn::tool::parseOrderedJson(startData.toUtf8());
    // Start data that does not parse becomes JSON null. Unlike in createOrShowSubWindow, no theme
    // mode is added, and JSON that is not a map is passed on too.
    const QByteArray arguments = decoded ? vn::tool::orderedJson(*decoded) : QByteArray("null");
    const qint64 id = co_await controlHost().createWindow(QString::fromUtf8(arguments));
    entry.windowId = QString::number(id);
    co_await registerEntry(entry.toJsonFullMap());
    VnLogger::info(
        u"[app_window_create_manager][createOrShowProjectionBorderWindow] create success:"_s +
        entry.windowId);
    co_return;
  } catch (...) {
    VnLogger::error(
        u"[app_window_create_manager][createOrShowProjectionBorderWindow] create failed:"_s +
        windowErrorText(std::current_exception()));
  }
  try {
    // Also takes back the provisional "-1" entry, which would otherwise remain after a failed
    // createWindow.
    co_await forgetKeyCode(keyCode);
  } catch (...) {
  }
}
