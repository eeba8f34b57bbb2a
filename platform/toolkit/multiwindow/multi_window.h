#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QCborValue>
#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <stdexcept>

namespace vn::toolkit {

// A failure of the multi-window interface itself: unknown window, no receiver yet, a window that
// ended during the call, a lost hub. Handler errors never arrive as this; they are answered.
class MultiWindowError : public std::runtime_error {
 public:
  explicit MultiWindowError(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString message() const { return QString::fromUtf8(what()); }
};

// The called handler's own error answer: it ran and answered with an error message instead of a
// value. It crosses engines as a reply of its own ("x"), so the sender tells it apart from every
// result and from a failure of the interface. Any other error a handler throws is not carried.
class WindowAnswerError : public std::runtime_error {
 public:
  explicit WindowAnswerError(const QString& message) : std::runtime_error(message.toStdString()) {}
  QString message() const { return QString::fromUtf8(what()); }
};

// How a frame, show or centre request is meant.
enum class MonitorPlacement { current = 0, mouse = 1, root = 2, window = 3 };

// The corner (or the centre) of a monitor's work area a window is placed against.
enum class WindowAlignment { topLeft = 0, topRight = 1, center = 2, bottomLeft = 3, bottomRight = 4 };

struct AttachedWindowOptions {
  qint64 parentId = 0;
  QString argumentsJson;
  double width = 0;
  double height = 0;
  double spacing = 0;
  bool showTitleBar = false;
  bool draggable = false;
  bool resizable = false;
  bool followParentMove = true;
};

// Where a window that leaves full screen goes: the pointer that started the drag keeps its place
// on the restored window. Physical pixels of the full-screen window: `top` and `left` the press
// inside the drag area, `right` from the press to the window's right edge (window buttons
// included), `marginRight` the buttons' width. `toMaximize` leaves full screen into a maximised
// window instead.
struct ExitFullScreenPosition {
  int top = 0;
  int left = 0;
  int right = 0;
  int marginRight = 0;
  bool toMaximize = false;
};

// Receives the method calls addressed to this engine. `fromWindowId` is the sender as the host
// authenticated it (0: the main window).
using WindowMethodReceiver =
    std::function<QCoro::Task<QCborValue>(QString method, QCborValue arguments, qint64 fromWindowId)>;

// The engine's view of the window host: creating sub-window engines, carrying method calls between
// engines and acting on windows. The main process talks to the hub directly; a sub-window engine
// reaches it over its authenticated socket. Ids: 0 the main window, sub-windows from 1.
class MultiWindow {
 public:
  virtual ~MultiWindow() = default;

  virtual QCoro::Task<qint64> createWindow(QString argumentsJson) = 0;
  virtual QCoro::Task<qint64> createAttachedWindow(AttachedWindowOptions options) = 0;
  virtual QCoro::Task<QList<qint64>> getAllSubWindowIds() = 0;
  // The target's answer; throws WindowAnswerError when the target answered with an error, and
  // MultiWindowError when the call cannot be delivered or answered.
  virtual QCoro::Task<QCborValue> invokeMethod(qint64 targetWindowId, QString method,
                                               QCborValue arguments) = 0;
  // One receiver per engine; a later one replaces the earlier.
  virtual void setMethodReceiver(WindowMethodReceiver receiver) = 0;
  // A window operation carried to the process that owns the window (see WindowController).
  virtual QCoro::Task<QCborValue> windowOperation(qint64 windowId, QString operation,
                                                  QCborMap arguments) = 0;

  // The engine-wide instance (not owned); nullptr until the engine start installs one.
  static MultiWindow* instance();
  static void setInstance(MultiWindow* multiWindow);
};

// The operations on one window, each a message to the process that owns it.
class WindowController final {
 public:
  WindowController(MultiWindow& host, qint64 windowId) : _host(&host), _windowId(windowId) {}

  qint64 windowId() const { return _windowId; }

  QCoro::Task<> setFrame(QRectF frame, MonitorPlacement placement = MonitorPlacement::current,
                         double devicePixelRatio = 1.0);
  QCoro::Task<> setSize(double width, double height);
  QCoro::Task<> show(MonitorPlacement placement = MonitorPlacement::current, bool restore = false);
  QCoro::Task<> hide();
  // Unmapped before the answer comes back, without waiting for the next frame.
  QCoro::Task<> hideAtOnce();
  QCoro::Task<> center(MonitorPlacement placement = MonitorPlacement::current);
  QCoro::Task<> close();
  QCoro::Task<> setTitle(QString title);
  QCoro::Task<> setMinSize(double width, double height);
  QCoro::Task<> outDock();
  QCoro::Task<> setFullScreen(bool on, bool native = false);
  QCoro::Task<> exitFullScreen(ExitFullScreenPosition position);
  // A window that may not be dragged ignores its drag areas (full-screen session windows).
  QCoro::Task<> setDraggable(bool on);
  // Whether the window may take the keyboard (system keys included) while it is active.
  QCoro::Task<> setCanHook(bool on);
  // Off the taskbar (on) or back in it.
  QCoro::Task<> setSkipTaskbar(bool on);
  QCoro::Task<> setMaximizable(bool on);
  QCoro::Task<> setResizable(bool on);
  // The X window id; 0 before the window exists.
  QCoro::Task<qint64> nativeHandle();
  QCoro::Task<bool> isMinimized();
  QCoro::Task<bool> isFullScreen();
  QCoro::Task<bool> pointOnScreen(double x, double y);
  // {"x", "y", "width", "height"} of the frame on the desktop and {"relX", "relY"} of its position
  // on its monitor, physical pixels.
  QCoro::Task<QCborMap> frame();
  // Locks the body to width:height above a title bar of that many pixels; 0 lifts the lock.
  QCoro::Task<> setAspectRatio(int width, int height, int titleBar);
  // A window of that logical size against a corner of the work area of the monitor under the
  // mouse (`mouse`) or its current one, `verticalMargin` from the top or bottom edge and
  // `horizontalMargin` from the left or right edge; the centre ignores the margins. A hidden
  // window stays hidden.
  QCoro::Task<> setAlignmentPosition(double width, double height, WindowAlignment alignment,
                                     double verticalMargin, double horizontalMargin,
                                     MonitorPlacement placement = MonitorPlacement::current);
  // The same placement keeping the window's size.
  QCoro::Task<> moveAligned(WindowAlignment alignment, double verticalMargin, double horizontalMargin = 0,
                            MonitorPlacement placement = MonitorPlacement::current);
  // The top edge, logical pixels from the top of the window's monitor; the left edge stays.
  QCoro::Task<> setTop(double top);
  QCoro::Task<> setTitleBarHidden(bool hidden);
  // Rounded corners; `angleFlags` names the corners (1 top-left, 2 top-right, 4 bottom-right,
  // 8 bottom-left).
  QCoro::Task<> setCornerRadius(double radius, int angleFlags = 15);
  // The dashed frame of a window the user may move.
  QCoro::Task<> setDragDashedBox(bool show);
  // A move of the window with the pointer pressed now; when it ends the engine gets the message
  // "onDragEnd". False when the window may not be dragged.
  QCoro::Task<bool> startDragging();

 private:
  // Each operation reads the controller only before it first waits, so a controller that is a
  // temporary may go before the operation finishes.
  QCoro::Task<QCborValue> run(const QString& operation, const QCborMap& arguments = {}) const;

  MultiWindow* _host;
  qint64 _windowId;
};

}  // namespace vn::toolkit
