#pragma once

#include <QtCore/QRectF>
#include <QtGui/QColor>

class QPainter;

// The short underline of the selected tab: 24 × 2 with corner radius 1, centred at the tab's
// bottom edge, never wider than the tab.
struct CustomIndicator {
  double width = 24;
  double height = 2;
  double radius = 1;
  QColor color;

  // Where the bar goes in `tab`; empty without a size.
  QRectF barRect(const QRectF& tab) const;
  void paint(QPainter& painter, const QRectF& tab) const;
};
