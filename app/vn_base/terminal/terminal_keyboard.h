#pragma once

#include <vterm.h>

#include <vector>

#include "terminal_key_translation.h"

namespace vn::terminal {

// One press of libvterm's keyboard: a named key, or a character with modifiers.
struct VtermKeyPress {
  bool named = false;
  // A VTermKey when named, else a Unicode code point.
  int code = 0;
  VTermModifier modifiers = VTERM_MOD_NONE;
};

// The presses of libvterm's keyboard a key event stands for, so that what the key sends follows
// the modes the program set (application cursor keys and keypad, newline mode). Empty for the
// keys libvterm has no plain name for, and for those where libvterm answers in a form the
// programs on the other side do not read by default (Ctrl with I, J, M, [, a digit, @ or ?,
// which libvterm sends as CSI ... u): the key table answers those as terminals commonly do.
std::vector<VtermKeyPress> vtermKeyPresses(const TerminalKeyEvent& event);

}  // namespace vn::terminal
