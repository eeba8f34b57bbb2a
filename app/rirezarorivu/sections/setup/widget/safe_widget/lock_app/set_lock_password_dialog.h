#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class PexaAlertDialog;
class PexaButton;
class SetupInput;
class SetupInputState;

// Lock now without a lock password: asks for one ("Lock Now" stays disabled while the field is
// empty), stores it and hands over to on-lock. Cancel, the close button and a tap beside the card
// close it and call on-close.
class SetLockPasswordDialog final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    std::function<void()> onLock;
    std::function<void()> onClose;
    // Closes the dialog's route if it can (whether a page was closed); called first by every
    // way out. It may throw when the navigator fails.
    std::function<bool()> dismiss;
  };

  explicit SetLockPasswordDialog(Options options, QWidget* parent = nullptr);
  ~SetLockPasswordDialog() override;

  // The dialog as a router dialog over `context`; true once a password was stored and on-lock ran.
  static QCoro::Task<bool> open(QWidget* context, std::function<void()> onLock, std::function<void()> onClose);

  QString entered() const { return _entered; }
  SetupInput* input() const { return _input; }
  PexaButton* lockButton() const { return _lock; }
  PexaButton* cancelButton() const { return _cancel; }
  PexaAlertDialog* dialog() const { return _dialog; }

  void lockNow();
  // Closes the route, then runs on-close. Never throws: a failing close is logged and answers
  // false; else whether a page was closed.
  bool closeDialog();
  // A back request (a tap on the backdrop, Escape) while open: refused, and the dialog closes
  // itself as its buttons do, on the next turn of the event loop. Allowed once it is closing.
  bool backRequested();

 private:
  QWidget* buildBody();
  QWidget* buildFooter();
  void refreshLock();

  Options _options;
  QString _entered;
  bool _done = false;
  std::unique_ptr<SetupInputState> _inputState;
  PexaAlertDialog* _dialog = nullptr;
  SetupInput* _input = nullptr;
  PexaButton* _cancel = nullptr;
  PexaButton* _lock = nullptr;

  Q_DISABLE_COPY_MOVE(SetLockPasswordDialog)
};
