#include "auth_verification_page.h"

#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <memory>

#include "api_manager.h"
#include "app_localizations.h"
#include "button/pexa_button.h"
#include "check_verify_code_request.h"
#include "get_code_control.h"
#include "icon/glyph_icon.h"
#include "input/pexa_input.h"
#include "l10n.h"
#include "p_http_error.h"
#include "pexa_router.h"
#include "pexa_theme_extension.h"
#include "pexa_theme_function.h"
#include "router_dialog.h"
#include "sub_window_store.h"
#include "tap_area.h"
#include "verification_account.h"
#include "verify_code_send_code_request.h"
#include "verify_method_selector.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kTitleHeight = 48;
constexpr int kCardPadding = 20;
constexpr int kCardRadius = 6;

AuthVerificationPage::Services& installedServices() {
  static AuthVerificationPage::Services services;
  return services;
}

QCoro::Task<QString> pageClientId() {
  if (installedServices().clientId) return installedServices().clientId();
  return SubWindowStore::share().getClientId();
}

QCoro::Task<QString> pageAccountName() {
  if (installedServices().accountName) return installedServices().accountName();
  return SubWindowStore::share().getAccountName();
}

QCoro::Task<bool> pageIsPersonAccount() {
  if (installedServices().isPersonAccount) return installedServices().isPersonAccount();
  return SubWindowStore::share().isPersonAccount();
}

bool pageIsOverseas() { return installedServices().isOverseas ? installedServices().isOverseas() : ApiManager::isOverseas(); }

// The status of a failed request for the log; "null" when no answer came.
QString failedStatus(const PHttpError& error) {
  const PHttpResponse* response = error.response();
  return response != nullptr && response->statusCode ? QString::number(*response->statusCode) : u"null"_s;
}

void logRequestFailure(const std::exception_ptr& failure, const QString& method) {
  try {
    std::rethrow_exception(failure);
  } catch (const PHttpError& error) {
    VnLogger::error(u"[VerifyMethodModel] ["_s + method + u"] request error statusCode: "_s + failedStatus(error));
  } catch (...) {
    VnLogger::error(u"[VerifyMethodModel] ["_s + method + u"] request failed"_s);
  }
}

QLabel* textLabel(const QString& text, int pixelSize, QWidget* parent, bool bold = false) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  label->setFont(font);
  return label;
}

// The white card with its rounded corners; the shadow is a graphics effect around it.
class VerificationCard final : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(verificationTheme(this).bg4);
    painter.drawRoundedRect(rect(), kCardRadius, kCardRadius);
  }
};

}  // namespace

QWidget* buildTitleWidget(QWidget* context, std::function<void()> onClose) {
  auto* bar = new QWidget(context);
  bar->setObjectName(u"authVerifyTitle"_s);
  bar->setFixedHeight(kTitleHeight);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(textLabel(u"身份验证"_s, 16, bar, true));
  row->addStretch(1);
  auto* close = new TapArea(std::move(onClose), bar);
  close->setObjectName(u"authVerifyClose"_s);
  close->setAccessibleName(u"close"_s);
  auto* glyph = new QVBoxLayout(close);
  glyph->setContentsMargins(0, 0, 0, 0);
  glyph->addWidget(new GlyphIcon({.icon = PexaGlyphs::closeSmall(), .size = 16}, close));
  row->addWidget(close);
  return bar;
}

void AuthVerificationPage::installServices(Services services) { installedServices() = std::move(services); }

AuthVerificationPage::AuthVerificationPage(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  // Transparent through its own fill switches, not a style sheet: a sheet would give everything on
  // the card the application's light palette in place of the theme's (dark text, white fields).
  scroll->setAutoFillBackground(false);
  scroll->viewport()->setAutoFillBackground(false);
  outer->addWidget(scroll);
  auto* holder = new QWidget;
  auto* centre = new QVBoxLayout(holder);
  centre->setContentsMargins(16, 16, 16, 16);

  _card = new VerificationCard(holder);
  _card->setObjectName(u"authVerifyCard"_s);
  _card->setFixedWidth(kCardWidth);
  _card->setMinimumHeight(kCardMinHeight);
  _card->setMaximumHeight(kCardMaxHeight);
  auto* shadow = new QGraphicsDropShadowEffect(_card);
  shadow->setBlurRadius(24);
  shadow->setOffset(0, 4);
  shadow->setColor(verificationTheme(this).shadow);
  _card->setGraphicsEffect(shadow);
  centre->addWidget(_card, 0, Qt::AlignCenter);
  scroll->setWidget(holder);
  holder->setAutoFillBackground(false);  // setWidget turns it on

  auto* column = new QVBoxLayout(_card);
  column->setContentsMargins(kCardPadding, 0, kCardPadding, kCardPadding);
  column->setSpacing(8);
  QWidget* title = buildTitleWidget(_card, [this] { finish(false); });
  _closeIcon = title->findChild<QWidget*>(u"authVerifyClose"_s);
  column->addWidget(title);

  QLabel* tip = textLabel(l10n().singleVerifyTip(), 14, _card);
  tip->setWordWrap(true);
  column->addWidget(tip);

  column->addSpacing(4);
  column->addWidget(textLabel(l10n().singleVerifyType(), 14, _card));
  _selector = new VerifyMethodSelector({.onOpenRequested = [this] { showMenu(); },
                                        .onItemTapped = [this](VerifyMethod method) { selectFromMenu(method); }},
                                       _card);
  column->addWidget(_selector);

  column->addSpacing(4);
  column->addWidget(textLabel(l10n().singleVerifyCode(), 14, _card));
  auto* codeRow = new VerificationCodeRow({}, [this] { _verifyContactSendCode(); }, _card);
  _codeField = codeRow->field();
  _getCode = codeRow->control();
  column->addWidget(codeRow);
  column->addStretch(1);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(12);
  buttons->addStretch(1);
  PexaButtonOptions cancel;
  cancel.text = l10n().cancel();
  cancel.type = BtnType::border;
  cancel.width = kButtonWidth;
  cancel.height = kButtonHeight;
  cancel.onTap = [this] { finish(false); };
  _cancel = new PexaButton(std::move(cancel), _card);
  PexaButtonOptions sure;
  sure.text = l10n().shellOkBtn();
  sure.type = BtnType::primary;
  sure.width = kButtonWidth;
  sure.height = kButtonHeight;
  sure.onTap = [this] { confirm(); };
  _confirm = new PexaButton(std::move(sure), _card);
  buttons->addWidget(_cancel);
  buttons->addWidget(_confirm);
  column->addLayout(buttons);
}

AuthVerificationPage::~AuthVerificationPage() = default;

bool AuthVerificationPage::isCounting() const { return _getCode->isCounting(); }

int AuthVerificationPage::countdown() const { return _getCode->countdown(); }

void AuthVerificationPage::paintEvent(QPaintEvent*) {}

void AuthVerificationPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (_started) return;
  _started = true;
  QTimer::singleShot(0, this, [this] { start(); });
}

QCoro::Task<> AuthVerificationPage::start() {
  QPointer<AuthVerificationPage> self(this);
  if (VerificationAccount::current().hasAccount()) {
    QCoro::Task<> updating = VerificationAccount::current().updateDetail();
    co_await updating;
  }
  if (!self) co_return;
  const QList<VerifyMethodModel> methods = verificationMethodsOfAccount();
  if (methods.isEmpty()) co_return;
  VerifyMethodModel chosen = methods.front();
  if (pageIsOverseas()) {
    for (const VerifyMethodModel& model : methods) {
      if (model.method == VerifyMethod::email) {
        chosen = model;
        break;
      }
    }
  }
  _selectedMethod = chosen.method;
  _selector->setMethods(methods, _selectedMethod);
  _selector->setLabel(chosen.label);
}

void AuthVerificationPage::showMenu() {
  _selector->setMethods(verificationMethodsOfAccount(), _selectedMethod);
  // Unlike the embedded form, the page's menu opens with one method or none too.
  _selector->showMenu();
}

void AuthVerificationPage::selectFromMenu(VerifyMethod method) {
  _selectedMethod = method == VerifyMethod::phone ? VerifyMethod::phone : VerifyMethod::email;
  _selector->hideMenu();
  _selector->setMethods(verificationMethodsOfAccount(), _selectedMethod);
  showSelected();
}

void AuthVerificationPage::showSelected() {
  const QList<VerifyMethodModel>& methods = _selector->methods();
  if (methods.isEmpty()) return;
  const VerifyMethodModel* shown = &methods.front();
  for (const VerifyMethodModel& model : methods) {
    if (model.method == _selectedMethod) {
      shown = &model;
      break;
    }
  }
  _selector->setLabel(shown->label);
}

QCoro::Task<> AuthVerificationPage::_verifyContactSendCode() {
  const bool byPhone = _selectedMethod == VerifyMethod::phone;
  std::exception_ptr failure;
  try {
    QCoro::Task<QString> clientIdTask = pageClientId();
    const QString clientId = co_await clientIdTask;
    QCoro::Task<bool> personTask = pageIsPersonAccount();
    const bool isPerson = co_await personTask;
    auto request = std::make_shared<vn::verify_code::VerifySendCodeRequest>(clientId, byPhone, !isPerson);
    QCoro::Task<PHttpResponse> firing = VNHttp::share().fire(request);
    co_await firing;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) logRequestFailure(failure, u"_verifyContactSendCode"_s);
}

QCoro::Task<bool> AuthVerificationPage::_codeUnlockApp() {
  const bool byPhone = _selectedMethod == VerifyMethod::phone;
  const QString code = _codeField->text();
  std::exception_ptr failure;
  bool accepted = false;
  try {
    QCoro::Task<QString> clientIdTask = pageClientId();
    const QString clientId = co_await clientIdTask;
    QCoro::Task<QString> accountTask = pageAccountName();
    const QString account = co_await accountTask;
    auto request = std::make_shared<vn::verify_code::CheckVerifyCodeRequest>(clientId, byPhone, account, code);
    QCoro::Task<PHttpResponse> firing = VNHttp::share().fire(request);
    const PHttpResponse response = co_await firing;
    accepted = response.isSuccessful();
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) logRequestFailure(failure, u"_codeUnlockApp"_s);
  co_return accepted;
}

QCoro::Task<> AuthVerificationPage::confirm() {
  if (_codeField->text().isEmpty()) co_return;
  QPointer<AuthVerificationPage> self(this);
  QCoro::Task<bool> checking = _codeUnlockApp();
  const bool accepted = co_await checking;
  if (!self || _finished) co_return;
  if (accepted) {
    finish(true);
    co_return;
  }
  RouterDialog::ModalDialogOptions options;
  options.title = l10n().verifyFail();
  options.content = l10n().wrongVerifyCode();
  options.showCancelBtn = false;
  // The kit's dialog shows its confirm button only with a text.
  options.sureText = l10n().shellOkBtn();
  options.sureCallback = [self](QWidget* dialogContext) {
    PexaRouter::hideDialog(dialogContext);
    if (self) self->_codeField->setValue(QString());
  };
  QCoro::Task<QVariant> dialog = RouterDialog::showModalDialog(this, std::move(options));
  co_await dialog;
}

void AuthVerificationPage::finish(bool result) {
  if (_finished) return;
  _finished = true;
  Q_EMIT closed(result);
  // Pushed through the router: hand it the result (a page shown on its own just reports it).
  if (PexaNavigator::of(this) != nullptr) PexaRouter::pop(this, false, QVariant(result));
}
