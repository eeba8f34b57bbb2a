#pragma once

#include <QtCore/QPointF>
#include <QtCore/QSizeF>
#include <QtGui/QColor>

class QPainter;

// A thumb drawn as a ring with a white centre and a soft shadow.
class BorderSliderThumbShape final {
 public:
  double radius = 8;
  double ringWidth = 2;
  QColor ringColor;
  QColor fillColor = Qt::white;

  static QSizeF getPreferredSize() { return {16, 16}; }
  void paint(QPainter& painter, QPointF center) const;
};
