#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <memory>
#include <optional>

#include "terminal_key_translation.h"
#include "terminal_model.h"

// The SSH terminal's input handler with three sticky modifiers, and the keys of the on-screen row.
// A toggle stays on until it is tapped again. Shift and Alt change only hardware keys (through
// `call`); Ctrl changes those and the row's keys.
class VirtualKeyboard final : public QObject, public vn::terminal::TerminalInputHandler {
  Q_OBJECT

 public:
  explicit VirtualKeyboard(QObject* parent = nullptr);
  ~VirtualKeyboard() override;

  // The terminal the row's keys are typed into; none drops them.
  void setTerminal(vn::terminal::TerminalModel* terminal) { _terminal = terminal; }
  vn::terminal::TerminalModel* terminal() const { return _terminal; }

  // TerminalInputHandler: the event with the toggles added, through the terminal's translation
  // (the default key table while there is no terminal).
  std::optional<QString> call(const vn::terminal::TerminalKeyEvent& event) override;

  bool ctrl() const { return _ctrl; }
  bool shift() const { return _shift; }
  bool alt() const { return _alt; }
  void setCtrl(bool on);
  void setShift(bool on);
  void setAlt(bool on);

  void sendEnter();
  void sendSpace();
  void sendTab();
  void sendEscape();
  void sendDelete();
  void sendPageUp();
  void sendPageDown();
  void sendHome();
  void sendEnd();
  void sendArrowUp();
  void sendArrowDown();
  void sendArrowLeft();
  void sendArrowRight();
  void sendChar(const QString& text);

  // What a character key sends with the current Ctrl toggle.
  QString _applyModifiers(const QString& text) const;

 Q_SIGNALS:
  void changed();

 private:
  void _sendText(const QString& text);
  // The key through the terminal's translation (ESC "[A", or ESC "OA" in application cursor-key
  // mode), with Ctrl when `withCtrl` and the ctrl toggle is on (ESC "[1;5A").
  void _sendKey(int key, bool withCtrl);

  QPointer<vn::terminal::TerminalModel> _terminal;
  std::shared_ptr<vn::terminal::TerminalInputHandler> _translation;
  bool _ctrl = false;
  bool _shift = false;
  bool _alt = false;

  Q_DISABLE_COPY_MOVE(VirtualKeyboard)
};
