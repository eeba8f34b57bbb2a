/*
 * Pure arithmetic on the window size and two layout flags, with nothing stored between calls.
 */
#include "rd_soft_keyboard_sizing.h"

#include <algorithm>

namespace rd_soft_keyboard_sizing {

double calculateCustomKeyboardHeight(QSizeF size) {
  const double width = size.width();
  // A window of 375 by 812 gives 375 / (125 / 72) = 216, plus 36 for the modifier row 252, below
  // the limit of about 433.
  const double ratio = width >= 1024 ? kWideRatio : width >= 720 ? kMiddleRatio : kNarrowRatio;
  double height = width / ratio;
  if (width < 720) height += kPortraitModifierRowHeight;
  // The inner max keeps the upper bound from going below 0, where std::clamp is undefined.
  return std::clamp(height, 0.0, std::max(0.0, size.height() * kHeightLimit));
}

double topPadding(bool isPortrait, bool isLargeScreen) { return isPortrait ? 8 : isLargeScreen ? 12 : 14; }

double bottomPadding(bool isPortrait, bool isLargeScreen) { return isPortrait ? 8 : isLargeScreen ? 4 : 6; }

double totalHeight(double keysHeight, bool isPortrait, bool isLargeScreen) {
  // Adds up to keysHeight + 66.
  if (isPortrait) return topPadding(true, isLargeScreen) + kPortraitModifierRowHeight + keysHeight + 4 + 10 + 8;
  return topPadding(false, isLargeScreen) + keysHeight + bottomPadding(false, isLargeScreen);
}

}  // namespace rd_soft_keyboard_sizing
