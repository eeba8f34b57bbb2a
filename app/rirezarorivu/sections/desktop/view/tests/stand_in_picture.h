#pragma once

#include <QtGui/QRgb>

#include "virtual_display.h"

namespace rd_scene_test {

// The stand-in picture's two stripes, as the overlay and assistant scenes show it.
inline bool isStripedPicture(QRgb p) {
  return vn::test::nearColor(p, 0xFF306030, 12) || vn::test::nearColor(p, 0xFF603030, 12);
}

}  // namespace rd_scene_test
