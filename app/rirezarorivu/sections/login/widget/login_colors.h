#pragma once

#include <QtGui/QRgb>

// The fixed colours of the sign-in screens: the accent of links and icons in every look, and the
// messenger's own green.
namespace login_colors {

inline constexpr QRgb kAccent = 0xFF3773F5;
inline constexpr QRgb kAccentHover = 0xFF5991F7;
inline constexpr QRgb kAccentPressed = 0xFF2252CB;
inline constexpr QRgb kWechatGreen = 0xFF00B42A;
inline constexpr QRgb kErrorRed = 0xFFF53F3F;

}  // namespace login_colors
