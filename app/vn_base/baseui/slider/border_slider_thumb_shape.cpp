/*
 * Paints a round slider thumb as a shadow, a full disc in the ring colour and a smaller disc on
 * top.
 */
#include "border_slider_thumb_shape.h"

#include <QtGui/QPainter>

#include "kit/kit_paint.h"

void BorderSliderThumbShape::paint(QPainter& painter, QPointF center) const {
  const QRectF circle(center.x() - 8, center.y() - 8, 16, 16);
  // Black at 0.2 cast two pixels deep, softening outwards.
  vn::kit::paintShadow(painter, circle, 8, {.color = QColor(0, 0, 0, 51), .offset = QPointF(0, 1), .blurRadius = 4});
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  painter.setBrush(ringColor);
  painter.drawEllipse(center, radius, radius);
  painter.setBrush(fillColor);
  // The ring is what this disc leaves uncovered: by default 8 - 2 = 6, so 2 all round.
  painter.drawEllipse(center, radius - ringWidth, radius - ringWidth);
  painter.restore();
}
