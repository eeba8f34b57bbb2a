#include "rd_custom_keyboard_vm.h"

#include "rd_keyboard_list_vm.h"

std::shared_ptr<const RdKeyboardKeyModel> RdCustomKeyboardVM::getCmdOrCtrlKeyModel(SystemType platform) {
  return RdKeyboardListVM::getKeyboardButton(platform == SystemType::macos ? 91 : 17).sharedKeyModel();
}

std::shared_ptr<const RdKeyboardKeyModel> RdCustomKeyboardVM::getCmdOrAltKeyModel(SystemType platform) {
  return RdKeyboardListVM::getKeyboardButton(platform == SystemType::macos ? 91 : 18).sharedKeyModel();
}
