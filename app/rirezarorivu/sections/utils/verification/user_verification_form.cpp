/*
 * Connects a BaseVerificationForm to the contact checks of VNConfigMgr. The base form calls back
 * with the selected method; the callback looks up its wire name and the account's current contact,
 * makes the request and awaits the answer. Error texts go to the page through the controller. The
 * widget may be deleted while a request is under way, so each coroutine holds a QPointer to it and
 * tests that before it uses a member after the await.
 */
#include "user_verification_form.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

#include <variant>

#include "app_localizations.h"
#include "base_verification_form.h"
#include "global.h"
#include "install_settings.h"
#include "l10n.h"
#include "string_extensions.h"
#include "time_source.h"
#include "toast/pexa_toast.h"
#include "verification_account.h"
#include "verification_form_controller.h"
#include "vn_config_mgr.h"

using namespace Qt::Literals::StringLiterals;

// The controller is not owned. It is used without a null check, so it must be given and must
// outlive this widget.
UserVerificationForm::UserVerificationForm(VerificationFormController* controller, QWidget* parent)
    : QWidget(parent), _controller(controller) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  _form = new BaseVerificationForm({.controller = controller,
                                    .onSendCode = [this](VerifyMethod method) { return _sendCode(method); },
                                    .onCheckCode = [this](VerifyMethod method,
                                                          QString code) { return _checkCode(method, code); }},
                                   this);
  column->addWidget(_form);
}

UserVerificationForm::~UserVerificationForm() = default;

QString UserVerificationForm::getTarget(VerifyMethod method) {
  const VerificationAccount& account = VerificationAccount::current();
  if (!account.hasAccount()) return {};
  return method == VerifyMethod::phone ? account.mobile() : account.email();
}

QString UserVerificationForm::sendCodeChecksum(const QString& key, const QString& method, const QString& target,
                                               const QString& time) {
  // The parts are joined without separators, so their order is all that fixes the format. `time`
  // must be the very text sent with the request.
  return HashString::pexaMd5(key + method + HashString::pexaMd5(target + time));
}

QString UserVerificationForm::sendCodeKey() { return vn::platform::installSetting(u"verify_form"_s, u"send_code_key"_s); }

QCoro::Task<> UserVerificationForm::_sendCode(VerifyMethod method) {
  QPointer<UserVerificationForm> self(this);
  const QString methodText = verifyMethodText(method);
  const QString target = getTarget(method);
  // Removes the line of an earlier failure, so that it does not stand there while the new request
  // runs.
  _controller->setErrorText(QString());
  QString failureText;
  try {
    // Milliseconds become whole seconds, 1734400000123 giving 1734400000. The text is made once
    // and used for both the checksum and the request.
    const QString time = QString::number(vn::toolkit::nowMs() / 1000);
    const QString checksum = sendCodeChecksum(sendCodeKey(), methodText, target, time);
    QCoro::Task<std::variant<QCborMap, VerifyError>> sending =
        VNConfigMgr::share().verifyContactSendCode(checksum, methodText, target, time);
    const std::variant<QCborMap, VerifyError> answer = co_await sending;
    if (const auto* error = std::get_if<VerifyError>(&answer)) {
      failureText = error->localErrorText().value_or(l10n().getVerifyCodeFail());
    } else if (std::get<QCborMap>(answer).value(u"medium"_s).toString() == u"voice"_s) {
      QWidget* context = Global::appContextOrNull();
      // Without an application context the toast goes to the form's own window, and it is left out
      // if the form is gone as well.
      if (context == nullptr && self) context = self->window();
      if (context != nullptr) PexaToast::showToast(context, l10n().sendVoiceVerificationCode());
    }
  } catch (...) {
    // Whatever is thrown in the block ends as the generic line and does not reach the base form.
    failureText = l10n().getVerifyCodeFail();
  }
  if (!failureText.isEmpty() && self) self->_controller->setErrorText(failureText);
}

// Unlike _sendCode this catches nothing: an exception passes on to the base form, which awaits the
// task. The code is taken by value because the coroutine may outlive the caller's string.
QCoro::Task<bool> UserVerificationForm::_checkCode(VerifyMethod method, QString code) {
  QPointer<UserVerificationForm> self(this);
  const QString methodText = verifyMethodText(method);
  const QString target = getTarget(method);
  QCoro::Task<std::optional<VerifyError>> checking =
      VNConfigMgr::share().verifyContactCheckCode(code, methodText, target);
  const std::optional<VerifyError> error = co_await checking;
  // No error means that the code was accepted.
  if (!error) co_return true;
  if (self) self->_controller->setErrorText(error->localErrorText().value_or(l10n().wrongVerifyCode()));
  co_return false;
}
