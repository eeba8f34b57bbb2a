#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "terminal_key_translation.h"

// The console window's key handling: the arrow keys and Backspace go to the remote console as
// Windows virtual-key codes through `onKey` and type nothing; every other key goes through the
// key handlers (the terminal's default translation).
class TerminalInput final : public vn::terminal::TerminalInputHandler {
 public:
  explicit TerminalInput(std::function<void(int virtualKey)> onKey);

  std::optional<QString> call(const vn::terminal::TerminalKeyEvent& event) override;

  // The Windows virtual-key code a key goes out as; none for keys that type text.
  static std::optional<int> virtualKeyOf(int qtKey);

 private:
  std::vector<std::shared_ptr<vn::terminal::TerminalInputHandler>> _keyHandlers;
  std::function<void(int)> _onKey;
};
