#pragma once
// Colours and glyphs of the keyboard panel's bars, buttons and drawn area.

#include <QtGui/QColor>

#include <array>

#include "icon/pexa_icon_data.h"

namespace rd_keyboard_panel_look {

inline QColor blackAt(double alpha) { return QColor::fromRgbF(0, 0, 0, float(alpha)); }
inline QColor whiteAt(double alpha) { return QColor::fromRgbF(1, 1, 1, float(alpha)); }
inline QColor argbAt(QRgb rgb, double alpha) {
  QColor color = QColor::fromRgb(rgb);
  color.setAlphaF(float(alpha));
  return color;
}

inline constexpr QRgb kFirstUseDeleteColor = 0xFF5991F7;
inline constexpr QRgb kCombinationOnFill = 0xFF2252CB;
inline constexpr QRgb kSelectedKeyColor = 0xFF3773F5;

// The drawn area's layers, back to front.
inline std::array<QColor, 3> backgroundColors(bool isDark) {
  if (isDark) return {whiteAt(0.17), argbAt(0xFFF2F2F2, 0.2), argbAt(0xFF18181A, 0.5)};
  return {blackAt(0.05), argbAt(0xFF333333, 0.2), whiteAt(0.5)};
}

inline PexaIconData deleteTextGlyph() { return PexaIconData(0xE72F); }
inline PexaIconData collapseGlyph() { return PexaIconData(0xE7B4); }

}  // namespace rd_keyboard_panel_look
