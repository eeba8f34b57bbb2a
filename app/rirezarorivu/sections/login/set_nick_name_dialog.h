#pragma once

#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class PexaAlertDialog;
class PexaButton;
class QLabel;
class QLineEdit;
class SetupInput;

// The nickname dialog: a kit alert titled "Edit Nickname" with the input (emoji refused, at most
// 30 code points), the error line and "Cancel" / "Save". Saving sends the text trimmed of
// surrounding blanks, whatever it is; a refused update keeps the dialog open with the error in
// red until it closes.
class SetNickNameDialog final : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kMaxLength = 30;
  static constexpr int kInputWidth = 360;

  struct Options {
    QString nickName;
    // The nickname update; the sign-in view model's updateNick when not given.
    std::function<QCoro::Task<bool>(QString nick)> updateNick;
    // Closes the dialog: after a saved update, "Cancel" and the close glyph.
    std::function<void()> onClose;
  };

  explicit SetNickNameDialog(Options options, QWidget* parent = nullptr);
  ~SetNickNameDialog() override;

  const QString& currentText() const { return _currentText; }
  bool hasError() const { return _error; }
  // The input's editor.
  QLineEdit* input() const;
  SetupInput* setupInput() const { return _input; }
  QWidget* saveButton() const;
  QWidget* cancelButton() const;
  PexaAlertDialog* alert() const { return _alert; }
  QLabel* errorLabel() const { return _errorLabel; }

  // The "Save" button and the input's submit.
  QCoro::Task<> _checkSensitiveWords();

 private:
  Options _options;
  QString _currentText;
  bool _error = false;
  bool _saving = false;
  PexaAlertDialog* _alert = nullptr;
  SetupInput* _input = nullptr;
  PexaButton* _save = nullptr;
  PexaButton* _cancel = nullptr;
  QLabel* _errorLabel = nullptr;

  Q_DISABLE_COPY_MOVE(SetNickNameDialog)
};
