/*
 * Passes the page's calls on to the attached form, and answers with an empty code or false once
 * the weak pointer is null.
 */
#include "verification_form_controller.h"

#include "base_verification_form.h"

QString VerificationFormController::getCode() const { return _state ? _state->code() : QString(); }

void VerificationFormController::clearCode() {
  if (_state) _state->clearCode();
}

void VerificationFormController::setErrorText(const QString& text) {
  if (_state) _state->setErrorText(text);
}

QCoro::Task<bool> VerificationFormController::verifyCode() {
  QPointer<BaseVerificationForm> form = _state;
  if (!form) co_return false;
  QCoro::Task<bool> checking = form->_chekcCode();
  const bool accepted = co_await checking;
  // Only the local result is used after the wait.
  co_return accepted;
}
