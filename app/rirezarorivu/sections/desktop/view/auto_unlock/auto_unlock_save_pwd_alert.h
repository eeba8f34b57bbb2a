#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class PexaAlertDialog;
class PexaButton;
class RadioGroup;
class SetupInput;
class SetupInputState;
class TextEditingController;
class QLabel;

// The dialog that asks for the remote lock-screen password: the content text in a tinted box (the
// warning tint after a rejection), the choice between the session's Windows password and typing
// one when a Windows password is known, the obscured field (at most 127 characters, no emoji),
// and Cancel and Save (disabled while the password is empty; Enter in the field saves). While it
// exists the window's keyboard hook is off: `onHook` hears false at creation and true when it goes.
class AutoUnlockSavePwdAlert final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxLength = 127;

  struct Options {
    QString title;
    QString content;
    // The rejected form: the content box takes the warning tint.
    bool isFailed = false;
    QString systemPasswordLabel;
    QString systemPassword;
    std::function<void(QString)> onSave;
    std::function<void()> onClose;
    std::function<void(bool)> onHook;
    // The analytics event of a button: value "确定", "取消" or "关闭".
    std::function<void(const QString&)> onEvent;
    // Closes the dialog's route; called before onSave and after onClose.
    std::function<void()> dismiss;
  };

  explicit AutoUnlockSavePwdAlert(Options options, QWidget* parent = nullptr);
  ~AutoUnlockSavePwdAlert() override;

  QString password() const;
  bool usesSystemPassword() const { return _useSystemPassword; }
  PexaAlertDialog* dialog() const { return _dialog; }
  PexaButton* saveButton() const { return _save; }
  PexaButton* cancelButton() const { return _cancel; }
  SetupInput* input() const { return _input; }
  RadioGroup* radios() const { return _radios; }
  QWidget* contentBox() const { return _contentBox; }

  void save();
  void cancel();
  void close();
  // "systemPassword" or "manualPassword".
  void choose(const QString& mode);

 private:
  void refreshSave();
  QWidget* buildBody();
  QWidget* buildFooter();

  Options _options;
  bool _hasSystemPassword = false;
  bool _useSystemPassword = false;
  bool _obscureBeforeSystem = true;
  bool _done = false;
  std::unique_ptr<SetupInputState> _inputState;
  std::function<void()> _rebuildInput;
  TextEditingController* _controller = nullptr;
  PexaAlertDialog* _dialog = nullptr;
  QWidget* _contentBox = nullptr;
  RadioGroup* _radios = nullptr;
  SetupInput* _input = nullptr;
  PexaButton* _cancel = nullptr;
  PexaButton* _save = nullptr;

  Q_DISABLE_COPY_MOVE(AutoUnlockSavePwdAlert)
};
