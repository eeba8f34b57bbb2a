#pragma once

#include <QtWidgets/QWidget>

#include <qcoro/qcorotask.h>

#include "verify_method.h"

class BaseVerificationForm;
class VerificationFormController;

// The verification form wired to the user API's contact checks: it sends a code to the account's
// phone or mail address (signed with the installation's send-code key) and checks the code typed.
class UserVerificationForm final : public QWidget {
  Q_OBJECT

 public:
  explicit UserVerificationForm(VerificationFormController* controller, QWidget* parent = nullptr);
  ~UserVerificationForm() override;

  BaseVerificationForm* form() const { return _form; }

  // The contact a method verifies: the account's mobile number or mail address; "" without one.
  static QString getTarget(VerifyMethod method);
  // md5(key + method + md5(target + time)) in lower-case hexadecimal; the back end checks it with
  // the same key.
  static QString sendCodeChecksum(const QString& key, const QString& method, const QString& target,
                                  const QString& time);
  // The installation setting [verify_form] send_code_key (15 characters agreed with the back end).
  static QString sendCodeKey();

  QCoro::Task<> _sendCode(VerifyMethod method);
  QCoro::Task<bool> _checkCode(VerifyMethod method, QString code);

 private:
  VerificationFormController* _controller;
  BaseVerificationForm* _form = nullptr;

  Q_DISABLE_COPY_MOVE(UserVerificationForm)
};
