/*
 * Fills a path from the two top corners to the middle of the bottom edge; save and restore keep
 * the antialiasing hint out of the caller's later painting.
 */
#include "triangle_painter.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

void TrianglePainter::paint(QPainter& painter, const QSizeF& size) const {
  QPainterPath arrow;
  arrow.moveTo(0, 0);
  arrow.lineTo(size.width() / 2, size.height());
  arrow.lineTo(size.width(), 0);
  arrow.closeSubpath();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(arrow, QColor(0xFF, 0xFF, 0xFF));
  painter.restore();
}
