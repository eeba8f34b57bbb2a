#pragma once

#include <QtCore/QSizeF>

// How big the drawn keyboards are for a window: the key area follows the window width by one
// aspect ratio per width class, and never takes more than 8/15 of the window height.
namespace rd_soft_keyboard_sizing {

inline constexpr double kWideRatio = 1133.0 / 310.0;   // 1024 wide or more
inline constexpr double kMiddleRatio = 186.0 / 59.0;   // 720 up to below 1024
inline constexpr double kNarrowRatio = 125.0 / 72.0;   // below 720
inline constexpr double kHeightLimit = 8.0 / 15.0;
// The portrait keyboard's modifier row above its pages.
inline constexpr double kPortraitModifierRowHeight = 36;
inline constexpr double kTabBarHeight = 40;

// The key area's height for a window of `size`.
double calculateCustomKeyboardHeight(QSizeF size);
double topPadding(bool isPortrait, bool isLargeScreen);
double bottomPadding(bool isPortrait, bool isLargeScreen);
// The drawn area's height around a key area of `keysHeight`.
double totalHeight(double keysHeight, bool isPortrait, bool isLargeScreen);

}  // namespace rd_soft_keyboard_sizing
