/*
 * Keeps a main page and a sliding box above it in position. Controller ticks, resizes and page
 * changes all end in place(), which computes the whole geometry afresh from the frame's size and
 * the curved controller value.
 */
#include "stack_page/stack_frame_p.h"

#include <QtCore/QEasingCurve>
#include <QtGui/QPainter>

#include <cmath>

#include "kit/kit_animation_controller.h"
#include "kit/kit_theme.h"

namespace vn::kit {

namespace {

// A box painted with the page background, read when painted.
class StackBox final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), vn::kit::theme(this).bg2);
  }
};

double cubic(double x1, double x2, double t) {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(x1, 0.0), QPointF(x2, 1.0), QPointF(1.0, 1.0));
  return curve.valueForProgress(t);
}

}  // namespace

StackFrame::StackFrame(QWidget* child, KitAnimationController* controller, QWidget* parent)
    : QWidget(parent), _child(child), _controller(controller) {
  if (_child) _child->setParent(this);
  _box = new StackBox(this);
  _box->hide();
  if (_controller) connect(_controller, &KitAnimationController::ticked, this, &StackFrame::place);
}

void StackFrame::setStacked(QWidget* page) {
  if (_stacked == page) return;
  // The old page is only hidden and remains a child of the box; deleting it earlier is up to the
  // caller.
  if (_stacked) _stacked->hide();
  _stacked = page;
  if (page != nullptr) {
    page->setParent(_box);
    page->show();
  }
  _box->setVisible(page != nullptr);
  place();
}

double StackFrame::curvedValue() const {
  if (!_controller) return 0;
  const double t = _controller->value();
  // The end values skip the curve, so the box rests exactly at the right edge or at 0.
  if (t <= 0.0 || t >= 1.0) return t;
  // Ease-out forward, ease-in backward.
  return _controller->isForward() ? cubic(0.0, 0.58, t) : cubic(0.42, 1.0, t);
}

void StackFrame::place() {
  const QRect area = rect();
  if (_child) _child->setGeometry(area);
  // For example, a width of 400 and a curved value of 0.25 put the left edge at 300.
  const int left = int(std::lround(area.width() * (1.0 - curvedValue())));
  _box->setGeometry(left, 0, area.width(), area.height());
  if (_stacked) _stacked->setGeometry(_box->rect());
  _box->raise();
}

void StackFrame::resizeEvent(QResizeEvent*) { place(); }

void StackFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg2);
}

}  // namespace vn::kit
