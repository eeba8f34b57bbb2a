#include "terminal_keyboard.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

namespace vn::terminal {

namespace {

VTermModifier vtermModifiers(Qt::KeyboardModifiers modifiers, Qt::KeyboardModifiers kept) {
  const Qt::KeyboardModifiers m = modifiers & kept;
  int out = VTERM_MOD_NONE;
  if (m & Qt::ShiftModifier) out |= VTERM_MOD_SHIFT;
  if (m & Qt::AltModifier) out |= VTERM_MOD_ALT;
  if (m & Qt::ControlModifier) out |= VTERM_MOD_CTRL;
  return static_cast<VTermModifier>(out);
}

constexpr Qt::KeyboardModifiers kAll = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

// Keys libvterm sends with every modifier as xterm does (CSI 1;<mod> A, CSI 5;<mod> ~).
std::optional<VTermKey> cursorOrEditingKey(int key) {
  switch (key) {
    case Qt::Key_Up: return VTERM_KEY_UP;
    case Qt::Key_Down: return VTERM_KEY_DOWN;
    case Qt::Key_Left: return VTERM_KEY_LEFT;
    case Qt::Key_Right: return VTERM_KEY_RIGHT;
    case Qt::Key_Home: return VTERM_KEY_HOME;
    case Qt::Key_End: return VTERM_KEY_END;
    case Qt::Key_Insert: return VTERM_KEY_INS;
    case Qt::Key_Delete: return VTERM_KEY_DEL;
    case Qt::Key_PageUp: return VTERM_KEY_PAGEUP;
    case Qt::Key_PageDown: return VTERM_KEY_PAGEDOWN;
    default: break;
  }
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<VTermKey>(VTERM_KEY_FUNCTION(key - Qt::Key_F1 + 1));
  return std::nullopt;
}

// The numeric keypad's keys, which the program may switch to application keypad mode.
std::optional<VTermKey> keypadKey(int key) {
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<VTermKey>(VTERM_KEY_KP_0 + (key - Qt::Key_0));
  switch (key) {
    case Qt::Key_Asterisk: return VTERM_KEY_KP_MULT;
    case Qt::Key_Plus: return VTERM_KEY_KP_PLUS;
    case Qt::Key_Comma: return VTERM_KEY_KP_COMMA;
    case Qt::Key_Minus: return VTERM_KEY_KP_MINUS;
    case Qt::Key_Period: return VTERM_KEY_KP_PERIOD;
    case Qt::Key_Slash: return VTERM_KEY_KP_DIVIDE;
    case Qt::Key_Enter: return VTERM_KEY_KP_ENTER;
    case Qt::Key_Equal: return VTERM_KEY_KP_EQUAL;
    default: return std::nullopt;
  }
}

VtermKeyPress namedPress(VTermKey key, Qt::KeyboardModifiers modifiers, Qt::KeyboardModifiers kept) {
  return VtermKeyPress{true, static_cast<int>(key), vtermModifiers(modifiers, kept)};
}

// The character a Ctrl combination stands for, where libvterm sends it as the classic control
// character (the letters but I, J and M, and \ ] ^ _ and Space).
std::optional<char32_t> controlCharacter(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) {
    const auto c = static_cast<char32_t>(U'a' + (key - Qt::Key_A));
    if (c == U'i' || c == U'j' || c == U'm') return std::nullopt;
    return c;
  }
  switch (key) {
    case Qt::Key_Backslash: return U'\\';
    case Qt::Key_BracketRight: return U']';
    case Qt::Key_AsciiCircum: return U'^';
    case Qt::Key_Underscore: return U'_';
    case Qt::Key_Space: return U' ';
    default: return std::nullopt;
  }
}

}  // namespace

std::vector<VtermKeyPress> vtermKeyPresses(const TerminalKeyEvent& event) {
  const Qt::KeyboardModifiers mods = event.modifiers;
  const bool ctrl = (mods & Qt::ControlModifier) != 0;
  const bool alt = (mods & Qt::AltModifier) != 0;
  if (const std::optional<VTermKey> named = cursorOrEditingKey(event.key)) return {namedPress(*named, mods, kAll)};
  if ((mods & Qt::KeypadModifier) && !(mods & (Qt::ShiftModifier | Qt::ControlModifier))) {
    if (const std::optional<VTermKey> keypad = keypadKey(event.key)) return {namedPress(*keypad, mods, Qt::AltModifier)};
  }
  // libvterm sends these with Shift or Ctrl as CSI <code>;<mod> u, which shells read as text:
  // Shift and Ctrl are left off (Ctrl+Backspace is the key table's BS).
  switch (event.key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return {namedPress(VTERM_KEY_ENTER, mods, Qt::AltModifier)};
    case Qt::Key_Tab:
      return {namedPress(VTERM_KEY_TAB, mods, Qt::ShiftModifier | Qt::AltModifier)};
    case Qt::Key_Backtab:
      return {namedPress(VTERM_KEY_TAB, mods | Qt::ShiftModifier, Qt::ShiftModifier | Qt::AltModifier)};
    case Qt::Key_Backspace:
      if (ctrl) return {};
      return {namedPress(VTERM_KEY_BACKSPACE, mods, Qt::AltModifier)};
    case Qt::Key_Escape:
      return {namedPress(VTERM_KEY_ESCAPE, mods, Qt::AltModifier)};
    default:
      break;
  }
  if (ctrl) {
    const std::optional<char32_t> c = controlCharacter(event.key);
    if (!c) return {};
    return {VtermKeyPress{false, static_cast<int>(*c), vtermModifiers(mods, Qt::ControlModifier | Qt::AltModifier)}};
  }
  QString text = event.text;
  if (alt && (text.isEmpty() || text.at(0).unicode() < 0x20)) {
    // Some layouts report Alt combinations without their text: the key's own character.
    if (event.key < Qt::Key_Space || event.key > Qt::Key_AsciiTilde) return {};
    QChar c(static_cast<char16_t>(event.key));
    if (!(mods & Qt::ShiftModifier)) c = c.toLower();
    text = QString(c);
  }
  if (text.isEmpty()) return {};
  std::vector<VtermKeyPress> presses;
  for (const char32_t c : text.toUcs4()) {
    // Control characters a layout reports as text are never typed as they are.
    if (c < 0x20 || c == 0x7F) return {};
    presses.push_back(VtermKeyPress{false, static_cast<int>(c), alt ? VTERM_MOD_ALT : VTERM_MOD_NONE});
  }
  return presses;
}

}  // namespace vn::terminal
