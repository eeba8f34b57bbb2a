#include "overseas_login_page.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "api_manager.h"
#include "app_localizations.h"
#include "bool_value_notifier.h"
#include "checkbox/pexa_checkbox.h"
#include "guide_helper.h"
#include "image/pexa_image.h"
#include "kit/kit_theme.h"
#include "login_colors.h"
#include "l10n.h"
#include "pexa_theme_extension.h"
#include "provider_scope.h"
#include "show_guide_notifier.h"
#include "text/multi_l10n_widget.h"
#include "toast/pexa_toast.h"
#include "vn_config.h"
#include "vn_logger.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "web/pexa_url_launcher.h"

using namespace Qt::Literals::StringLiterals;

OverseasLoginPage::OverseasLoginPage(QWidget* parent) : QWidget(parent) {
  const AppLocalizations& texts = l10n();
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);
  outer->addStretch(1);

  auto* column = new QWidget;
  column->setMaximumWidth(kColumnWidth);
  auto* layout = new QVBoxLayout(column);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* logo = new PexaImage({.url = u"assets/images/upgrade_logo.png"_s, .width = 40.0, .height = 40.0});
  auto* logoBox = new QWidget;
  logoBox->setFixedSize(64, 64);
  auto* logoLine = new QVBoxLayout(logoBox);
  logoLine->setContentsMargins(12, 12, 12, 12);
  logoLine->addWidget(logo);
  layout->addWidget(logoBox, 0, Qt::AlignHCenter);
  layout->addSpacing(16);
  _title = new QLabel(texts.loginRegisterAccount());
  _title->setAlignment(Qt::AlignCenter);
  _title->setFont(vn::kit::font(this, 24, QFont::Medium));
  layout->addWidget(_title);
  _error = new QLabel;
  _error->setObjectName(u"overseasLoginError"_s);
  _error->setFixedHeight(kErrorHeight);
  _error->setAlignment(Qt::AlignCenter);
  _error->setFont(vn::kit::font(this, 14));
  layout->addWidget(_error);

  _button = new QWidget;
  _button->setObjectName(u"overseasLoginButton"_s);
  _button->setFixedHeight(kButtonHeight);
  _button->setAttribute(Qt::WA_Hover);
  _button->installEventFilter(this);
  auto* buttonLine = new QVBoxLayout(_button);
  buttonLine->setContentsMargins(0, 0, 0, 0);
  _buttonLabel = new QLabel;
  _buttonLabel->setAlignment(Qt::AlignCenter);
  _buttonLabel->setFont(vn::kit::font(this, 14));
  _buttonLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  buttonLine->addWidget(_buttonLabel);
  layout->addWidget(_button);
  layout->addSpacing(16);
  _autoLoginBox = new PexaCheckbox({.value = _autoLogin, .onChanged = [this] { setAutoLogin(!_autoLogin); },
                                    .text = texts.autoLogin()});
  layout->addWidget(_autoLoginBox, 0, Qt::AlignHCenter);

  auto* centre = new QHBoxLayout;
  centre->addStretch(1);
  centre->addWidget(column, 100);
  centre->addStretch(1);
  outer->addLayout(centre);
  outer->addStretch(1);

  // "If the browser is not responding, please <copy link> Login".
  const QPointer<OverseasLoginPage> self(this);
  _copyLine = new MultiL10nWidget(
      {.text = texts.ifBrowserNotRespond() + u"<?copyLink?>"_s + texts.login(),
       .params = {{u"copyLink"_s, MultiL10nAction{texts.copyLink(), [self] {
                                                    if (!self.isNull()) self->copyLink();
                                                  }}}},
       .style = KitSpanStyle{.fontSize = 14}});
  _copyLine->setMaximumWidth(kColumnWidth);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(_copyLine);
  bottom->addStretch(1);
  outer->addLayout(bottom);
  outer->addSpacing(kBottomGap);

  connect(&ApiManager::isLoggingInNotifier(), &BoolValueNotifier::changed, this, [this] { applyButton(); });
  connect(&ApiManager::showLoginErrorNotifier(), &BoolValueNotifier::changed, this, [this] { applyError(); });
  applyButton();
  applyError();
  readStoredChoice();
  // On the first start the index page sends the user here before the guide; recording that lets
  // the guide show once the user is in.
  _guideNotifier = ProviderScope::maybeRead<ShowGuideNotifier>();
  QTimer::singleShot(0, this, [this] {
    if (_guideNotifier.isNull()) return;
    _guideNotifier->whenChecked(this, [](bool due) {
      if (due) GuideHelper::setNeedSwitchLoginPage();
    });
  });
}

OverseasLoginPage::~OverseasLoginPage() = default;

bool OverseasLoginPage::isLoggingIn() const { return ApiManager::isLoggingInNotifier().value(); }

QCoro::Task<> OverseasLoginPage::readStoredChoice() {
  const QPointer<OverseasLoginPage> self(this);
  const bool stored = co_await VNConfig::share().getAutoLogin();
  if (!self.isNull()) self->setAutoLogin(stored);
}

void OverseasLoginPage::setAutoLogin(bool value) {
  _autoLogin = value;
  PexaCheckbox::Options options = _autoLoginBox->options();
  options.value = value;
  _autoLoginBox->setOptions(options);
}

void OverseasLoginPage::applyButton() {
  const bool busy = isLoggingIn();
  _buttonLabel->setText(busy ? l10n().loggingIn() : l10n().searchLoginTip());
  QPalette palette = _buttonLabel->palette();
  palette.setColor(QPalette::WindowText, Qt::white);
  _buttonLabel->setPalette(palette);
  _button->setCursor(busy ? Qt::ArrowCursor : Qt::PointingHandCursor);
  _button->update();
}

void OverseasLoginPage::applyError() {
  _error->setText(ApiManager::showLoginErrorNotifier().value() ? l10n().networkErrorRetry() : QString());
  QPalette palette = _error->palette();
  palette.setColor(QPalette::WindowText, QColor::fromRgba(login_colors::kErrorRed));
  _error->setPalette(palette);
}

QCoro::Task<> OverseasLoginPage::login() {
  if (isLoggingIn()) co_return;
  const QPointer<OverseasLoginPage> self(this);
  const bool choice = _autoLogin;
  co_await VNRcConfigRpc::share().setAuthLogin(choice, QString());
  ApiManager::resetLoginError();
  const QString url = co_await ApiManager::getCurrentWebLoginUrl();
  if (url.isEmpty()) {
    VnLogger::warning(u"[overseas_login_page] [login] no sign-in address"_s);
    co_return;
  }
  co_await PexaUrlLauncher::openBrowser(QUrl(url));
}

QCoro::Task<> OverseasLoginPage::copyLink() {
  const QPointer<OverseasLoginPage> self(this);
  const QString url = co_await ApiManager::getCurrentWebLoginUrl();
  QGuiApplication::clipboard()->setText(url);
  if (!self.isNull()) PexaToast::showToast(self, l10n().copied());
}

bool OverseasLoginPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == _button) {
    switch (event->type()) {
      case QEvent::HoverEnter:
        _hovered = true;
        _button->update();
        break;
      case QEvent::HoverLeave:
        _hovered = false;
        _button->update();
        break;
      case QEvent::MouseButtonRelease:
        // While a sign-in answer is processed the button takes no pointer input at all.
        if (!isLoggingIn() && _button->rect().contains(static_cast<QMouseEvent*>(event)->position().toPoint())) {
          login();
        }
        return true;
      case QEvent::Paint: {
        QPainter painter(_button);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(_button->rect()), 6, 6);
        const QColor fill = isLoggingIn() ? vn::kit::theme(this).disable
                                          : QColor::fromRgba(_hovered ? login_colors::kAccentHover : login_colors::kAccent);
        painter.fillPath(path, fill);
        return true;
      }
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void OverseasLoginPage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), vn::kit::theme(this).bg2);
}
