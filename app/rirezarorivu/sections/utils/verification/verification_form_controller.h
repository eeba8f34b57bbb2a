#pragma once

#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

class BaseVerificationForm;

// The hosting page's handle on an embedded verification form: it reads, checks and clears the
// code and shows errors. The form attaches itself when it is built; without a form every call
// does nothing, reads "" and checks false.
class VerificationFormController final {
 public:
  QString getCode() const;
  void clearCode();
  void setErrorText(const QString& text);
  QCoro::Task<bool> verifyCode();

  BaseVerificationForm* state() const { return _state; }

 private:
  friend class BaseVerificationForm;
  // Weak: a form that went no longer answers (the page stops using both together).
  QPointer<BaseVerificationForm> _state;
};
