/*
 * Answers modifier questions by searching the pair table of RdKeyboardListVM, so the two sides of
 * a modifier are listed in one place, and picks shortcut keys whose models are shared with the key
 * table.
 */
#include "rd_custom_keyboard_vm.h"

#include "rd_keyboard_list_vm.h"

std::shared_ptr<const RdKeyboardKeyModel> RdCustomKeyboardVM::getCmdOrCtrlKeyModel(SystemType platform) {
  return RdKeyboardListVM::getKeyboardButton(platform == SystemType::macos ? 91 : 17).sharedKeyModel();
}

std::shared_ptr<const RdKeyboardKeyModel> RdCustomKeyboardVM::getCmdOrAltKeyModel(SystemType platform) {
  return RdKeyboardListVM::getKeyboardButton(platform == SystemType::macos ? 91 : 18).sharedKeyModel();
}

bool RdCustomKeyboardVM::isModifierKey(qint64 code) { return otherSideOf(code).has_value(); }

bool RdCustomKeyboardVM::isSameLogicalModifierKey(qint64 a, qint64 b) {
  // 162 and 163 match, since otherSideOf(162) is 163. 17 and 162 do not: the side-less codes 16 to
  // 18 are in no pair.
  return a == b || (otherSideOf(a).has_value() && otherSideOf(a) == b);
}

std::optional<qint64> RdCustomKeyboardVM::otherSideOf(qint64 code) {
  for (const auto& pair : RdKeyboardListVM::modifierKeyPairs()) {
    if (pair[0] == code) return pair[1];
    if (pair[1] == code) return pair[0];
  }
  return std::nullopt;
}
