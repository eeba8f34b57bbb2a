#include "kit_corners.h"

#include <QtGui/QBrush>
#include <QtGui/QColor>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>

namespace vn::kit {

QPainterPath roundedPath(const QRectF& box, const KitCorners& corners) {
  const double limit = std::min(box.width(), box.height()) / 2.0;
  auto clamp = [limit](double r) { return std::clamp(r, 0.0, std::max(0.0, limit)); };
  const double tl = clamp(corners.topLeft);
  const double tr = clamp(corners.topRight);
  const double br = clamp(corners.bottomRight);
  const double bl = clamp(corners.bottomLeft);
  QPainterPath path;
  path.moveTo(box.left() + tl, box.top());
  path.lineTo(box.right() - tr, box.top());
  if (tr > 0) path.arcTo(QRectF(box.right() - 2 * tr, box.top(), 2 * tr, 2 * tr), 90, -90);
  path.lineTo(box.right(), box.bottom() - br);
  if (br > 0) path.arcTo(QRectF(box.right() - 2 * br, box.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
  path.lineTo(box.left() + bl, box.bottom());
  if (bl > 0) path.arcTo(QRectF(box.left(), box.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
  path.lineTo(box.left(), box.top() + tl);
  if (tl > 0) path.arcTo(QRectF(box.left(), box.top(), 2 * tl, 2 * tl), 180, -90);
  path.closeSubpath();
  return path;
}

void fillRoundedCorners(QPainter& painter, const QRectF& box, const KitCorners& corners, const QBrush& brush) {
  if (box.isEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(brush);
  painter.drawPath(roundedPath(box, corners));
  painter.restore();
}

void strokeOutside(QPainter& painter, const QRectF& box, const KitCorners& corners, const QColor& color,
                   double width) {
  if (box.isEmpty() || width <= 0 || color.alpha() == 0) return;
  const KitCorners grown{corners.topLeft > 0 ? corners.topLeft + width : 0,
                         corners.topRight > 0 ? corners.topRight + width : 0,
                         corners.bottomRight > 0 ? corners.bottomRight + width : 0,
                         corners.bottomLeft > 0 ? corners.bottomLeft + width : 0};
  QPainterPath ring = roundedPath(box.adjusted(-width, -width, width, width), grown);
  ring.addPath(roundedPath(box, corners));
  ring.setFillRule(Qt::OddEvenFill);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawPath(ring);
  painter.restore();
}

}  // namespace vn::kit
