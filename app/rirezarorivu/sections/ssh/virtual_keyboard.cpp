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

void VirtualKeyboard::_sendCursorKey(QChar final) { _sendText((_ctrl ? u"\x1b[1;5"_s : u"\x1b["_s) + final); }

QString VirtualKeyboard::_applyModifiers(const QString& text) const {
  if (!_ctrl) return text;
  const QString upper = text.toUpper();
  if (upper.size() == 1) {
    const char16_t code = upper.at(0).unicode();
    if (code >= 0x40 && code <= 0x5F) return QString(QChar(static_cast<char16_t>(code - 0x40)));
  }
  return text;
}

void VirtualKeyboard::sendEnter() { _sendText(_ctrl ? u"\n"_s : u"\r"_s); }
void VirtualKeyboard::sendSpace() { _sendText(_applyModifiers(u" "_s)); }
void VirtualKeyboard::sendTab() { _sendText(u"\t"_s); }
void VirtualKeyboard::sendEscape() { _sendText(u"\x1b"_s); }
void VirtualKeyboard::sendDelete() { _sendText(u"\x1b[3~"_s); }
void VirtualKeyboard::sendPageUp() { _sendText(u"\x1b[5~"_s); }
void VirtualKeyboard::sendPageDown() { _sendText(u"\x1b[6~"_s); }
void VirtualKeyboard::sendHome() { _sendCursorKey(u'H'); }
void VirtualKeyboard::sendEnd() { _sendCursorKey(u'F'); }
void VirtualKeyboard::sendArrowUp() { _sendCursorKey(u'A'); }
void VirtualKeyboard::sendArrowDown() { _sendCursorKey(u'B'); }
void VirtualKeyboard::sendArrowLeft() { _sendCursorKey(u'D'); }
void VirtualKeyboard::sendArrowRight() { _sendCursorKey(u'C'); }
void VirtualKeyboard::sendChar(const QString& text) { _sendText(_applyModifiers(text)); }
