#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>

#include "verify_method.h"

class GetCodeControl;
class PexaInput;
class QLabel;
class VerificationFormController;
class VerifyMethodSelector;

// The embeddable identity check: the error line, a selector of the account's contacts, and the
// code field with its "get code" countdown. Sending and checking are the owner's callbacks; every
// failure of theirs ends in the error line and a log line, never leaves the form.
//
// Idle and counting: the get-code control starts a countdown from 60 (GetCodeControl); the
// tick that finds 0 ends it. The send runs beside the countdown and never shortens it.
class BaseVerificationForm final : public QWidget {
  Q_OBJECT

 public:
  using SendCode = std::function<QCoro::Task<>(VerifyMethod method)>;
  using CheckCode = std::function<QCoro::Task<bool>(VerifyMethod method, QString code)>;

  struct Options {
    // Required; the form attaches itself to it.
    VerificationFormController* controller = nullptr;
    SendCode onSendCode;
    CheckCode onCheckCode;
  };

  static constexpr int kCodeMaxLength = 8;

  explicit BaseVerificationForm(Options options, QWidget* parent = nullptr);
  ~BaseVerificationForm() override;

  QString code() const;
  void clearCode();
  const QString& errorText() const { return _errorText; }
  void setErrorText(const QString& text);
  VerifyMethod selectedMethod() const { return _selectedMethod; }
  const QList<VerifyMethodModel>& methods() const { return _methods; }
  bool isCounting() const;
  int countdown() const;

  // The parts, for the owner's tests and focus.
  QLabel* errorLabel() const { return _errorLabel; }
  VerifyMethodSelector* selector() const { return _selector; }
  PexaInput* codeField() const { return _codeField; }
  GetCodeControl* getCodeControl() const { return _getCode; }

  // Builds the method list again and selects `method`, else the first offered one.
  void _setVerifyMethod(VerifyMethod method);
  void _showVerificationMethodMenu();
  QCoro::Task<bool> _chekcCode();

 protected:
  // QWidget
  void showEvent(QShowEvent* event) override;

 private:
  QCoro::Task<> _verifyContactSendCode();
  void _getVerificationMethods();
  // The sign-in error text of an HTTP failure, logged with its status under `method`.
  void showRequestError(const std::exception_ptr& error, const QString& method);

  Options _options;
  QLabel* _errorLabel = nullptr;
  VerifyMethodSelector* _selector = nullptr;
  PexaInput* _codeField = nullptr;
  GetCodeControl* _getCode = nullptr;
  VerifyMethod _selectedMethod = VerifyMethod::phone;
  QString _errorText;
  QList<VerifyMethodModel> _methods;
  bool _started = false;

  Q_DISABLE_COPY_MOVE(BaseVerificationForm)
};
