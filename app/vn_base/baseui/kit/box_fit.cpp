#include "box_fit.h"

#include <algorithm>

namespace vn::kit {

QRectF fittedRect(BoxFit fit, const QSizeF& source, const QRectF& box) {
  if (source.isEmpty() || box.isEmpty()) return {};
  const double sx = box.width() / source.width();
  const double sy = box.height() / source.height();
  double scaleX = 1;
  double scaleY = 1;
  switch (fit) {
    case BoxFit::fill:
      scaleX = sx;
      scaleY = sy;
      break;
    case BoxFit::contain:
      scaleX = scaleY = std::min(sx, sy);
      break;
    case BoxFit::cover:
      scaleX = scaleY = std::max(sx, sy);
      break;
    case BoxFit::fitWidth:
      scaleX = scaleY = sx;
      break;
    case BoxFit::fitHeight:
      scaleX = scaleY = sy;
      break;
    case BoxFit::none:
      break;
    case BoxFit::scaleDown:
      scaleX = scaleY = std::min(1.0, std::min(sx, sy));
      break;
  }
  const QSizeF size(source.width() * scaleX, source.height() * scaleY);
  return QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(),
                size.height());
}

}  // namespace vn::kit
