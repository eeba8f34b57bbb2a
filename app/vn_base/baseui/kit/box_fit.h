#pragma once

#include <QtCore/QRectF>
#include <QtCore/QSizeF>

namespace vn::kit {

// How a picture is fitted into a box; the fitted picture is centred.
enum class BoxFit { fill, contain, cover, fitWidth, fitHeight, none, scaleDown };

// Where a picture of `source` size lands in `box`; it may reach outside the box (cover, fitWidth,
// fitHeight, none), so painters clip to the box.
QRectF fittedRect(BoxFit fit, const QSizeF& source, const QRectF& box);

}  // namespace vn::kit
