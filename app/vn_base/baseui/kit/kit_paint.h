#pragma once

#include <QtCore/QList>
#include <QtCore/QPointF>
#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QGradient>

#include <optional>

class QPainter;

namespace vn::kit {

// A shadow as the Parts give them: colour, offset, blur radius and spread.
struct KitBoxShadow {
  QColor color;
  QPointF offset;
  double blurRadius = 0;
  double spreadRadius = 0;

  bool operator==(const KitBoxShadow&) const = default;
};

// The look of a box: fill colour or gradient (a gradient in QGradient::ObjectMode spans the box;
// a default QGradient, of type NoGradient, is none), corner radius and shadows.
struct KitBoxDecoration {
  std::optional<QColor> color;
  QGradient gradient;
  double radius = 0;
  QList<KitBoxShadow> shadows;
};

// Every corner at `radius`, clamped to half the shorter side.
void fillRoundedRect(QPainter& painter, const QRectF& box, double radius, const QBrush& brush);
// A border of `width` lying inside `box`'s edge.
void strokeRoundedRect(QPainter& painter, const QRectF& box, double radius, const QColor& color, double width);
// A soft shadow of the rounded box, drawn as layers fading outwards (no blur pass: cheap enough to
// paint on every frame). A widget paints it inside its own rectangle, in its margin.
void paintShadow(QPainter& painter, const QRectF& box, double radius, const KitBoxShadow& shadow);

}  // namespace vn::kit
