#pragma once

#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

// The nickname dialog's input and its save action; the account settings lay it out around them.
// Saving sends the text trimmed of surrounding blanks; a refused update keeps the dialog open
// with the error under the input.
class SetNickNameDialog final : public QWidget {
  Q_OBJECT

 public:
  struct Options {
    QString nickName;
    // The nickname update; the sign-in view model's updateNick when not given.
    std::function<QCoro::Task<bool>(QString nick)> updateNick;
    // Closes the dialog after a saved update.
    std::function<void()> onClose;
  };

  explicit SetNickNameDialog(Options options, QWidget* parent = nullptr);
  ~SetNickNameDialog() override;

  const QString& currentText() const { return _currentText; }
  bool hasError() const { return _error; }
  QLineEdit* input() const { return _input; }
  QPushButton* saveButton() const { return _save; }
  QLabel* errorLabel() const { return _errorLabel; }

  // The "Save" button and the input's submit.
  QCoro::Task<> _checkSensitiveWords();

 private:
  Options _options;
  QString _currentText;
  bool _error = false;
  bool _saving = false;
  QLineEdit* _input = nullptr;
  QPushButton* _save = nullptr;
  QLabel* _errorLabel = nullptr;

  Q_DISABLE_COPY_MOVE(SetNickNameDialog)
};
