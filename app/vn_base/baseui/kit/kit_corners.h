#pragma once

#include <QtCore/QRectF>

class QBrush;
class QColor;
class QPainter;
class QPainterPath;

namespace vn::kit {

// Corner radii of a box, each corner on its own (a sheet's rounded top, a header's square bottom).
struct KitCorners {
  double topLeft = 0;
  double topRight = 0;
  double bottomRight = 0;
  double bottomLeft = 0;

  static KitCorners all(double radius) { return {radius, radius, radius, radius}; }
  static KitCorners top(double radius) { return {radius, radius, 0, 0}; }

  bool operator==(const KitCorners&) const = default;
};

// `box` with its corners, each radius clamped to half the shorter side.
QPainterPath roundedPath(const QRectF& box, const KitCorners& corners);
void fillRoundedCorners(QPainter& painter, const QRectF& box, const KitCorners& corners, const QBrush& brush);
// A ring of `width` lying just outside `box`'s edge, following its corners.
void strokeOutside(QPainter& painter, const QRectF& box, const KitCorners& corners, const QColor& color,
                   double width);

}  // namespace vn::kit
