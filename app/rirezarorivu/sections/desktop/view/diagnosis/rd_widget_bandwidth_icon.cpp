/*
 * Paints three bars whose lit number equals the level. Both icon classes clamp the level and share
 * paintBars, differing in the colour of unlit bars and in accepting an absent level.
 */
#include "rd_widget_bandwidth_icon.h"

#include <QtCore/QRectF>
#include <QtGui/QPainter>

#include <algorithm>

#include "k_color.h"

namespace {

// Bars 1 and 2 are 6.55 and 8.73 twelfths of the side high; bar 3 is the full side.
void paintBars(QPainter& canvas, QSizeF size, const QColor& lit, const QColor& unlit, int litBars) {
  // An area of 20 by 10 gives a side of 10: bars 2 wide at x 0, 4 and 8, so three bars and two
  // gaps fill the side.
  const double side = std::max(6.0, std::min(size.width(), size.height()));
  const double width = side / 5;
  const double heights[3] = {side / 12 * 6.55, side / 12 * 8.73, side};
  canvas.save();
  canvas.setPen(Qt::NoPen);
  for (int bar = 0; bar < 3; ++bar) {
    const QRectF rect(bar * 2 * width, side - heights[bar], width, heights[bar]);
    canvas.fillRect(rect, bar < litBars ? lit : unlit);
  }
  canvas.restore();
}

}  // namespace

QColor RdWidgetBandwidthIcon::levelColor(int level) {
  // Clamped here too, so a level of 0 gets the colour of 1.
  switch (std::clamp(level, 1, 3)) {
    case 3:
      return QColor::fromRgba(0xFF23C343);
    case 2:
      return QColor::fromRgba(0xFFFF9A2E);
    default:
      return QColor::fromRgba(0xFFDD3A5F);
  }
}

void RdWidgetBandwidthIcon::paint(QPainter& canvas, QSizeF size) {
  _level = std::clamp(_level, 1, 3);
  paintBars(canvas, size, levelColor(_level), KColor::white4(), _level);
}

void RdWidgetBandwidthIconNullable::paint(QPainter& canvas, QSizeF size) const {
  if (!_level) {
    paintBars(canvas, size, _inactiveColor, _inactiveColor, 0);
    return;
  }
  const int level = std::clamp(*_level, 1, 3);
  paintBars(canvas, size, RdWidgetBandwidthIcon::levelColor(level), _inactiveColor, level);
}
