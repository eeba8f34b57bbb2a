#include "base_verification_form.h"

#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <memory>

#include "app_localizations.h"
#include "get_code_control.h"
#include "input/pexa_input.h"
#include "l10n.h"
#include "login_error.h"
#include "login_error_tips.h"
#include "p_http_error.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "progressive_regex_formatter.h"
#include "verification_form_controller.h"
#include "verify_method_selector.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

BaseVerificationForm::BaseVerificationForm(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  if (_options.controller != nullptr) _options.controller->_state = this;

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  _errorLabel = new QLabel(this);
  QFont errorFont = _errorLabel->font();
  errorFont.setPixelSize(14);
  _errorLabel->setFont(errorFont);
  QPalette errorPalette = _errorLabel->palette();
  errorPalette.setColor(QPalette::WindowText, verificationTheme(this).danger);
  _errorLabel->setPalette(errorPalette);
  _errorLabel->setWordWrap(true);
  column->addWidget(_errorLabel);

  _selector = new VerifyMethodSelector({.onOpenRequested = [this] { _showVerificationMethodMenu(); },
                                        .onItemTapped =
                                            [this](VerifyMethod method) {
                                              _setVerifyMethod(method);
                                              _selector->hideMenu();
                                            }},
                                       this);
  _selector->setArrowVisible(false);
  column->addWidget(_selector, 0, Qt::AlignLeft);
  column->addSpacing(6);

  PexaInput::Options codeOptions;
  codeOptions.maxLength = kCodeMaxLength;
  codeOptions.inputFormatters = {std::make_shared<ProgressiveRegexFormatter>(QRegularExpression(u"^[0-9]*$"_s))};
  auto* codeRow = new VerificationCodeRow(std::move(codeOptions), [this] { _verifyContactSendCode(); }, this);
  _codeField = codeRow->field();
  _getCode = codeRow->control();
  column->addWidget(codeRow, 0, Qt::AlignLeft);
}

BaseVerificationForm::~BaseVerificationForm() = default;

QString BaseVerificationForm::code() const { return _codeField->text(); }

void BaseVerificationForm::clearCode() { _codeField->setValue(QString()); }

void BaseVerificationForm::setErrorText(const QString& text) {
  _errorText = text;
  _errorLabel->setText(text);
}

bool BaseVerificationForm::isCounting() const { return _getCode->isCounting(); }

int BaseVerificationForm::countdown() const { return _getCode->countdown(); }

void BaseVerificationForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (_started) return;
  _started = true;
  // After the first frame, as the account's details may still arrive while the page opens.
  QTimer::singleShot(0, this, [this] { _setVerifyMethod(VerifyMethod::phone); });
}

void BaseVerificationForm::_getVerificationMethods() {
  _methods = verificationMethodsOfAccount();
  _selector->setMethods(_methods, _selectedMethod);
  _selector->setArrowVisible(_methods.size() > 1);
}

void BaseVerificationForm::_setVerifyMethod(VerifyMethod method) {
  _getVerificationMethods();
  if (_methods.isEmpty()) return;
  const VerifyMethodModel* chosen = &_methods.front();
  for (const VerifyMethodModel& model : _methods) {
    if (model.method == method) {
      chosen = &model;
      break;
    }
  }
  _selector->setLabel(chosen->label);
  _selectedMethod = chosen->method;
  _selector->setMethods(_methods, _selectedMethod);
}

void BaseVerificationForm::_showVerificationMethodMenu() {
  _getVerificationMethods();
  if (_methods.size() <= 1) return;
  _selector->showMenu();
}

void BaseVerificationForm::showRequestError(const std::exception_ptr& error, const QString& method) {
  try {
    std::rethrow_exception(error);
  } catch (const PHttpError& httpError) {
    setErrorText(LoginErrorTips::getLocalErrorText(LoginError::fromError(httpError)));
    const PHttpResponse* response = httpError.response();
    const QString status = response != nullptr && response->statusCode
                               ? QString::number(*response->statusCode)
                               : u"null"_s;
    VnLogger::error(u"[BaseVerificationForm] ["_s + method + u"] request error statusCode: "_s + status);
  } catch (...) {
    VnLogger::error(u"[BaseVerificationForm] ["_s + method + u"] request failed"_s);
  }
}

QCoro::Task<> BaseVerificationForm::_verifyContactSendCode() {
  QPointer<BaseVerificationForm> self(this);
  setErrorText(QString());
  if (!_options.onSendCode) co_return;
  const VerifyMethod method = _selectedMethod;
  const SendCode send = _options.onSendCode;
  std::exception_ptr failure;
  try {
    QCoro::Task<> sending = send(method);
    co_await sending;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure && self) self->showRequestError(failure, u"_verifyContactSendCode"_s);
}

QCoro::Task<bool> BaseVerificationForm::_chekcCode() {
  QPointer<BaseVerificationForm> self(this);
  const QString entered = code();
  if (entered.isEmpty()) {
    setErrorText(l10n().emptyVerificationCode());
    co_return false;
  }
  if (!_options.onCheckCode) co_return false;
  const VerifyMethod method = _selectedMethod;
  const CheckCode check = _options.onCheckCode;
  std::exception_ptr failure;
  bool accepted = false;
  try {
    QCoro::Task<bool> checking = check(method, entered);
    accepted = co_await checking;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    if (self) self->showRequestError(failure, u"_chekcCode"_s);
    co_return false;
  }
  co_return accepted;
}
