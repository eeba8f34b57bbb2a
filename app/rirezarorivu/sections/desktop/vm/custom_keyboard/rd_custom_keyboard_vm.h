#pragma once

#include <memory>
#include <optional>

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

  // One of the eight codes of the modifier pairs (Ctrl, Shift, Alt, Win, either side).
  static bool isModifierKey(qint64 code);
  // The same code, or both sides of one modifier.
  static bool isSameLogicalModifierKey(qint64 a, qint64 b);
  // The other side's code of a modifier; none for other keys.
  static std::optional<qint64> otherSideOf(qint64 code);
};
