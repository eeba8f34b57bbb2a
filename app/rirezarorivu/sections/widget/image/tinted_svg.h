#pragma once

#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QColor>

class QPainter;

namespace vn::widget {

// Paints the SVG picture at `path` scaled to the width of `box` (its height following its own
// proportions, centred in the box), tinted over its own shape with `tint` (source-in: the tint's
// colour and alpha wherever the picture has ink, scaled by the ink's coverage). A picture that is
// missing or not SVG paints nothing.
void paintTintedSvg(QPainter& painter, const QRectF& box, const QString& path, const QColor& tint);

}  // namespace vn::widget
