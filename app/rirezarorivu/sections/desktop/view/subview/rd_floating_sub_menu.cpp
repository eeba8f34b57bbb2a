/*
 * Clamps the panel's left edge; in narrow spaces the right-hand limit beats kMinLeft.
 */
#include "rd_floating_sub_menu.h"

#include <algorithm>

namespace rd_floating_sub_menu {

// At a width of 290 the limit is 2, so anchor 0 gives 2, not 4.
double left(double availableWidth, double anchorX) {
  return std::min(std::max(anchorX, kMinLeft), std::max(availableWidth - kPanelReach, 0.0));
}

}  // namespace rd_floating_sub_menu
