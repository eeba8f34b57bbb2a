#pragma once

#include <QtCore/QString>
#include <QtCore/Qt>

#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;

namespace vn::terminal {

// One key press as the terminal sees it.
struct TerminalKeyEvent {
  int key = 0;  // Qt::Key
  Qt::KeyboardModifiers modifiers;
  QString text;  // what the keyboard layout typed, possibly empty

  static TerminalKeyEvent fromQt(const QKeyEvent& event);
};

// Turns a key into the bytes a terminal program reads, or none when this handler does not know
// the key (the next handler of a cascade is asked then).
class TerminalInputHandler {
 public:
  virtual ~TerminalInputHandler() = default;
  virtual std::optional<QString> call(const TerminalKeyEvent& event) = 0;
};

// Asks its handlers in order; the first answer counts.
class CascadeInputHandler final : public TerminalInputHandler {
 public:
  explicit CascadeInputHandler(std::vector<std::shared_ptr<TerminalInputHandler>> handlers)
      : _handlers(std::move(handlers)) {}
  std::optional<QString> call(const TerminalKeyEvent& event) override;

 private:
  std::vector<std::shared_ptr<TerminalInputHandler>> _handlers;
};

// The xterm key table: cursor and editing keys (with the xterm modifier parameter), function
// keys, Enter, Backspace, Tab, Escape, and plain typed text without Ctrl or Alt.
class KeytabInputHandler final : public TerminalInputHandler {
 public:
  std::optional<QString> call(const TerminalKeyEvent& event) override;
};

// Ctrl with a letter or one of @ [ \ ] ^ _ ? Space gives the control character.
class CtrlInputHandler final : public TerminalInputHandler {
 public:
  std::optional<QString> call(const TerminalKeyEvent& event) override;
};

// Alt with a typed character gives ESC followed by the character.
class AltInputHandler final : public TerminalInputHandler {
 public:
  std::optional<QString> call(const TerminalKeyEvent& event) override;
};

// The default translation: key table, then Ctrl, then Alt.
std::shared_ptr<TerminalInputHandler> defaultInputHandler();

}  // namespace vn::terminal
