/*
 * Builds both portrait pages from the shared key table. Rows made by rowOf leave the widths unset;
 * just the last letter row sets weights. On the second page each row has nine slots, with gaps
 * keeping the arrow and function keys in their columns.
 */
#include "rd_keyboard_portrait_vm.h"

#include <initializer_list>

#include "rd_keyboard_list_vm.h"

namespace {

// 0 marks a gap.
RdKeyboardRowModel rowOf(std::initializer_list<qint64> codes) {
  RdKeyboardRowModel row;
  for (qint64 code : codes) {
    if (code == 0) {
      // The empty entry still takes a slot. Looked up like a key, 0 would come back as a "VK_0"
      // button.
      row.keys << std::nullopt;
    } else {
      row.keys << RdKeyboardListVM::getKeyboardButton(code);
    }
  }
  return row;
}

}  // namespace

QList<RdKeyboardPortraitVM::Page> RdKeyboardPortraitVM::getPortraitCustomKeyboardData(SystemType platform) {
  return {_getPortraitCustomKeyboardFirstPageData(), _getPortraitCustomKeyboardSecondPageData(platform)};
}

RdKeyboardPortraitVM::Page RdKeyboardPortraitVM::_getPortraitCustomKeyboardFirstPageData() {
  RdKeyboardRowModel last;
  // The weights of this row add up to 7 * 32.3 + 2 * 50.45 = 327.
  for (qint64 code : {90, 88, 67, 86, 66, 78, 77}) last.keys << RdKeyboardListVM::getKeyboardButton(code).copyWith(32.3);
  for (qint64 code : {32, 13}) last.keys << RdKeyboardListVM::getKeyboardButton(code).copyWith(50.45);
  return {rowOf({49, 50, 51, 52, 53, 54, 55, 56, 57, 48}), rowOf({81, 87, 69, 82, 84, 89, 85, 73, 79, 80}),
          rowOf({65, 83, 68, 70, 71, 72, 74, 75, 76, 8}), last};
}

RdKeyboardPortraitVM::Page RdKeyboardPortraitVM::_getPortraitCustomKeyboardSecondPageData(SystemType platform) {
  // The macOS page leaves out PgUp, PgDn, End, print screen, scroll lock and pause, which frees
  // slots for the symbols on the left.
  if (platform == SystemType::macos) {
    return {rowOf({27, 9, 20, 0, 0, 0, 219, 221, 220}), rowOf({45, 36, 46, 0, 0, 0, 112, 113, 114}),
            rowOf({192, 189, 187, 0, 0, 0, 115, 116, 117}), rowOf({186, 222, 191, 0, 38, 0, 118, 119, 120}),
            rowOf({188, 190, 0, 37, 40, 39, 121, 122, 123})};
  }
  // Print screen is 44 and pause 179 on this page.
  return {rowOf({27, 9, 20, 192, 189, 187, 219, 221, 220}), rowOf({45, 36, 33, 186, 222, 191, 112, 113, 114}),
          rowOf({46, 35, 34, 188, 190, 0, 115, 116, 117}), rowOf({44, 145, 179, 0, 38, 0, 118, 119, 120}),
          rowOf({0, 0, 0, 37, 40, 39, 121, 122, 123})};
}
