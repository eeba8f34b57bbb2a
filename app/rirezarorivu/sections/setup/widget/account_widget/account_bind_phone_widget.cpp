#include "account_bind_phone_widget.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QVBoxLayout>

#include <utility>

#include "account_detail_view_model.h"
#include "account_info_widget.h"
#include "account_setup_services.h"
#include "account_utils.h"
#include "app_localizations.h"
#include "base_verification_form.h"
#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog.h"
#include "get_verify_code_input.h"
#include "icon/pexa_icon_data.h"
#include "input/input_size.h"
#include "input/pexa_input.h"
#include "install_settings.h"
#include "k_color.h"
#include "kit/kit_router.h"
#include "l10n.h"
#include "progressive_regex_formatter.h"
#include "provider_scope.h"
#include "string_extensions.h"
#include "text/pexa_link.h"
#include "user_verification_form.h"
#include "verification_form_controller.h"
#include "vn_account.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kMobileGlyph = 58959;
constexpr QRgb kPhoneFill = 0xFF3773F5;

QLabel* textLine(int pixelSize, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  label->setFont(font);
  return label;
}

// A kit alert over `context` whose buttons close it; `onSure` runs before it closes.
// With `closeFirst` the dialog closes before `onSure` runs (which may open the next one).
void showNotice(QWidget* context, const QString& title, QWidget* body, const QString& cancelText,
                const QString& sureText, std::function<void()> onSure, const QString& routeName,
                bool closeFirst = false) {
  vn::kit::KitRouter::DialogOptions route;
  route.barrierDismissible = false;
  // Follow-ups of an answer, not taps: the open lock of the dialog just closed must not drop them.
  route.useLock = false;
  route.name = routeName;
  auto sure = std::make_shared<std::function<void()>>(std::move(onSure));
  QCoro::Task<QVariant> dialog = vn::kit::showKitDialog(
      [title, body, cancelText, sureText, sure, closeFirst](QWidget* where) -> QWidget* {
        const QPointer<QWidget> self(where);
        PexaAlertDialog::Options options;
        options.context = where;
        options.title = title;
        options.bodyWidget = body;
        options.showCancelBtn = !cancelText.isEmpty();
        if (!cancelText.isEmpty()) options.cancelText = cancelText;
        options.sureText = sureText;
        options.width = 440;
        options.cancelCallback = [self] {
          if (self) vn::kit::popKitRoute(self, false);
        };
        options.sureCallback = [self, sure, closeFirst] {
          const std::shared_ptr<std::function<void()>> action = sure;
          if (closeFirst && self) vn::kit::popKitRoute(self, true);
          if (*action) (*action)();
          if (!closeFirst && self) vn::kit::popKitRoute(self, true);
        };
        return new PexaAlertDialog(std::move(options));
      },
      context, route);
  QCoro::connect(std::move(dialog), qApp, [](const QVariant&) {});
}

QWidget* paragraphs(const QStringList& texts, int gap) {
  auto* box = new QWidget;
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(gap);
  for (const QString& text : texts) {
    QLabel* line = textLine(14, box);
    line->setText(text);
    layout->addWidget(line);
  }
  return box;
}

void runPhoneTask(QCoro::Task<> task) { QCoro::connect(std::move(task), qApp, [] {}); }

}  // namespace

void AccountForceBindFailedDialog::show(QWidget* context, const QString& methodName, std::function<void()> onSure) {
  // Its context may be hidden for a moment under a closing dialog; only a gone window stops it.
  if (context == nullptr || !context->window()->isVisible()) return;
  const AppLocalizations& texts = getLocalizations(context);
  auto* body = new QWidget;
  auto* layout = new QVBoxLayout(body);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  QLabel* first = textLine(14, body);
  first->setText(texts.methodLinkedToOtherAccountUnlinkFailed(methodName));
  layout->addWidget(first);
  layout->addWidget(paragraphs({texts.youCanChoose(), texts.linkMethodOptionTips1(methodName),
                                texts.linkMethodOptionTips2(methodName)},
                               0));
  // It closes before `onSure`, which closes the dialog under it (the router closes the top page).
  showNotice(context, texts.bindFailed(), body, {}, texts.allRight(), std::move(onSure), u"/accountForceBindFailed"_s,
             true);
}

AccountBindPhoneFormWidget::AccountBindPhoneFormWidget(VerificationFormController* controller, AccountBindPhoneType kind,
                                                       QWidget* bottom, std::function<void(bool)> onResult,
                                                       QWidget* parent)
    : QWidget(parent), _controller(controller), _kind(kind), _onResult(std::move(onResult)) {
  setObjectName(u"accountBindPhoneForm"_s);
  const AppLocalizations& texts = getLocalizations(parent != nullptr ? parent : this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  _description = textLine(14, this);
  _description->setObjectName(u"bindPhoneDescription"_s);
  layout->addWidget(_description);

  _steps = new QStackedWidget(this);
  _verification = AccountSetupServices::current().buildVerificationForm(_controller, _steps);
  _steps->addWidget(_verification);

  auto* phoneStep = new QWidget(_steps);
  auto* phoneLayout = new QVBoxLayout(phoneStep);
  phoneLayout->setContentsMargins(0, 0, 0, 0);
  phoneLayout->setSpacing(12);
  _error = textLine(14, phoneStep);
  _error->setObjectName(u"bindPhoneError"_s);
  QPalette palette = _error->palette();
  palette.setColor(QPalette::WindowText, QColor::fromRgba(KColor::kRed));
  _error->setPalette(palette);
  _error->hide();
  phoneLayout->addWidget(_error);

  auto* prefix = new QWidget;
  auto* prefixLayout = new QHBoxLayout(prefix);
  prefixLayout->setContentsMargins(0, 0, 4, 0);
  prefixLayout->setSpacing(4);
  auto* glyph = new QLabel(QString(QChar(kMobileGlyph)), prefix);
  QFont glyphFont(PexaIconData(kMobileGlyph).fontFamily());
  glyphFont.setPixelSize(16);
  glyph->setFont(glyphFont);
  prefixLayout->addWidget(glyph);
  prefixLayout->addWidget(new QLabel(u"+86"_s, prefix));
  PexaInput::Options phone;
  phone.prefix = prefix;
  phone.placeholder = texts.inputYourPhoneNum();
  phone.size = InputSize::larger;
  phone.keyboardType = Qt::ImhDigitsOnly;
  phone.maxLength = kPhoneMaxLength;
  phone.inputFormatters = {std::make_shared<ProgressiveRegexFormatter>(QRegularExpression(u"^(\\d{0,11})?$"_s))};
  phone.onSubmitted = [this](const QString&) { submitFromKeyboard(); };
  _phone = new PexaInput(std::move(phone), phoneStep);
  _phone->setObjectName(u"bindPhoneNumber"_s);
  phoneLayout->addWidget(_phone);
  GetVerifyCodeInput::Options code;
  code.size = InputSize::larger;
  code.onSend = [this] { runPhoneTask(sendCode()); };
  code.onSubmitted = [this](const QString&) { submitFromKeyboard(); };
  _code = new GetVerifyCodeInput(std::move(code), phoneStep);
  _code->setObjectName(u"bindPhoneCode"_s);
  phoneLayout->addWidget(_code);
  _steps->addWidget(phoneStep);
  layout->addWidget(_steps);
  // Spare height (kept for an error line) goes below the fields, which stay under the text.
  layout->addStretch(1);

  if (bottom != nullptr) {
    bottom->setParent(this);
    layout->addWidget(bottom);
  }

  auto* footer = new QWidget(this);
  auto* footerLayout = new QHBoxLayout(footer);
  footerLayout->setContentsMargins(0, 8, 0, 0);
  footerLayout->setSpacing(12);
  footerLayout->addStretch(1);
  PexaButton::Options cancel;
  cancel.text = texts.cancel();
  cancel.type = BtnType::general;
  cancel.onTap = [this] { vn::kit::popKitRoute(this, false); };
  auto* cancelButton = new PexaButton(std::move(cancel), footer);
  cancelButton->setObjectName(u"bindPhoneCancel"_s);
  footerLayout->addWidget(cancelButton);
  PexaButton::Options sure;
  sure.type = BtnType::primary;
  sure.onTap = [this] { runPhoneTask(confirm()); };
  _confirm = new PexaButton(std::move(sure), footer);
  _confirm->setObjectName(u"bindPhoneConfirm"_s);
  footerLayout->addWidget(_confirm);
  layout->addWidget(footer);
  applyTexts();
}

AccountBindPhoneFormWidget::~AccountBindPhoneFormWidget() = default;

QString AccountBindPhoneFormWidget::description() const { return _description->text(); }
QString AccountBindPhoneFormWidget::errorText() const { return _error->text(); }

void AccountBindPhoneFormWidget::setKind(AccountBindPhoneType kind) {
  _kind = kind;
  applyTexts();
}

void AccountBindPhoneFormWidget::applyTexts() {
  const AppLocalizations& texts = getLocalizations(this);
  QString text;
  QString button;
  if (_identityStep) {
    text = texts.identityVerifyBeforeBindPhone();
    button = texts.nextStep();
  } else if (_kind == AccountBindPhoneType::add) {
    text = texts.loginByPhoneAfterIdentityVerifySuccess();
    button = texts.bind();
  } else {
    text = texts.loginByNewPhoneAfterModify();
    button = texts.confirm();
  }
  _description->setText(text);
  _description->setVisible(!text.isEmpty());
  PexaButton::Options options = _confirm->options();
  options.text = button;
  _confirm->setOptions(std::move(options));
  _steps->setCurrentIndex(_identityStep ? 0 : 1);
}

void AccountBindPhoneFormWidget::setError(const QString& text) {
  _error->setText(text);
  _error->setVisible(!text.isEmpty());
}

QCoro::Task<> AccountBindPhoneFormWidget::confirm() {
  if (!_identityStep) {
    _inFlight = true;
    auto binding = bind(false);
    co_await std::move(binding);
    co_return;
  }
  const QPointer<AccountBindPhoneFormWidget> self(this);
  if (_controller->getCode().isEmpty()) {
    _controller->setErrorText(getLocalizations(this).emptyVerificationCode());
    co_return;
  }
  _controller->setErrorText({});
  auto checking = _controller->verifyCode();
  const bool verified = co_await std::move(checking);
  if (!self) co_return;
  if (!verified) {
    _controller->clearCode();
    co_return;
  }
  setError({});
  _identityStep = false;
  applyTexts();
}

void AccountBindPhoneFormWidget::submitFromKeyboard() {
  if (_inFlight) return;
  _inFlight = true;
  runPhoneTask(bind(false));
}

QCoro::Task<> AccountBindPhoneFormWidget::sendCode() {
  if (_inFlight) co_return;
  const AppLocalizations& texts = getLocalizations(this);
  const QString phone = _phone->text();
  if (phone.isEmpty()) {
    setError(texts.inputYourPhoneNum());
    _code->reset();
    co_return;
  }
  std::shared_ptr<VNAccount> account = signedInAccount();
  if (account && phone == account->bindMobile()) {
    setError(texts.sameAsCurrentPhone());
    _code->reset();
    co_return;
  }
  setError({});
  const QString time = QString::number(QDateTime::currentSecsSinceEpoch());
  const QString checksum = UserVerificationForm::sendCodeChecksum(UserVerificationForm::sendCodeKey(), u"mobile"_s, phone, time);
  const QPointer<AccountBindPhoneFormWidget> self(this);
  AccountSetupServices services = AccountSetupServices::current();
  try {
    auto sending = services.sendCode(checksum, u"mobile"_s, phone, time);
    const std::variant<QCborMap, VerifyError> answer = co_await std::move(sending);
    if (!self) co_return;
    if (const auto* error = std::get_if<VerifyError>(&answer)) {
      setError(error->localErrorText().value_or(texts.getVerifyCodeFail()));
      _code->reset();
      co_return;
    }
    const QCborMap& body = std::get<QCborMap>(answer);
    if (body.value(u"medium"_s).toString() == u"voice"_s && isVisible()) {
      services.showToast(window(), texts.sendVoiceVerificationCode());
    }
  } catch (const std::exception&) {
    if (self) setError(texts.getVerifyCodeFail());
  }
}

QString AccountBindPhoneFormWidget::forcibleProof(const QString& userId) {
  return HashString::pexaMd5(userId + vn::platform::installSetting(u"account"_s, u"force_bind_key"_s));
}

QCoro::Task<> AccountBindPhoneFormWidget::bind(bool isForce) {
  const AppLocalizations& texts = getLocalizations(this);
  const QString phone = _phone->text();
  const QString code = _code->field()->text();
  static const QRegularExpression kMobile(u"^1[3456789]\\d{9}$"_s);
  if (phone.isEmpty()) {
    setError(texts.inputYourPhoneNum());
    _inFlight = false;
    co_return;
  }
  if (!kMobile.match(phone).hasMatch()) {
    setError(texts.mobileParameterError());
    _inFlight = false;
    co_return;
  }
  if (code.isEmpty()) {
    setError(texts.emptyVerificationCode());
    _inFlight = false;
    co_return;
  }
  setError({});
  UserInfoUpdateParams params;
  params.type = UserInfoUpdateType::bindmobile;
  params.bindmobile = phone;
  params.code = code;
  if (isForce) {
    std::shared_ptr<VNAccount> account = signedInAccount();
    params.isforcible = forcibleProof(account ? account->userid() : QString());
  }
  const QPointer<AccountBindPhoneFormWidget> self(this);
  AccountSetupServices services = AccountSetupServices::current();
  auto updating = services.updateUserInfo(std::move(params));
  const std::variant<bool, UserInfoUpdateError> result = co_await std::move(updating);
  if (!self) co_return;
  _inFlight = false;
  if (const auto* error = std::get_if<UserInfoUpdateError>(&result)) {
    if (error->error == u"parameter/illegal"_s) {
      showNumberTakenDialog();
    } else if (error->error == u"user/forbid_operation"_s) {
      std::function<void(bool)> onResult = _onResult;
      AccountForceBindFailedDialog::show(this, texts.phoneMethod(), [onResult] {
        if (onResult) onResult(false);
      });
    } else {
      setError(error->getErrorText());
    }
    co_return;
  }
  if (!std::get<bool>(result)) co_return;
  services.showToast(window(), _kind == AccountBindPhoneType::add ? texts.bindSuccess() : texts.homeModifySuccess());
  auto reloading = services.reloadAccountDetail();
  co_await std::move(reloading);
  if (self && _onResult) _onResult(true);
}

void AccountBindPhoneFormWidget::showNumberTakenDialog() {
  const AppLocalizations& texts = getLocalizations(this);
  const QString method = texts.phoneMethod();
  const QPointer<AccountBindPhoneFormWidget> self(this);
  showNotice(this, texts.bindPhone(),
             paragraphs({texts.linkMethodExisted(method), texts.oldMethodCannotLoginAfterModify(method)}, 8),
             texts.goBack(), texts.continueBind(),
             [self] {
               if (self) runPhoneTask(self->bind(true));
             },
             u"/accountBindPhoneTaken"_s, true);
}

AccountBindPhoneWidget::AccountBindPhoneWidget(QWidget* parent, AccountDetailViewModel* details)
    : QWidget(parent),
      _details(details != nullptr ? details : ProviderScope::maybeRead<AccountDetailViewModel>()),
      _controller(std::make_unique<VerificationFormController>()) {
  setObjectName(u"accountBindPhoneWidget"_s);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (_details) connect(_details.data(), &AccountDetailViewModel::changed, this, &AccountBindPhoneWidget::rebuild);
  rebuild();
}

AccountBindPhoneWidget::~AccountBindPhoneWidget() = default;

void AccountBindPhoneWidget::rebuild() {
  const QString number = _details ? _details->bindMobile() : QString();
  if (_row != nullptr && number == _shownNumber) return;
  _shownNumber = number;
  if (_row != nullptr) {
    _row->hide();
    _row->setParent(nullptr);
    _row->deleteLater();
  }
  const AppLocalizations& texts = getLocalizations(this);
  const QString label = texts.phoneLink() + (number.isEmpty() ? texts.notBind() : AccountUtils::maskPhoneNumber(number));
  _row = new AccountBindLoginTypeItemWidget({kMobileGlyph, QColor::fromRgba(kPhoneFill)},
                                            number.isEmpty() ? texts.bind() : texts.modify(),
                                            [this] { openBindDialog(); }, label, this);
  layout()->addWidget(_row);
}

void AccountBindPhoneWidget::openBindDialog() {
  const AccountBindPhoneType kind = _shownNumber.isEmpty() ? AccountBindPhoneType::add : AccountBindPhoneType::modify;
  VerificationFormController* controller = _controller.get();
  vn::kit::KitRouter::DialogOptions route;
  route.barrierDismissible = false;
  route.name = u"/accountBindPhone"_s;
  QCoro::Task<QVariant> dialog = vn::kit::showKitDialog(
      [controller, kind](QWidget* where) -> QWidget* {
        const AppLocalizations& texts = getLocalizations(where);
        const QPointer<QWidget> self(where);
        auto* bottom = new QWidget;
        auto* bottomLayout = new QHBoxLayout(bottom);
        bottomLayout->setContentsMargins(0, 0, 0, 0);
        bottomLayout->setSpacing(0);
        const QString line = texts.identityVerifyContactCS();
        const qsizetype at = line.indexOf(u"<?link?>"_s);
        QLabel* before = textLine(14, bottom);
        before->setWordWrap(false);
        before->setText(at < 0 ? line : line.left(at));
        bottomLayout->addWidget(before);
        PexaLink::Options contact;
        contact.title = texts.contactCS();
        contact.onTap = [] {
          const QUrl address(vn::platform::installSetting(u"settings_window"_s, u"contact_support"_s));
          if (address.isValid() && !address.isEmpty()) AccountSetupServices::current().openBrowser(address);
        };
        auto* contactLink = new PexaLink(std::move(contact), bottom);
        contactLink->setObjectName(u"contactSupport"_s);
        bottomLayout->addWidget(contactLink);
        if (at >= 0) {
          QLabel* after = textLine(14, bottom);
          after->setWordWrap(false);
          after->setText(line.mid(at + 8));
          bottomLayout->addWidget(after);
        }
        bottomLayout->addStretch(1);
        auto* form = new AccountBindPhoneFormWidget(controller, kind, bottom, [self](bool) {
          if (self) vn::kit::popKitRoute(self, true);
        });
        // Room for an error line above the fields, so that the card need not scroll when one shows.
        form->setMinimumHeight(form->sizeHint().height() + 28);
        PexaAlertDialog::Options options;
        options.context = where;
        options.title = texts.bindPhone();
        options.bodyWidget = form;
        options.showFooter = false;
        options.width = 480;
        options.closeCallback = [self] {
          if (self) vn::kit::popKitRoute(self, false);
        };
        return new PexaAlertDialog(std::move(options));
      },
      this, route);
  QCoro::connect(std::move(dialog), qApp, [](const QVariant&) {});
}
