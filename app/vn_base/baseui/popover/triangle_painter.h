#pragma once

#include <QtCore/QSizeF>

class QPainter;

// The small arrow under a tip bubble: opaque white, pointing down over the whole painted size.
class TrianglePainter final {
 public:
  void paint(QPainter& painter, const QSizeF& size) const;
  bool shouldRepaint(const TrianglePainter&) const { return false; }
};
