/*
 * Builds the landscape rows by looking each code up in the shared key table and giving the copy a
 * width weight. The platform picks the weights and the order of the keys around Space. The two
 * flags append keys at row ends, so the positions of the other keys stay the same.
 */
#include "rd_keyboard_landscape_vm.h"

#include <initializer_list>

#include "rd_keyboard_list_vm.h"

namespace {

std::optional<RdKeyboardKeyButtonModel> key(qint64 code) { return RdKeyboardListVM::getKeyboardButton(code); }

std::optional<RdKeyboardKeyButtonModel> keyAt(qint64 code, double width) {
  // The lookup returns a button by value, so the width lands on a copy and the table keeps none.
  return RdKeyboardListVM::getKeyboardButton(code).copyWith(width);
}

std::optional<RdKeyboardKeyButtonModel> iconOnlyAt(qint64 code, double width) {
  // Replaces the table's own display config as well: Backspace gets the plain icon-only face here
  // instead of the table's smaller glyph.
  return RdKeyboardListVM::getKeyboardButton(code).copyWith(width, KeyboardDisplayConfigModel::iconOnlyDisplayConfig());
}

void appendAt(RdKeyboardRowModel& row, std::initializer_list<qint64> codes, double width) {
  for (qint64 code : codes) row.keys << keyAt(code, width);
}

}  // namespace

double RdKeyboardLandscapeVM::getStandardKeyWidth(SystemType platform) {
  // With these weights the digit row adds up to 13 * 63.5 + 100 = 925.5, on macOS to 13 * 69 + 100
  // = 997. Rows need not agree: the home row has 916 on other hosts.
  return platform == SystemType::macos ? 69 : 63.5;
}

double RdKeyboardLandscapeVM::getShiftWidth(SystemType platform) {
  return platform == SystemType::macos ? 161.5 : 153.25;
}

double RdKeyboardLandscapeVM::getEnterWidth(SystemType platform) { return platform == SystemType::macos ? 123 : 117.5; }

double RdKeyboardLandscapeVM::getBackspaceWidth(SystemType) { return 100; }

double RdKeyboardLandscapeVM::getSpaceWidth(SystemType platform) { return platform == SystemType::macos ? 408 : 243; }

QList<RdKeyboardRowModel> RdKeyboardLandscapeVM::getLandscapeCustomKeyboardData(SystemType platform, bool largeScreen,
                                                                                 bool includeMouseKeys) {
  const double w = getStandardKeyWidth(platform);
  const bool mac = platform == SystemType::macos;

  // Keys in this row carry no width of their own, unlike those in the rows below.
  RdKeyboardRowModel functions{.height = 36};
  functions.keys << key(27);
  for (qint64 code = 112; code <= 123; ++code) functions.keys << key(code);
  // One test for both flags keeps Delete from appearing twice: Esc, F1 to F12 and Delete make 14
  // keys, with the mouse buttons 17.
  if (largeScreen || includeMouseKeys) functions.keys << key(46);
  if (includeMouseKeys) functions.keys << key(1) << key(4) << key(2);

  RdKeyboardRowModel digits{.height = 46.8};
  appendAt(digits, {192, 49, 50, 51, 52, 53, 54, 55, 56, 57, 48, 189, 187}, w);
  digits.keys << iconOnlyAt(8, getBackspaceWidth(platform));
  // Home, PgUp, PgDn and End close this row and the next three, which forms the navigation column.
  if (largeScreen) digits.keys << keyAt(36, w);

  RdKeyboardRowModel top{.height = 46.8};
  top.keys << keyAt(9, 100);
  appendAt(top, {81, 87, 69, 82, 84, 89, 85, 73, 79, 80, 219, 221, 220}, w);
  if (largeScreen) top.keys << keyAt(33, w);

  RdKeyboardRowModel home{.height = 46.8};
  home.keys << keyAt(20, 100);
  appendAt(home, {65, 83, 68, 70, 71, 72, 74, 75, 76, 186, 222}, w);
  home.keys << keyAt(13, getEnterWidth(platform));
  if (largeScreen) home.keys << keyAt(34, w);

  RdKeyboardRowModel bottom{.height = 46.8};
  bottom.keys << keyAt(160, getShiftWidth(platform));
  appendAt(bottom, {90, 88, 67, 86, 66, 78, 77, 188, 190, 191}, w);
  bottom.keys << keyAt(161, getShiftWidth(platform));
  if (largeScreen) bottom.keys << keyAt(35, w);

  RdKeyboardRowModel space{.height = 46.8};
  space.keys << keyAt(162, w);
  // A macOS host has Option outside Command on both sides and no right Ctrl; other hosts have no
  // right Win. Either way five modifiers surround Space.
  if (mac) {
    space.keys << keyAt(164, w) << iconOnlyAt(91, w);
  } else {
    space.keys << iconOnlyAt(91, w) << keyAt(164, w);
  }
  space.keys << keyAt(32, getSpaceWidth(platform));
  if (mac) {
    space.keys << iconOnlyAt(92, w) << keyAt(165, w);
  } else {
    space.keys << keyAt(165, w) << keyAt(163, w);
  }
  appendAt(space, {38, 37, 40, 39}, w);
  // The print key here is 42 and the pause key 19 (the portrait page has 44 and 179).
  if (largeScreen) appendAt(space, {42, 145, 19}, w);

  return {functions, digits, top, home, bottom, space};
}
