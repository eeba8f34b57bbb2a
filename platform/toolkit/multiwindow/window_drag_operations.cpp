// The window operations of a frameless notice that the user moves by hand: its rounded corners,
// the dashed frame it shows while it may be dragged, and the window-manager move with the report
// of its end.

#include <QtCore/QElapsedTimer>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QCursor>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QRegion>
#include <QtGui/QWindow>
#include <QtWidgets/QWidget>

#include <algorithm>

#include "window_operations.h"
#include "x11_window_state.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::toolkit {

namespace {

constexpr char kCornerRadius[] = "vnCornerRadius";
constexpr char kCornerFlags[] = "vnCornerFlags";
constexpr int kAllCorners = 15;

WindowDragEndHandler& dragEndHandler() {
  static WindowDragEndHandler handler;
  return handler;
}

QPainterPath cornerPath(const QRectF& rect, double radius, int flags) {
  const double r = std::min({radius, rect.width() / 2, rect.height() / 2});
  const double d = 2 * r;
  QPainterPath path;
  if (flags & 1) {
    path.moveTo(rect.left(), rect.top() + r);
    path.arcTo(QRectF(rect.left(), rect.top(), d, d), 180, -90);
  } else {
    path.moveTo(rect.topLeft());
  }
  if (flags & 2) {
    path.lineTo(rect.right() - r, rect.top());
    path.arcTo(QRectF(rect.right() - d, rect.top(), d, d), 90, -90);
  } else {
    path.lineTo(rect.topRight());
  }
  if (flags & 4) {
    path.lineTo(rect.right(), rect.bottom() - r);
    path.arcTo(QRectF(rect.right() - d, rect.bottom() - d, d, d), 0, -90);
  } else {
    path.lineTo(rect.bottomRight());
  }
  if (flags & 8) {
    path.lineTo(rect.left() + r, rect.bottom());
    path.arcTo(QRectF(rect.left(), rect.bottom() - d, d, d), 270, -90);
  } else {
    path.lineTo(rect.bottomLeft());
  }
  path.closeSubpath();
  return path;
}

void applyCornerMask(QWidget& window) {
  const int radius = window.property(kCornerRadius).toInt();
  const int flags = window.property(kCornerFlags).isValid() ? window.property(kCornerFlags).toInt() : kAllCorners;
  if (radius <= 0 || (flags & kAllCorners) == 0 || window.size().isEmpty()) {
    window.clearMask();
    return;
  }
  window.setMask(QRegion(cornerPath(QRectF(window.rect()), radius, flags).toFillPolygon().toPolygon()));
}

// A dashed line just inside the window's edge, above its content; every press goes through it.
class DashedBox final : public QWidget {
 public:
  explicit DashedBox(QWidget& window) : QWidget(&window) {
    setObjectName(u"vnDragDashedBox"_s);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(window.rect());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QPen pen(QColor(0x8a, 0x8f, 0x99));
    pen.setStyle(Qt::DashLine);
    pen.setWidth(1);
    painter.setPen(pen);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
};

// Keeps the corners and the dashed frame fitted to the window as it changes size.
class FrameKeeper final : public QObject {
 public:
  explicit FrameKeeper(QWidget& window) : QObject(&window), _window(&window) {
    setObjectName(u"vnFrameKeeper"_s);
    window.installEventFilter(this);
  }

  static void ensure(QWidget& window) {
    if (window.findChild<QObject*>(u"vnFrameKeeper"_s, Qt::FindDirectChildrenOnly) == nullptr) {
      new FrameKeeper(window);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == _window && event->type() == QEvent::Resize) {
      applyCornerMask(*_window);
      if (auto* box = _window->findChild<QWidget*>(u"vnDragDashedBox"_s, Qt::FindDirectChildrenOnly)) {
        box->setGeometry(_window->rect());
        box->raise();
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* _window;
};

// One move of the window with the pointer. The window manager's move grabs the pointer, so its end
// is seen by asking the server for the button state; without a window manager the watch moves the
// window after the pointer itself.
class DragWatch final : public QObject {
 public:
  DragWatch(QWidget& window, bool manual)
      : QObject(&window),
        _window(&window),
        _manual(manual),
        _windowOrigin(window.pos()),
        _pointerOrigin(QCursor::pos()) {
    setObjectName(u"vnDragWatch"_s);
    _timer.setInterval(16);
    connect(&_timer, &QTimer::timeout, this, [this] { tick(); });
    _timer.start();
  }

 private:
  void tick() {
    const bool down = x11::leftButtonDown().value_or(QGuiApplication::mouseButtons().testFlag(Qt::LeftButton));
    if (down && _manual && windowIsDraggable(*_window)) {
      _window->move(_windowOrigin + QCursor::pos() - _pointerOrigin);
    }
    if (down) return;
    _timer.stop();
    QPointer<QWidget> window = _window;
    deleteLater();
    // Told once, after the window has its final place.
    if (window && dragEndHandler()) dragEndHandler()(*window);
  }

  QWidget* _window;
  bool _manual;
  QPoint _windowOrigin;
  QPoint _pointerOrigin;
  QTimer _timer;
};

}  // namespace

void setCornerRadius(QWidget& window, int radius, int cornerFlags) {
  window.setProperty(kCornerRadius, std::max(0, radius));
  window.setProperty(kCornerFlags, cornerFlags & kAllCorners);
  FrameKeeper::ensure(window);
  applyCornerMask(window);
}

void setDragDashedBox(QWidget& window, bool show) {
  auto* box = window.findChild<QWidget*>(u"vnDragDashedBox"_s, Qt::FindDirectChildrenOnly);
  if (!show) {
    delete box;
    return;
  }
  FrameKeeper::ensure(window);
  if (box == nullptr) box = new DashedBox(window);
  box->setGeometry(window.rect());
  box->raise();
  box->show();
}

bool dragDashedBoxShown(const QWidget& window) {
  return window.findChild<QWidget*>(u"vnDragDashedBox"_s, Qt::FindDirectChildrenOnly) != nullptr;
}

bool startWindowDrag(QWidget& window) {
  if (!windowIsDraggable(window)) return false;
  // A second start during a move is the same move.
  if (window.findChild<QObject*>(u"vnDragWatch"_s, Qt::FindDirectChildrenOnly) != nullptr) return true;
  QWindow* native = window.windowHandle();
  const bool systemMove = native != nullptr && native->startSystemMove();
  new DragWatch(window, !systemMove);
  return true;
}

void setWindowDragEndHandler(WindowDragEndHandler handler) { dragEndHandler() = std::move(handler); }

}  // namespace vn::toolkit
