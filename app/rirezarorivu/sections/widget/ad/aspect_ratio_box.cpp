/*
 * Sizes a child to a fixed ratio. boxFor turns a width into the child's size, and the size hint,
 * the height for a width and the resize step all go through it, so they agree.
 */
#include "ad/aspect_ratio_box_p.h"

#include <cmath>
#include <limits>

namespace vn::widget {

AspectRatioBox::AspectRatioBox(double aspectRatio, double maxWidth, QWidget* child, QWidget* parent)
    : QWidget(parent), _aspectRatio(aspectRatio), _maxWidth(maxWidth), _child(child) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  if (_child != nullptr) {
    // setParent hides a widget, hence the show() after it.
    _child->setParent(this);
    _child->show();
  }
}

QSizeF AspectRatioBox::boxFor(double availableWidth) const {
  // std::clamp needs _maxWidth to be zero or more. With ratio 4 and maximum 400, 600 available
  // gives 400 x 100.
  const double width = std::clamp(availableWidth, 0.0, _maxWidth);
  const double height = _aspectRatio > 0 ? width / _aspectRatio : 0;
  return {width, height};
}

QSize AspectRatioBox::sizeHint() const {
  // Without a width to follow the box is as wide as it may be.
  const double width = std::isfinite(_maxWidth) ? _maxWidth : 0;
  const QSizeF box = boxFor(width);
  return {int(std::ceil(box.width())), int(std::ceil(box.height()))};
}

int AspectRatioBox::heightForWidth(int width) const { return int(std::ceil(boxFor(width).height())); }

void AspectRatioBox::resizeEvent(QResizeEvent*) {
  if (_child == nullptr) return;
  const QSizeF box = boxFor(width());
  // A height of 120 around a box of 100 puts the child at y 10.
  _child->setGeometry(QRectF(QPointF(0, (height() - box.height()) / 2), box).toRect());
}

}  // namespace vn::widget
