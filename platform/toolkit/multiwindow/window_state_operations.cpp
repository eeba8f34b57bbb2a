// The window-state operations of runWindowOperation: minimised, maximised and full-screen states,
// the immediate hide, and the rules a window keeps for its drag areas and the keyboard.

#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include <algorithm>

#include "input_capture.h"
#include "keyboard_hook.h"
#include "multi_window.h"
#include "window_envelope.h"
#include "window_operations.h"
#include "x11_window_state.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::toolkit {

namespace {

constexpr char kNormalGeometry[] = "vnNormalGeometry";
// Kept apart from the window state, which the platform may report late.
constexpr char kInFullScreen[] = "vnInFullScreen";
constexpr char kForbidDrag[] = "vnForbidDrag";
constexpr char kPointerInside[] = "vnPointerInside";

QScreen* currentScreenOf(QWidget& window) {
  QScreen* screen = window.windowHandle() != nullptr ? window.windowHandle()->screen() : nullptr;
  return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

// The restored window is placed so that the pointer that started the drag in full screen stays on
// the same point of the title bar: at the same distance from the left edge when the restored
// width leaves room for it and the buttons, else at the same fraction of the width.
void placeUnderPointer(QWidget& window, const QCborMap& arguments, QRect geometry) {
  const double ratio = std::max(1.0, window.devicePixelRatioF());
  auto physical = [&arguments](const QString& key) {
    return double(pixelsIn(arguments.value(key)).value_or(0));
  };
  const double top = physical(u"top"_s) / ratio;
  const double left = physical(u"left"_s) / ratio;
  const double right = physical(u"right"_s) / ratio;
  const double width = geometry.width();
  double offset = left;
  if (left + right > width && left + right > 0) offset = width * left / (left + right);
  const QPoint pointer = QCursor::pos();
  geometry.moveTo(pointer.x() - int(offset), pointer.y() - int(top));
  window.setGeometry(geometry);
}

}  // namespace

void applyFullScreen(QWidget& window, bool on) {
  const bool inFullScreen = window.property(kInFullScreen).toBool();
  if (on) {
    if (!inFullScreen) window.setProperty(kNormalGeometry, window.geometry());
    window.setProperty(kInFullScreen, true);
    QScreen* screen = currentScreenOf(window);
    window.showFullScreen();
    // Without a window manager nothing acts on the full-screen state, so the window takes the
    // screen's geometry and announces the state itself. A window manager places a full-screen
    // window itself and takes a geometry asked of it afterwards as leaving the state.
    if (!x11::windowManagerRunning()) {
      if (screen != nullptr) window.setGeometry(screen->geometry());
      x11::markFullScreen(window, true);
    }
  } else {
    // Leaving a state the window is not in must not undo the maximise that followed leaving it.
    if (!inFullScreen && !window.isFullScreen()) return;
    window.setProperty(kInFullScreen, false);
    window.showNormal();
    const QRect normal = window.property(kNormalGeometry).toRect();
    if (inFullScreen && normal.isValid()) window.setGeometry(normal);
    x11::markFullScreen(window, false);
  }
}

bool windowIsDraggable(const QWidget& window) {
  return !window.property(kForbidDrag).toBool() && !window.property(kInFullScreen).toBool();
}

QCborValue runStateOperation(QWidget& window, const QString& operation,
                             const QCborMap& arguments) {
  const bool on = arguments.value(u"on"_s).toBool();
  if (operation == u"hideAtOnce"_s) {
    window.hide();
    x11::flush();
  } else if (operation == u"minimize"_s) {
    window.showMinimized();
  } else if (operation == u"maximize"_s) {
    window.showMaximized();
  } else if (operation == u"unmaximize"_s) {
    if (window.isMaximized()) window.showNormal();
  } else if (operation == u"restore"_s) {
    if (window.isMinimized()) {
      window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
      window.show();
    }
  } else if (operation == u"isMaximized"_s) {
    return window.isMaximized();
  } else if (operation == u"exitFullScreen"_s) {
    for (const QString& key : {u"top"_s, u"left"_s, u"right"_s}) {
      if (!pixelsIn(arguments.value(key))) {
        throw MultiWindowError(u"window operation argument "_s + key + u" out of range"_s);
      }
    }
    // The restored size is known before the window has taken it.
    const QRect normal = window.property(kInFullScreen).toBool()
                             ? window.property(kNormalGeometry).toRect()
                             : window.geometry();
    applyFullScreen(window, false);
    if (arguments.value(u"toMaximize"_s).toBool()) {
      window.showMaximized();
    } else {
      placeUnderPointer(window, arguments, normal.isValid() ? normal : window.geometry());
    }
  } else if (operation == u"setDraggable"_s) {
    window.setProperty(kForbidDrag, !on);
  } else if (operation == u"setSkipTaskbar"_s) {
    x11::setSkipTaskbar(window, on);
  } else if (operation == u"setCanHook"_s) {
    KeyboardHook::of(window).setCanHook(on);
  } else if (operation == u"pointerEnter"_s || operation == u"pointerLeave"_s) {
    // The pointer crossed the session picture's edge; the desktop's native side would follow it
    // (relative mouse, hooks). Kept on the window, where the keyboard rules are.
    window.setProperty(kPointerInside, operation == u"pointerEnter"_s);
  } else if (operation == u"startInputCapture"_s) {
    return InputCapture::of(window).start();
  } else if (operation == u"lockCursor"_s) {
    InputCapture::of(window).lockCursor(arguments);
  } else if (operation == u"requestClose"_s) {
    window.close();
  } else {
    throw MultiWindowError(u"unknown window operation "_s + operation);
  }
  return QCborValue(QCborValue::Null);
}

}  // namespace vn::toolkit
