#include "virtual_keyboard.h"

#include "terminal_model.h"

using namespace Qt::Literals::StringLiterals;

VirtualKeyboard::VirtualKeyboard(QObject* parent)
    : QObject(parent), _translation(vn::terminal::defaultInputHandler()) {}

VirtualKeyboard::~VirtualKeyboard() = default;

std::optional<QString> VirtualKeyboard::call(const vn::terminal::TerminalKeyEvent& event) {
  vn::terminal::TerminalKeyEvent copy = event;
  if (_ctrl) copy.modifiers |= Qt::ControlModifier;
  if (_shift) copy.modifiers |= Qt::ShiftModifier;
  if (_alt) copy.modifiers |= Qt::AltModifier;
  // The terminal's translation follows the modes the program set (application cursor keys);
  // the key table alone knows none.
  if (_terminal) return _terminal->translateKey(copy);
  return _translation->call(copy);
}

void VirtualKeyboard::setCtrl(bool on) {
  if (_ctrl == on) return;
  _ctrl = on;
  Q_EMIT changed();
}

void VirtualKeyboard::setShift(bool on) {
  if (_shift == on) return;
  _shift = on;
  Q_EMIT changed();
}

void VirtualKeyboard::setAlt(bool on) {
  if (_alt == on) return;
  _alt = on;
  Q_EMIT changed();
}

void VirtualKeyboard::_sendText(const QString& text) {
  if (_terminal) _terminal->paste(text);
}

void VirtualKeyboard::_sendKey(int key, bool withCtrl) {
  if (!_terminal) return;
  const Qt::KeyboardModifiers modifiers = withCtrl && _ctrl ? Qt::ControlModifier : Qt::NoModifier;
  if (const std::optional<QString> text = _terminal->translateKey({key, modifiers, {}})) _sendText(*text);
}

QString VirtualKeyboard::_applyModifiers(const QString& text) const {
  if (!_ctrl) return text;
  const QString upper = text.toUpper();
  if (upper.size() == 1) {
    const char16_t code = upper.at(0).unicode();
    if (code >= 0x40 && code <= 0x5F) return QString(QChar(static_cast<char16_t>(code - 0x40)));
  }
  return text;
}

void VirtualKeyboard::sendEnter() {
  if (_ctrl) {
    _sendText(u"\n"_s);
    return;
  }
  _sendKey(Qt::Key_Return, false);
}
void VirtualKeyboard::sendSpace() { _sendText(_applyModifiers(u" "_s)); }
void VirtualKeyboard::sendTab() { _sendText(u"\t"_s); }
void VirtualKeyboard::sendEscape() { _sendText(u"\x1b"_s); }
// The page keys and Delete send the same with Ctrl; the arrows and Home and End take it.
void VirtualKeyboard::sendDelete() { _sendKey(Qt::Key_Delete, false); }
void VirtualKeyboard::sendPageUp() { _sendKey(Qt::Key_PageUp, false); }
void VirtualKeyboard::sendPageDown() { _sendKey(Qt::Key_PageDown, false); }
void VirtualKeyboard::sendHome() { _sendKey(Qt::Key_Home, true); }
void VirtualKeyboard::sendEnd() { _sendKey(Qt::Key_End, true); }
void VirtualKeyboard::sendArrowUp() { _sendKey(Qt::Key_Up, true); }
void VirtualKeyboard::sendArrowDown() { _sendKey(Qt::Key_Down, true); }
void VirtualKeyboard::sendArrowLeft() { _sendKey(Qt::Key_Left, true); }
void VirtualKeyboard::sendArrowRight() { _sendKey(Qt::Key_Right, true); }
void VirtualKeyboard::sendChar(const QString& text) { _sendText(_applyModifiers(text)); }
