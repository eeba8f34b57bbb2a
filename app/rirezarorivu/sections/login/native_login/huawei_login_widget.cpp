#include "huawei_login_widget.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_localizations.h"
#include "huawei_login_page_event.h"
#include "l10n.h"
#include "login_error_tips.h"
#include "login_events.h"
#include "login_services.h"
#include "login_utils.h"
#include "login_view_controller.h"
#include "login_view_model.h"
#include "pexa_theme_function.h"
#include "platform_view.h"
#include "time_source.h"
#include "vn_account_mgr.h"
#include "vn_logger.h"
#include "vn_register.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kStatePrefix = u"[huawei_login][handleLoginState] "_s;
const QString kResultPrefix = u"[huawei_login][handleErrorOrSuccess] 22 Huawei One-Click login msg: statusCode："_s;
const QString kNotLoggedTail = u"， The device is not logged into a Huawei account"_s;
constexpr qint64 kAnonymousPhoneDelayMs = 300;

std::optional<AuthToken> managerRegistrationToken() {
  const std::shared_ptr<VNRegister> registration = VNAccountMgr::share().registration();
  if (!registration) return std::nullopt;
  return registration->token();
}

HuaweiLoginServices defaults() {
  HuaweiLoginServices services;
  services.registrationToken = managerRegistrationToken;
  return services;
}

QString dataText(const QVariant& data) {
  if (!data.isValid() || data.isNull()) return {};
  if (data.typeId() == QMetaType::QVariantMap || data.typeId() == QMetaType::QVariantList) {
    return QString::fromUtf8(QJsonDocument::fromVariant(data).toJson(QJsonDocument::Compact));
  }
  return data.toString();
}

// The phone maker's mark: our own drawing of eight red petals.
class HuaweiLogo final : public QWidget {
 public:
  explicit HuaweiLogo(QWidget* parent) : QWidget(parent) { setFixedSize(48, 48); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(24, 24);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xCF, 0x0A, 0x2C));
    for (int petal = 0; petal < 8; ++petal) {
      painter.drawEllipse(QRectF(-4, -22, 8, 20));
      painter.rotate(45);
    }
  }
};

// The native sign-in button's area: 44 high with corners of 6 on the page background, holding the
// native view (an empty box where the platform has none).
class HuaweiLoginBtnWidget final : public QWidget {
 public:
  explicit HuaweiLoginBtnWidget(QWidget* parent) : QWidget(parent) {
    setFixedHeight(44);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PlatformView::createOhosView(u"huawei_login_button"_s, {}, this));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 6, 6);
    QColor background;
    try {
      background = PexaThemeFunction::theme(this).bg2;
    } catch (const std::exception&) {
      background = PexaThemeFunction::currentTheme().bg2;  // shown outside a themed window
    }
    painter.fillPath(path, background);
  }
};

}  // namespace

HuaweiLoginServices& HuaweiLoginServices::get() {
  static HuaweiLoginServices services = defaults();
  return services;
}

void HuaweiLoginServices::reset() { get() = defaults(); }

HuaweiLoginWidget::HuaweiLoginWidget(Params params, QWidget* parent) : QWidget(parent), _params(std::move(params)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 38, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(new HuaweiLogo(this), 0, Qt::AlignHCenter);
  layout->addSpacing(16);
  _phoneLabel = new QLabel(this);
  _phoneLabel->setObjectName(u"huaweiPhone"_s);
  QFont phoneFont = _phoneLabel->font();
  phoneFont.setPixelSize(28);
  phoneFont.setWeight(QFont::Medium);
  _phoneLabel->setFont(phoneFont);
  _phoneLabel->setFixedHeight(40);
  _phoneLabel->setAlignment(Qt::AlignCenter);
  layout->addWidget(_phoneLabel);
  layout->addSpacing(4);
  _bindLabel = new QLabel(this);
  _bindLabel->setObjectName(u"huaweiBindNumber"_s);
  QFont bindFont = _bindLabel->font();
  bindFont.setPixelSize(14);
  _bindLabel->setFont(bindFont);
  _bindLabel->setAlignment(Qt::AlignCenter);
  layout->addWidget(_bindLabel);
  layout->addSpacing(48 + 20);
  _button = new HuaweiLoginBtnWidget(this);
  layout->addWidget(_button);
  layout->addStretch(1);
  updateTexts();

  QPointer<HuaweiLoginWidget> self(this);
  _subscription = VNEventBus::registerSubscription<HuaweiLoginPageEvent>(
      QString::fromUtf16(kHuaweiLoginEventKey), [self](const HuaweiLoginPageEvent& event) {
        if (self) self->handlePageEvent(event);
      });
}

HuaweiLoginWidget::~HuaweiLoginWidget() {
  if (_subscription) _subscription->cancel();
}

void HuaweiLoginWidget::onNativeViewCreated(LoginViewController* controller) {
  if (_controller) disconnect(_controller, nullptr, this, nullptr);
  _controller = controller;
  if (controller == nullptr) return;
  connect(controller, &LoginViewController::customDataStream, this, &HuaweiLoginWidget::handleNativeMessage);
}

void HuaweiLoginWidget::handleNativeMessage(const QString& message) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(message.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) {
    VnLogger::warning(u"[huawei_login][handleNativeMessage] not a JSON object, dropped"_s);
    return;
  }
  const QJsonObject object = document.object();
  const QString method = object.value(u"method"_s).toVariant().toString();
  const QVariant data = object.value(u"data"_s).toVariant();
  handleState(method, data);
  if (_params.isSelected) handleResult(method, data);
  updateTexts();
}

void HuaweiLoginWidget::handleState(const QString& method, const QVariant& data) {
  if (method == u"quickLoginAnonymousPhone"_s) {
    _skip = false;
    _phoneNumber = dataText(data);
    if (_phoneNumber.isEmpty() && _fallback) {
      VNEventBus::publish(ChangeLoginTypeEvent(LoginType::mobile));
      _fallback = false;
      VnLogger::error(u"[huawei_login][handleQuickLoginAnonymousPhone] 22 Huawei One-Click login msg: statusCode："_s +
                      method + u"，Failed to obtain the anonymous phone number"_s);
    } else if (!_phoneNumber.isEmpty()) {
      VNEventBus::publish(ChangeLoginTypeEvent(LoginType::huawei));
    }
  } else if (method == u"1001502001"_s) {
    _skip = true;
    VnLogger::error(kStatePrefix + u"00 Huawei One-Click login msg: statusCode："_s + method + kNotLoggedTail);
  } else if (method == u"anonymousPhoneNotLogin"_s) {
    _skip = true;
    VnLogger::error(kStatePrefix + u"11 Huawei One-Click login msg: statusCode："_s + method + kNotLoggedTail);
    if (_params.onNotSignedIn) _params.onNotSignedIn();
  } else if (method == u"huaweiLogout"_s) {
    _phoneNumber.clear();
    VNEventBus::publish(ChangeLoginTypeEvent(LoginType::mobile));
    _fallback = false;
    _skip = true;
  } else if (method == u"huaweiLogin"_s) {
    VNEventBus::publish(ChangeLoginTypeEvent(LoginType::huawei));
    _fallback = true;
    _skip = false;
  }
}

void HuaweiLoginWidget::handleResult(const QString& method, const QVariant& data) {
  if (method == u"getMessageFromOhosView"_s || method == u"minorsProtectionMode"_s) return;
  if (method == u"1001502005"_s) {
    toast(l10n().getHwAccountFailedForNetwork());
    VnLogger::error(kResultPrefix + method + u"， Network not connected, failed to obtain Huawei account"_s);
  } else if (method == u"1005300001"_s) {
    agreeAndLogin();
  } else if (method == u"idBtnLoginSuccess"_s) {
    VnLogger::error(u"[huawei_login][handleIdLoginSuccess] 22 Huawei One-Click login msg: statusCode："_s + method +
                    u"，Login successful, unable to obtain the phone number"_s);
    if (_skip) {
      _skip = false;
    } else if (_phoneNumber.isEmpty()) {
      toast(l10n().hwAccountNotSupportAutoLogin());
    }
  } else if (method == u"loginSuccess"_s) {
    _authCode = data.toMap().value(u"authCode"_s).toString();
    if (_skip) {
      _skip = false;
      return;
    }
    if (_phoneNumber.isEmpty()) {
      toast(l10n().hwAccountNotSupportAutoLogin());
      return;
    }
    loginByAuthCode();
  } else if (method == u"1001500003"_s) {
    toast(l10n().hwAccountNotSupportAutoLogin());
    VnLogger::error(kResultPrefix + method + u"， Prompt indicating that the scopes or permissions are not supported"_s);
  } else {
    VnLogger::error(kResultPrefix + method + u"， "_s + dataText(data));
  }
}

void HuaweiLoginWidget::handlePageEvent(const HuaweiLoginPageEvent& event) {
  if (event.type == HuaweiLoginPageEventType::getAnonymousPhone) {
    if (!_phoneNumber.isEmpty()) return;
    QPointer<HuaweiLoginWidget> self(this);
    _phoneTimer = vn::toolkit::singleShot(kAnonymousPhoneDelayMs, [self] {
      if (self && self->_controller) self->_controller->getQuickLoginAnonymousPhone();
    });
  } else if (event.data.value(u"type"_s).toString() == toString(LoginType::huawei)) {
    _fallback = false;
  }
}

QCoro::Task<> HuaweiLoginWidget::agreeAndLogin() {
  QPointer<HuaweiLoginWidget> self(this);
  bool agreed = true;
  if (_params.checkAgree) agreed = co_await _params.checkAgree();
  if (!self || !agreed || !self->_controller) co_return;
  co_await _controller->agreementAndLogin();
}

QCoro::Task<> HuaweiLoginWidget::loginByAuthCode() {
  if (_authCode.isEmpty()) co_return;
  LoginViewModel* model = LoginViewModel::instance();
  if (model == nullptr) {
    VnLogger::warning(u"[huawei_login][loginByAuthCode] no sign-in view model"_s);
    co_return;
  }
  QPointer<HuaweiLoginWidget> self(this);
  QPointer<LoginViewModel> held(model);
  LoginServices::get().startLoginTimer();
  model->setNativeRegFlowInProgress(true);
  const QString code = _authCode;
  const bool adding = _params.isAddAccount;
  const bool autoLogin = _params.autoLogin;
  const QVariantMap authorize{{u"type"_s, u"huawei"_s}, {u"code"_s, code}, {u"exclusive"_s, false}};
  std::optional<LoginError> error;
  if (adding) {
    error = co_await model->addAccountByAuthCode(code, autoLogin);
  } else {
    error = co_await model->loginBy3rdAuthCode(authorize);
  }
  if (!self || !held) co_return;
  if (!error) {
    clearRunningMark();
    Q_EMIT closeLoginPage(true);
    if (!adding) LoginUtils::loginSendAccountEvent(autoLogin, this, false);
    co_return;
  }
  const bool unauthorised = error->statusCode() == 401;
  if (unauthorised && error->desc() == u"user/huawei_mobile_bind_notexist"_s) {
    std::optional<LoginError> registered = co_await model->autoRegisterBy3rdAuthCode(authorize);
    if (!self || !held) co_return;
    if (!registered) {
      co_await loginByAuth();
      co_return;
    }
    error = registered;
  } else if (unauthorised && error->desc() == u"authorize/external_authorize_failed"_s) {
    LoginServices::get().uploadLoginFail(error->desc());
    toast(l10n().hwAccountNotSupportAutoLogin());
    clearRunningMark();
    co_return;
  }
  LoginServices::get().uploadLoginFail(error->desc());
  toast(LoginErrorTips::getLocalErrorText(error));
  clearRunningMark();
}

QCoro::Task<> HuaweiLoginWidget::loginByAuth() {
  const std::optional<AuthToken> token = HuaweiLoginServices::get().registrationToken();
  LoginViewModel* model = LoginViewModel::instance();
  if (!token || model == nullptr) {
    clearRunningMark();
    co_return;
  }
  QPointer<HuaweiLoginWidget> self(this);
  const QString name = token->name();
  std::optional<LoginError> error;
  if (_params.isAddAccount) {
    error = co_await model->addAccountByAuth(*token, _params.autoLogin, name);
  } else {
    error = co_await model->authLogin(*token, _params.autoLogin, name);
  }
  if (!self) co_return;
  if (!error) {
    // The sign-in window shows the registration-success page and clears the running mark.
    VNEventBus::publish(NativeRegisterSuccessEvent(token->accessToken()));
    co_return;
  }
  toast(LoginErrorTips::getLocalErrorText(error));
  clearRunningMark();
}

void HuaweiLoginWidget::toast(const QString& text) {
  if (!text.isEmpty()) LoginServices::get().showToast(text);
}

void HuaweiLoginWidget::clearRunningMark() {
  if (LoginViewModel* model = LoginViewModel::instance()) model->setNativeRegFlowInProgress(false);
}

void HuaweiLoginWidget::updateTexts() {
  _phoneLabel->setText(_phoneNumber);
  _bindLabel->setVisible(!_phoneNumber.isEmpty());
  _bindLabel->setText(l10n().huaweiBindNumber());
  QPalette palette = _bindLabel->palette();
  palette.setColor(QPalette::WindowText, PexaThemeFunction::currentTheme().text2);
  _bindLabel->setPalette(palette);
}
