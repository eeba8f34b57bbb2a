#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>
#include <memory>
#include <optional>

#include "terminal_cell.h"
#include "terminal_key_translation.h"

namespace vn::terminal {

// A terminal screen over libvterm with its scroll-back. Text written to it is parsed as terminal
// output (colour sequences, cursor movement); keys go through the input handler and what they
// produce, like pasted text, leaves through `onOutput` for the program on the other side.
// Lines are numbered from the oldest scroll-back line (0) to the screen's last row.
// Without an input handler of its own, keys go through `translateKey`.
class TerminalModel final : public QObject {
  Q_OBJECT

 public:
  explicit TerminalModel(int maxLines = 1000, std::shared_ptr<TerminalInputHandler> inputHandler = nullptr,
                         QObject* parent = nullptr);
  ~TerminalModel() override;

  // What the terminal emits towards the program: typed and translated keys, pasted text.
  std::function<void(const QString& data)> onOutput;
  // The terminal's answers to what the program asked of it while its output was parsed (cursor
  // position, device attributes, terminal parameters, size): bytes for the program, as typed
  // keys are. Unset, the answers are dropped (a console that is no VT terminal keeps them back).
  std::function<void(const QByteArray& bytes)> onReply;
  // The screen size changed to (columns, rows).
  std::function<void(int columns, int rows)> onResize;

  // Parses `text` as terminal output.
  void write(const QString& text);
  // Empties the screen and the scroll-back and homes the cursor.
  void clearBuffer();
  // The cursor, in screen columns and rows (clamped to the screen).
  void setCursor(int column, int row);
  int cursorX() const;
  int cursorY() const;
  // Sends `text` to the program as if typed.
  void paste(const QString& text);
  // Sends text the user pasted (clipboard, selection) to the program: its line ends as Return
  // sends them, bracketed (ESC "[200~" ... ESC "[201~") when the program asked for bracketed paste.
  void pasteClipboardText(const QString& text);
  // Whether the program asked for bracketed paste (mode 2004).
  bool bracketedPaste() const;
  // Whether the program switched to the alternate screen (mode 1049 or 47).
  bool alternateScreen() const;
  // Runs the key through the input handler; true when the handler took the key (an empty
  // answer takes it without output).
  bool keyInput(const TerminalKeyEvent& event);
  // What the key sends to the program in the modes the program set (application cursor keys
  // and keypad, newline mode): libvterm's keyboard, and the key table for keys libvterm has no
  // name for. None when neither knows the key.
  std::optional<QString> translateKey(const TerminalKeyEvent& event);

  void resize(int columns, int rows);
  int columns() const;
  int rows() const;
  int maxLines() const { return _maxLines; }
  int scrollbackLines() const;
  int totalLines() const { return scrollbackLines() + rows(); }
  // A cell of line `line` (scroll-back first, then the screen); a blank cell outside.
  TerminalCell cellAt(int line, int column) const;
  // The characters of a line, trailing blanks removed.
  QString lineText(int line) const;

 Q_SIGNALS:
  // The screen, the scroll-back or the cursor changed.
  void changed();
  // `write` was called with this text (after it was parsed).
  void written(const QString& text);

 private:
  struct Impl;
  void emitOutput(const QString& data);

  int _maxLines;
  std::shared_ptr<TerminalInputHandler> _inputHandler;
  std::shared_ptr<TerminalInputHandler> _keyTable;
  std::unique_ptr<Impl> _impl;

  Q_DISABLE_COPY_MOVE(TerminalModel)
};

}  // namespace vn::terminal
