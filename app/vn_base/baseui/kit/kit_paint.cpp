#include "kit_paint.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

namespace vn::kit {

namespace {

double clampRadius(const QRectF& box, double radius) {
  return std::clamp(radius, 0.0, std::min(box.width(), box.height()) / 2.0);
}

}  // namespace

void fillRoundedRect(QPainter& painter, const QRectF& box, double radius, const QBrush& brush) {
  if (box.isEmpty() || brush.style() == Qt::NoBrush) return;
  if (brush.style() == Qt::SolidPattern && brush.color().alpha() == 0) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  painter.setBrush(brush);
  const double r = clampRadius(box, radius);
  painter.drawRoundedRect(box, r, r);
  painter.restore();
}

void strokeRoundedRect(QPainter& painter, const QRectF& box, double radius, const QColor& color, double width) {
  if (box.isEmpty() || width <= 0 || !color.isValid() || color.alpha() == 0) return;
  // Outer path minus inner path, filled: crisp on whole pixels and never outside `box`.
  const double r = clampRadius(box, radius);
  QPainterPath ring;
  ring.addRoundedRect(box, r, r);
  const QRectF inner = box.adjusted(width, width, -width, -width);
  if (!inner.isEmpty()) {
    const double ri = std::max(0.0, r - width);
    QPainterPath hole;
    hole.addRoundedRect(inner, ri, ri);
    ring = ring.subtracted(hole);
  }
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawPath(ring);
  painter.restore();
}

void paintShadow(QPainter& painter, const QRectF& box, double radius, const KitBoxShadow& shadow) {
  if (!shadow.color.isValid() || shadow.color.alpha() == 0) return;
  const QRectF core = box.translated(shadow.offset).adjusted(-shadow.spreadRadius, -shadow.spreadRadius,
                                                             shadow.spreadRadius, shadow.spreadRadius);
  const double blur = std::max(0.0, shadow.blurRadius);
  const int layers = std::max(1, int(std::ceil(blur)));
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  // Each layer adds a share of the alpha: the core ends near the full colour, the rim fades out.
  QColor layerColor = shadow.color;
  layerColor.setAlphaF(shadow.color.alphaF() / double(layers));
  painter.setBrush(layerColor);
  for (int i = 0; i < layers; ++i) {
    const double grow = blur * (1.0 - double(i) / double(layers)) / 2.0;
    const QRectF area = core.adjusted(-grow, -grow, grow, grow);
    const double r = clampRadius(area, radius + grow);
    painter.drawRoundedRect(area, r, r);
  }
  painter.restore();
}

}  // namespace vn::kit
