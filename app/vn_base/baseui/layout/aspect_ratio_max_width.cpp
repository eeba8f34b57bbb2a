/*
 * Sizes a box from a width limit and an aspect ratio and places a child in it. The static boxSize
 * holds the arithmetic; the size hint, heightForWidth and resizeEvent go through it, so the height
 * asked of a layout agrees with the child's geometry up to rounding.
 */
#include "layout/aspect_ratio_max_width.h"

#include <algorithm>
#include <cmath>

AspectRatioMaxWidth::AspectRatioMaxWidth(Options options, QWidget* parent) : QWidget(parent), _options(options) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  if (_options.child != nullptr) _options.child->setParent(this);
}

AspectRatioMaxWidth::~AspectRatioMaxWidth() = default;

QSizeF AspectRatioMaxWidth::boxSize(double aspectRatio, double maxWidth, double availableWidth) {
  // With ratio 1.6 and maxWidth 320, an available width of 400 gives 320 x 200 and one of 160
  // gives 160 x 100. A negative width or limit counts as 0.
  const double width = std::isfinite(availableWidth) ? std::clamp(availableWidth, 0.0, std::max(0.0, maxWidth))
                                                     : std::max(0.0, maxWidth);
  // A ratio of zero or below gives height 0 instead of a division by zero.
  return {width, aspectRatio > 0 ? width / aspectRatio : 0.0};
}

QSizeF AspectRatioMaxWidth::boxSize() const { return boxSize(_options.aspectRatio, _options.maxWidth, width()); }

QSize AspectRatioMaxWidth::sizeHint() const {
  // An infinite limit cannot be turned into an int, so the hint is then empty and the width is
  // left to the layout.
  const double width = std::isfinite(_options.maxWidth) ? _options.maxWidth : 0.0;
  const QSizeF box = boxSize(_options.aspectRatio, _options.maxWidth, width);
  return {int(std::ceil(box.width())), int(std::ceil(box.height()))};
}

int AspectRatioMaxWidth::heightForWidth(int width) const {
  return int(std::ceil(boxSize(_options.aspectRatio, _options.maxWidth, width).height()));
}

void AspectRatioMaxWidth::resizeEvent(QResizeEvent*) {
  if (_options.child == nullptr) return;
  const QSizeF box = boxSize();
  const QSize whole(qRound(box.width()), qRound(box.height()));
  // In a widget 300 high a box 200 high starts at 50. In one 100 high it starts at -50 and is cut
  // equally at top and bottom.
  _options.child->setGeometry(0, (height() - whole.height()) / 2, whole.width(), whole.height());
}
