#include "rd_pan_zoom_widget.h"

#include <QtCore/QDateTime>
#include <QtCore/QLineF>
#include <QtGui/QEnterEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QTouchEvent>
#include <QtGui/QWheelEvent>

#include <algorithm>
#include <cmath>

#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QPointF midpointOf(const QPointF& a, const QPointF& b) { return (a + b) / 2; }

RdPointerEvent withButtons(const RdPointerEvent& event, int buttons) {
  RdPointerEvent copy = event;
  copy.buttons = buttons;
  return copy;
}

void call(const RdPanZoomListener::Callback& callback, const RdPointerEvent& event) {
  if (callback) callback(event);
}

}  // namespace

void RdPanZoomListener::startGesture() {
  const QList<QPointF> points = _pointers.values();
  _startDistance = QLineF(points.at(0), points.at(1)).length();
  _startMidpoint = midpointOf(points.at(0), points.at(1));
  _startScale = _scale;
  _gestureType = GestureType::none;
}

void RdPanZoomListener::pointerDown(const RdPointerEvent& event) {
  _pointers.insert(event.pointer, event.position);
  if (_pointers.size() == 2) {
    startGesture();
    return;
  }
  if (_pointers.size() == 1) {
    call(onPointerDown, event);
    if (event.kind == RdPointerEvent::Kind::mouse) _lastMouseButtons = event.buttons;
  }
}

void RdPanZoomListener::pointerMove(const RdPointerEvent& event) {
  if (_pointers.contains(event.pointer)) _pointers.insert(event.pointer, event.position);
  if (event.kind == RdPointerEvent::Kind::mouse && event.buttons != _lastMouseButtons) {
    const int pressed = event.buttons & ~_lastMouseButtons;
    const int released = _lastMouseButtons & ~event.buttons;
    for (int bit = 0; bit < 31; ++bit) {
      if (pressed & (1 << bit)) call(onPointerDown, withButtons(event, 1 << bit));
    }
    for (int bit = 0; bit < 31; ++bit) {
      if (released & (1 << bit)) call(onPointerUp, withButtons(event, 1 << bit));
    }
    _lastMouseButtons = event.buttons;
  }
  if (_pointers.size() == 2) {
    const QList<QPointF> points = _pointers.values();
    const double distance = QLineF(points.at(0), points.at(1)).length();
    const QPointF midpoint = midpointOf(points.at(0), points.at(1));
    const double change = std::abs(distance - _startDistance);
    const double pan = QLineF(midpoint, _startMidpoint).length();
    if (_gestureType == GestureType::none) {
      if (change > kPanThreshold * _scale) {
        _gestureType = GestureType::scaling;
      } else if (pan > kPanThreshold) {
        _gestureType = GestureType::panning;
      }
    }
    if (_gestureType == GestureType::scaling && _startDistance > 0) {
      _scale = std::clamp(_startScale * distance / _startDistance, kMinScale, kMaxScale);
    }
    return;
  }
  if (_pointers.size() == 1) call(onPointerMove, event);
}

void RdPanZoomListener::pointerUp(const RdPointerEvent& event) {
  const bool mouse = event.kind == RdPointerEvent::Kind::mouse;
  int buttons = event.buttons;
  if (mouse) {
    buttons = _lastMouseButtons & ~event.buttons;
    if (buttons == 0) buttons = _lastMouseButtons;
  }
  _pointers.remove(event.pointer);
  if (_pointers.size() >= 2) return;
  _gestureType = GestureType::none;
  call(onPointerUp, withButtons(event, buttons));
  if (mouse) _lastMouseButtons = 0;
}

void RdPanZoomListener::pointerCancel(const RdPointerEvent& event) {
  _pointers.remove(event.pointer);
  if (_pointers.size() < 2) {
    _startDistance = 0;
    _startMidpoint = {};
    _startScale = _scale;
    _gestureType = GestureType::none;
  }
}

void RdPanZoomListener::hover(const RdPointerEvent& event) {
  if (throttleHover && _hoverSeen && event.timeMs - _lastHoverTime < kHoverSpacingMs) {
    VnLogger::debug(u"hover throttle "_s + QString::number(event.timeMs - _lastHoverTime) + u" ms"_s);
    return;
  }
  _hoverSeen = true;
  _lastHoverTime = event.timeMs;
  if (event.kind == RdPointerEvent::Kind::mouse && _pointers.size() < 2) call(onPointerHover, event);
}

void RdPanZoomListener::signal(const RdPointerEvent& event) {
  if (_pointers.size() < 2) call(onPointerSignal, event);
}

void RdPanZoomListener::panZoomUpdate(const RdPointerEvent& event) {
  if (event.kind == RdPointerEvent::Kind::trackpad) call(onPointerPanZoomUpdate, event);
}

RdPanZoomWidget::RdPanZoomWidget(QWidget* child, QWidget* parent) : QWidget(parent), _child(child) {
  setMouseTracking(true);
  setAttribute(Qt::WA_AcceptTouchEvents);
  if (_child) {
    _child->setParent(this);
    // Every pointer event of the picture is this area's.
    _child->setAttribute(Qt::WA_TransparentForMouseEvents);
    _child->show();
  }
}

void RdPanZoomWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (_child) _child->setGeometry(rect());
}

RdPointerEvent RdPanZoomWidget::mouseEventOf(const QMouseEvent& event) const {
  RdPointerEvent pointer;
  pointer.kind = RdPointerEvent::Kind::mouse;
  pointer.pointer = 0;
  pointer.position = event.position();
  pointer.buttons = int(event.buttons());
  pointer.timeMs = QDateTime::currentMSecsSinceEpoch();
  return pointer;
}

void RdPanZoomWidget::mousePressEvent(QMouseEvent* event) {
  event->accept();
  const RdPointerEvent pointer = mouseEventOf(*event);
  // A further button of a pointer that is already down is a change of its buttons.
  if (_listener.pointerCount() > 0 && (pointer.buttons & ~int(event->button())) != 0) {
    _listener.pointerMove(pointer);
  } else {
    _listener.pointerDown(pointer);
  }
}

void RdPanZoomWidget::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void RdPanZoomWidget::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  const RdPointerEvent pointer = mouseEventOf(*event);
  if (pointer.buttons == 0 && _listener.pointerCount() == 0) {
    _listener.hover(pointer);
  } else {
    _listener.pointerMove(pointer);
  }
}

void RdPanZoomWidget::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  const RdPointerEvent pointer = mouseEventOf(*event);
  if (pointer.buttons != 0) {
    _listener.pointerMove(pointer);
  } else {
    _listener.pointerUp(pointer);
  }
}

void RdPanZoomWidget::wheelEvent(QWheelEvent* event) {
  event->accept();
  RdPointerEvent pointer;
  pointer.position = event->position();
  pointer.timeMs = QDateTime::currentMSecsSinceEpoch();
  if (event->phase() != Qt::NoScrollPhase) {
    // A trackpad's two-finger scroll: its pan, in pixels the fingers moved.
    if (event->phase() != Qt::ScrollUpdate && event->phase() != Qt::ScrollMomentum) return;
    pointer.kind = RdPointerEvent::Kind::trackpad;
    const QPoint pixels = event->pixelDelta();
    pointer.delta = pixels.isNull() ? QPointF(event->angleDelta()) / 8.0 : QPointF(pixels);
    _listener.panZoomUpdate(pointer);
    return;
  }
  pointer.kind = RdPointerEvent::Kind::mouse;
  // One notch (120) scrolls 100 towards the user when the wheel turns towards the user.
  pointer.delta = -QPointF(event->angleDelta()) * 100.0 / 120.0;
  _listener.signal(pointer);
}

void RdPanZoomWidget::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  if (onEnter) onEnter();
}

void RdPanZoomWidget::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  if (onExit) onExit();
}

bool RdPanZoomWidget::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: {
      auto* touch = static_cast<QTouchEvent*>(event);
      for (const QEventPoint& point : touch->points()) {
        RdPointerEvent pointer;
        pointer.kind = RdPointerEvent::Kind::touch;
        pointer.pointer = point.id() + 1;  // 0 is the mouse
        pointer.position = point.position();
        pointer.buttons = 1;
        pointer.timeMs = QDateTime::currentMSecsSinceEpoch();
        if (event->type() == QEvent::TouchCancel) {
          _listener.pointerCancel(pointer);
        } else if (point.state() == QEventPoint::Pressed) {
          _listener.pointerDown(pointer);
        } else if (point.state() == QEventPoint::Released) {
          pointer.buttons = 0;
          _listener.pointerUp(pointer);
        } else if (point.state() == QEventPoint::Updated) {
          _listener.pointerMove(pointer);
        }
      }
      event->accept();
      return true;
    }
    default:
      return QWidget::event(event);
  }
}
