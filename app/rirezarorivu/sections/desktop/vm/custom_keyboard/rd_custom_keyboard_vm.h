#pragma once

#include <memory>

#include "rd_keyboard_key_model.h"
#include "system_type.h"

// The keys the default shortcuts are built from, by the host's platform: a Mac's shortcuts use
// Command where other hosts use Ctrl or Alt.
class RdCustomKeyboardVM final {
 public:
  RdCustomKeyboardVM() = delete;

  // Win (read "Cmd") on a macOS host, else CONTROL.
  static std::shared_ptr<const RdKeyboardKeyModel> getCmdOrCtrlKeyModel(SystemType platform);
  // Win (read "Cmd") on a macOS host, else MENU.
  static std::shared_ptr<const RdKeyboardKeyModel> getCmdOrAltKeyModel(SystemType platform);
};
