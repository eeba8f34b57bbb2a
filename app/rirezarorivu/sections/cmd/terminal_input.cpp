#include "terminal_input.h"

#include <QtCore/QString>

TerminalInput::TerminalInput(std::function<void(int)> onKey)
    : _keyHandlers{vn::terminal::defaultInputHandler()}, _onKey(std::move(onKey)) {}

std::optional<int> TerminalInput::virtualKeyOf(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Up: return 38;
    case Qt::Key_Down: return 40;
    case Qt::Key_Left: return 37;
    case Qt::Key_Right: return 39;
    case Qt::Key_Backspace: return 8;
    default: return std::nullopt;
  }
}

std::optional<QString> TerminalInput::call(const vn::terminal::TerminalKeyEvent& event) {
  if (const std::optional<int> key = virtualKeyOf(event.key)) {
    if (_onKey) _onKey(*key);
    return QString();
  }
  for (const auto& handler : _keyHandlers) {
    if (std::optional<QString> text = handler->call(event)) return text;
  }
  return std::nullopt;
}
