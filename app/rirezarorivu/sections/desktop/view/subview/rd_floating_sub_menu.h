#pragma once

// Where the sub-menu panel of the floating session toolbar stands: under the item that opened it
// (its stored horizontal position, 0 when none), at least 4 from the left edge, and never so far
// right that a panel of 288 leaves the available width.
namespace rd_floating_sub_menu {

inline constexpr double kPanelReach = 288;
inline constexpr double kMinLeft = 4;

double left(double availableWidth, double anchorX);

}  // namespace rd_floating_sub_menu
