#include "flash_transfer_shadow.h"

#include <QtGui/QColor>
#include <QtGui/QPainter>

void paintFlashTransferShadow(QPainter& painter, const QRectF& box, QPointF offset, double opacity, int radius) {
  constexpr int kSteps = 10;
  for (int i = kSteps; i > 0; --i) {
    QColor color(0, 0, 0);
    color.setAlphaF(opacity * (1.0 - double(i) / (kSteps + 1)) / 2.0);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(box.translated(offset).adjusted(-i, -i, i, i), radius + i, radius + i);
  }
}
