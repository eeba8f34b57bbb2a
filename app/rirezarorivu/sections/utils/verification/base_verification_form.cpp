#include "base_verification_form.h"

#include <QtCore/QTimer>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <memory>

#include "app_localizations.h"
#include "get_code_control.h"
#include "icon/glyph_icon.h"
#include "input/pexa_input.h"
#include "l10n.h"
#include "login_error.h"
#include "login_error_tips.h"
#include "p_http_error.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "popup_menu/pexa_popup_menu.h"
#include "popup_menu/pexa_popup_menu_item.h"
#include "progressive_regex_formatter.h"
#include "verification_form_controller.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kSelectArrowGlyph = 0xE645;
constexpr int kMenuItemHeight = 40;
constexpr int kMenuMaxHeight = 300;
constexpr int kGetCodeRoom = 110;
constexpr int kGetCodeMargin = 8;

}  // namespace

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
  errorPalette.setColor(QPalette::WindowText, PexaThemeFunction::theme(this).danger);
  _errorLabel->setPalette(errorPalette);
  _errorLabel->setWordWrap(true);
  column->addWidget(_errorLabel);

  auto* arrow = new GlyphIcon({.icon = PexaIconData(kSelectArrowGlyph), .size = 16}, nullptr);
  arrow->setCursor(Qt::PointingHandCursor);
  _arrow = arrow;
  PexaInput::Options selectorOptions;
  selectorOptions.readOnly = true;
  selectorOptions.width = kFieldWidth;
  selectorOptions.size = InputSize::largest;
  selectorOptions.suffix = arrow;
  selectorOptions.onTap = [this] { _showVerificationMethodMenu(); };
  _selector = new PexaInput(std::move(selectorOptions));
  _menu = new PexaPopupMenu({.child = _selector,
                             .menuBuilder = [this] { return buildMenu(); },
                             .targetAnchor = {0, 1},
                             .followerAnchor = {0, 0}},
                            this);
  column->addWidget(_menu, 0, Qt::AlignLeft);
  column->addSpacing(6);

  auto* codeRow = new QWidget(this);
  codeRow->setFixedSize(kFieldWidth, kCodeHeight);
  PexaInput::Options codeOptions;
  codeOptions.placeholder = l10n().inputYourVcode();
  codeOptions.width = kFieldWidth;
  codeOptions.height = kCodeHeight;
  codeOptions.size = InputSize::larger;
  codeOptions.maxLength = kCodeMaxLength;
  codeOptions.keyboardType = Qt::ImhDigitsOnly;
  codeOptions.inputFormatters = {std::make_shared<ProgressiveRegexFormatter>(QRegularExpression(u"^[0-9]*$"_s))};
  codeOptions.insets = QMarginsF(12, 7, kGetCodeRoom, 7);
  _codeField = new PexaInput(std::move(codeOptions), codeRow);
  _codeField->setGeometry(0, 0, kFieldWidth, kCodeHeight);
  _getCode = new GetCodeControl([this] { _verifyContactSendCode(); }, codeRow);
  _getCode->setGeometry(kFieldWidth - kGetCodeRoom, 0, kGetCodeRoom - kGetCodeMargin, kCodeHeight);
  _getCode->raise();
  column->addWidget(codeRow, 0, Qt::AlignLeft);
  _arrow->setVisible(false);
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
  _arrow->setVisible(_methods.size() > 1);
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
  _selector->setValue(chosen->label);
  _selectedMethod = chosen->method;
}

void BaseVerificationForm::_showVerificationMethodMenu() {
  _getVerificationMethods();
  if (_methods.size() <= 1) return;
  _menu->showOverlay();
}

QWidget* BaseVerificationForm::buildMenu() {
  auto* box = new QWidget;
  box->setFixedWidth(_selector->width());
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (const VerifyMethodModel& model : _methods) {
    auto* label = new QLabel(model.label);
    const VerifyMethod method = model.method;
    column->addWidget(new PexaPopupMenuItem({.child = label,
                                             .onTap =
                                                 [this, method] {
                                                   _setVerifyMethod(method);
                                                   _menu->hideOverlay();
                                                 },
                                             .selected = method == _selectedMethod,
                                             .width = double(_selector->width()),
                                             .maxWidth = double(_selector->width()),
                                             .height = kMenuItemHeight}));
  }
  box->setMaximumHeight(kMenuMaxHeight);
  return box;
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
