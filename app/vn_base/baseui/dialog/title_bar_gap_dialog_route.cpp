/*
 * Starts the barrier below the inset, rounded up and capped at the window's height: 31.5 in a
 * 600-high window gives top 32, height 568.
 */
#include "dialog/title_bar_gap_dialog_route.h"

#include <QtCore/QRect>

#include <cmath>

namespace vn::kit {

QRect TitleBarGapDialogRoute::buildModalBarrier(const QSize& size) const {
  if (barrierTopInset() <= 0) return DialogRoute::buildModalBarrier(size);
  const int top = std::min(size.height(), int(std::ceil(barrierTopInset())));
  return QRect(0, top, size.width(), size.height() - top);
}

}  // namespace vn::kit
