#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class PexaAlertDialog;
class PexaButton;
class SetupInput;
class SetupInputState;
class TextEditingController;

// Asks for the PIN of a remote phone's lock screen and hands it to the caller; it stores nothing.
// The field takes digits only (at most 20); what it was opened with counts as nothing entered until
// the user edits it, so confirming an untouched prefill does nothing. Cancel and the close button
// give no result.
class SetupUnlockPasswordDialog final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxLength = 20;
  static constexpr int kFieldWidth = 360;

  struct Options {
    QString initialPassword;
    // Set by the session's caller; the dialog does not read it.
    bool isKvm = false;
    // Exactly once: the entered PIN, or none.
    std::function<void(std::optional<QString>)> onDone;
    // The analytics value of a button: "确定", "取消" or "关闭". None: the app's analytics.
    std::function<void(const QString& value)> track;
  };

  explicit SetupUnlockPasswordDialog(Options options, QWidget* parent = nullptr);
  ~SetupUnlockPasswordDialog() override;

  // The dialog as a router dialog the barrier does not dismiss, over `context`'s root router.
  static QCoro::Task<std::optional<QString>> open(QWidget* context, QString initialPassword, bool isKvm = true);

  // A rebuild with another initial password: a fresh field text, nothing entered.
  void setInitialPassword(const QString& password);

  QString entered() const { return _entered; }
  PexaAlertDialog* dialog() const { return _dialog; }
  SetupInput* input() const { return _input; }
  PexaButton* confirmButton() const { return _confirm; }
  PexaButton* cancelButton() const { return _cancel; }

  void confirm();
  void cancel();
  void close();

 private:
  QWidget* buildBody();
  QWidget* buildFooter();
  void refreshConfirm();
  void finish(const QString& trackValue, std::optional<QString> result);

  Options _options;
  QString _entered;
  bool _done = false;
  std::unique_ptr<SetupInputState> _inputState;
  TextEditingController* _controller = nullptr;
  PexaAlertDialog* _dialog = nullptr;
  SetupInput* _input = nullptr;
  PexaButton* _cancel = nullptr;
  PexaButton* _confirm = nullptr;

  Q_DISABLE_COPY_MOVE(SetupUnlockPasswordDialog)
};
