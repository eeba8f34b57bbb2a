#include "custom_indicator.h"

#include <QtGui/QPainter>

#include <algorithm>

QRectF CustomIndicator::barRect(const QRectF& tab) const {
  if (tab.isEmpty()) return {};
  const double barWidth = std::min(width, tab.width());
  return {tab.left() + (tab.width() - barWidth) / 2, tab.bottom() - height, barWidth, height};
}

void CustomIndicator::paint(QPainter& painter, const QRectF& tab) const {
  const QRectF bar = barRect(tab);
  if (bar.isEmpty()) return;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawRoundedRect(bar, radius, radius);
  painter.restore();
}
