/*
 * Turns a key press into the characters a terminal program reads. A Qt key event is reduced to key
 * code, modifiers and typed text, then offered to a cascade in which the first answer wins: the
 * fixed key table, then Ctrl combinations, then Alt ones. The table declines ordinary characters
 * held with Ctrl or Alt, which is what lets the later handlers see them. No handler remembers
 * earlier keys, so the same event gives the same sequence whatever modes the program has set.
 */
#include "terminal_key_translation.h"

#include <QtGui/QKeyEvent>

using namespace Qt::Literals::StringLiterals;

namespace vn::terminal {

namespace {

constexpr Qt::KeyboardModifiers kRelevant = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

// xterm's modifier parameter: 1 + Shift 1 + Alt 2 + Ctrl 4; 1 means none.
int xtermModifier(Qt::KeyboardModifiers modifiers) {
  // Ctrl+Shift gives 1 + 1 + 4 = 6, so Ctrl+Shift+Up becomes ESC [ 1;6A.
  int value = 1;
  if (modifiers & Qt::ShiftModifier) value += 1;
  if (modifiers & Qt::AltModifier) value += 2;
  if (modifiers & Qt::ControlModifier) value += 4;
  return value;
}

// Keys sent as CSI <final> or SS3 <final> (cursor keys, Home, End, F1-F4).
std::optional<QChar> letterKeyFinal(int key) {
  switch (key) {
    case Qt::Key_Up: return u'A';
    case Qt::Key_Down: return u'B';
    case Qt::Key_Right: return u'C';
    case Qt::Key_Left: return u'D';
    case Qt::Key_Home: return u'H';
    case Qt::Key_End: return u'F';
    case Qt::Key_F1: return u'P';
    case Qt::Key_F2: return u'Q';
    case Qt::Key_F3: return u'R';
    case Qt::Key_F4: return u'S';
    default: return std::nullopt;
  }
}

// Keys sent as CSI <number> ~.
std::optional<int> tildeKeyNumber(int key) {
  switch (key) {
    case Qt::Key_Insert: return 2;
    case Qt::Key_Delete: return 3;
    case Qt::Key_PageUp: return 5;
    case Qt::Key_PageDown: return 6;
    // The numbers skip 16 and 22, so they cannot be computed from the key code.
    case Qt::Key_F5: return 15;
    case Qt::Key_F6: return 17;
    case Qt::Key_F7: return 18;
    case Qt::Key_F8: return 19;
    case Qt::Key_F9: return 20;
    case Qt::Key_F10: return 21;
    case Qt::Key_F11: return 23;
    case Qt::Key_F12: return 24;
    default: return std::nullopt;
  }
}

// True for F1 to F4 only, the keys that take SS3 when unmodified; F5 and up go through the tilde
// table.
bool isFunctionKey(int key) { return key >= Qt::Key_F1 && key <= Qt::Key_F4; }

}  // namespace

TerminalKeyEvent TerminalKeyEvent::fromQt(const QKeyEvent& event) {
  // The keypad flag tells the numeric keypad's keys, which have modes of their own.
  return TerminalKeyEvent{event.key(), event.modifiers() & (kRelevant | Qt::KeypadModifier), event.text()};
}

std::optional<QString> CascadeInputHandler::call(const TerminalKeyEvent& event) {
  for (const auto& handler : _handlers) {
    // Null entries are skipped. An empty string still counts as an answer and ends the search.
    if (!handler) continue;
    if (std::optional<QString> text = handler->call(event)) return text;
  }
  return std::nullopt;
}

std::optional<QString> KeytabInputHandler::call(const TerminalKeyEvent& event) {
  const Qt::KeyboardModifiers mods = event.modifiers & kRelevant;
  const int modifier = xtermModifier(mods);
  // Looked up before Ctrl and Alt are considered, so Ctrl+Left or Alt+Delete is answered here with
  // a modifier parameter.
  if (const std::optional<QChar> final = letterKeyFinal(event.key)) {
    if (modifier == 1) {
      return (isFunctionKey(event.key) ? u"\x1bO"_s : u"\x1b["_s) + *final;
    }
    // The leading 1 fills the first parameter so that the modifier lands in the second. F1 to F4
    // switch to CSI here too: Shift+F1 is ESC [ 1;2P, plain F1 is ESC O P.
    return u"\x1b[1;"_s + QString::number(modifier) + *final;
  }
  if (const std::optional<int> number = tildeKeyNumber(event.key)) {
    QString text = u"\x1b["_s + QString::number(*number);
    // Delete alone is ESC [ 3~, Ctrl+Delete is ESC [ 3;5~.
    if (modifier != 1) text += u';' + QString::number(modifier);
    return text + u'~';
  }
  const bool alt = mods & Qt::AltModifier;
  const QString prefix = alt ? u"\x1b"_s : QString();
  switch (event.key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return prefix + u"\r"_s;
    case Qt::Key_Backspace:
      return prefix + ((mods & Qt::ControlModifier) ? u"\x08"_s : u"\x7f"_s);
    case Qt::Key_Tab:
      return (mods & Qt::ShiftModifier) ? u"\x1b[Z"_s : prefix + u"\t"_s;
    case Qt::Key_Backtab:
      return u"\x1b[Z"_s;
    case Qt::Key_Escape:
      return u"\x1b"_s;
    default:
      break;
  }
  // Without this, Alt+x would be answered as a bare x and the Alt handler would never be asked.
  if (mods & (Qt::ControlModifier | Qt::AltModifier)) return std::nullopt;
  if (event.text.isEmpty()) return std::nullopt;
  // Control characters a layout reports as text are never typed as they are.
  for (const QChar c : event.text) {
    // A single control character declines the whole text.
    if (c.unicode() < 0x20 || c.unicode() == 0x7F) return std::nullopt;
  }
  return event.text;
}

std::optional<QString> CtrlInputHandler::call(const TerminalKeyEvent& event) {
  // Ctrl+Alt is left to the Alt handler, which calls back here with Alt removed.
  if (!(event.modifiers & Qt::ControlModifier) || (event.modifiers & Qt::AltModifier)) return std::nullopt;
  const int key = event.key;
  // Ctrl+C gives 67 - 65 + 1 = 3. Shift is not looked at, so Ctrl+Shift+C gives the same.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return QString(QChar(char16_t(key - Qt::Key_A + 1)));
  switch (key) {
    case Qt::Key_At:
    case Qt::Key_Space:
    case Qt::Key_2:
      // A string of length one holding NUL, not an empty string, which the caller would treat as
      // nothing to send.
      return QString(QChar(char16_t(0)));
    case Qt::Key_BracketLeft:
    case Qt::Key_3:
      return u"\x1b"_s;
    case Qt::Key_Backslash:
    case Qt::Key_4:
      return u"\x1c"_s;
    case Qt::Key_BracketRight:
    case Qt::Key_5:
      return u"\x1d"_s;
    case Qt::Key_AsciiCircum:
    case Qt::Key_6:
      return u"\x1e"_s;
    case Qt::Key_Underscore:
    case Qt::Key_Minus:
    case Qt::Key_7:
      return u"\x1f"_s;
    case Qt::Key_Question:
    case Qt::Key_8:
      return u"\x7f"_s;
    default:
      return std::nullopt;
  }
}

std::optional<QString> AltInputHandler::call(const TerminalKeyEvent& event) {
  if (!(event.modifiers & Qt::AltModifier)) return std::nullopt;
  if (event.modifiers & Qt::ControlModifier) {
    CtrlInputHandler ctrl;
    // Alt must be masked out or the Ctrl handler would decline. Ctrl+Alt+C becomes ESC followed by
    // 0x03.
    const std::optional<QString> control =
        ctrl.call(TerminalKeyEvent{event.key, event.modifiers & ~Qt::AltModifier, event.text});
    if (control) return u"\x1b"_s + *control;
    return std::nullopt;
  }
  QString text = event.text;
  if (text.isEmpty() || text.at(0).unicode() < 0x20) {
    if (event.key >= Qt::Key_Space && event.key <= Qt::Key_AsciiTilde) {
      QChar c(char16_t(event.key));
      // Qt's letter key codes are upper case, so Alt+A without Shift has to be lowered to give ESC
      // a.
      if (!(event.modifiers & Qt::ShiftModifier)) c = c.toLower();
      text = QString(c);
    } else {
      return std::nullopt;
    }
  }
  return u"\x1b"_s + text;
}

std::shared_ptr<TerminalInputHandler> defaultInputHandler() {
  // The table comes first so that editing keys keep their sequences: a Delete whose text is 0x7F
  // would otherwise pass the Alt handler's test and become ESC DEL.
  return std::make_shared<CascadeInputHandler>(std::vector<std::shared_ptr<TerminalInputHandler>>{
      std::make_shared<KeytabInputHandler>(), std::make_shared<CtrlInputHandler>(),
      std::make_shared<AltInputHandler>()});
}

}  // namespace vn::terminal
