#pragma once

#include <QtGui/QRgb>

namespace host_screen_test {

// Text and outlines: darker than the light dialog and menu backgrounds they are drawn on.
inline bool isInk(QRgb pixel) { return qGray(pixel) < 160; }

}  // namespace host_screen_test
