#include "window_drag_area.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QWindow>

#include "window_operations.h"

namespace vn::toolkit {

WindowDragArea::WindowDragArea(QWidget* parent) : QWidget(parent) {}

void WindowDragArea::mousePressEvent(QMouseEvent* event) {
  QWidget* top = window();
  _drag.reset();
  if (event->button() != Qt::LeftButton || !windowIsDraggable(*top)) {
    QWidget::mousePressEvent(event);
    return;
  }
  event->accept();
  QWindow* native = top->windowHandle();
  if (native != nullptr && native->startSystemMove()) return;
  // No system move without a window manager that offers one: follow the pointer here.
  _drag = ManualDrag{top->pos(), event->globalPosition().toPoint()};
}

void WindowDragArea::mouseMoveEvent(QMouseEvent* event) {
  if (!_drag || !(event->buttons() & Qt::LeftButton)) {
    QWidget::mouseMoveEvent(event);
    return;
  }
  event->accept();
  QWidget* top = window();
  if (!windowIsDraggable(*top)) return;
  top->move(_drag->windowOrigin + event->globalPosition().toPoint() - _drag->pointerOrigin);
}

void WindowDragArea::mouseReleaseEvent(QMouseEvent* event) {
  _drag.reset();
  QWidget::mouseReleaseEvent(event);
}

}  // namespace vn::toolkit
