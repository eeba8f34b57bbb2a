#include "credit_qr_result_page.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <utility>

#include "app_localizations.h"
#include "asset_paths.h"
#include "button/pexa_button.h"
#include "dialog/pexa_alert_dialog.h"
#include "l10n.h"
#include "notice/loading_widget.h"
#include "pexa_route.h"
#include "pexa_router.h"
#include "pexa_theme.h"
#include "pexa_theme_function.h"
#include "personal_credit_credential_repository.h"
#include "time_source.h"
#include "toast/pexa_toast.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_client_utils.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kTitleBarHeight = 56;
constexpr int kColumnWidth = 420;

const PexaThemeExtension& coloursOf(const QWidget* widget) {
  return PexaTheme::maybeOf(widget) != nullptr ? PexaThemeFunction::theme(widget) : PexaThemeFunction::currentTheme();
}

QLabel* textLabel(const QString& name, int pixelSize, bool bold, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  label->setWordWrap(true);
  QFont font = label->font();
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  label->setFont(font);
  return label;
}

QLabel* pictureLabel(const QString& name, const QString& asset, int side, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setFixedSize(side, side);
  QPixmap picture(vn::platform::assetPath(asset));
  if (!picture.isNull()) {
    const qreal ratio = parent != nullptr ? parent->devicePixelRatioF() : 1.0;
    picture = picture.scaled(QSize(side, side) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(ratio);
    label->setPixmap(picture);
  }
  return label;
}

// The failure body's error-outline mark, in the danger colour of the theme in effect.
class ErrorOutlineMark final : public QWidget {
 public:
  explicit ErrorOutlineMark(QWidget* parent) : QWidget(parent) {
    setObjectName(u"creditQrErrorIcon"_s);
    setFixedSize(80, 80);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = coloursOf(this).danger;
    painter.setPen(QPen(colour, 6));
    painter.drawEllipse(QRectF(10, 10, 60, 60));
    painter.setPen(QPen(colour, 7, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(40, 26), QPointF(40, 45));
    painter.drawPoint(QPointF(40, 55));
  }
};

// The title bar's back chevron.
class BackChevron final : public QWidget {
 public:
  BackChevron(std::function<void()> onTap, QWidget* parent) : QWidget(parent), _onTap(std::move(onTap)) {
    setObjectName(u"creditQrBackButton"_s);
    setFixedSize(40, 40);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(coloursOf(this).text1, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(QList<QPointF>{{24, 12}, {16, 20}, {24, 28}});
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onTap) _onTap();
  }

 private:
  std::function<void()> _onTap;
};

// The mismatch dialog's barrier: a dimming that takes every tap and dismisses nothing.
class DimBarrier final : public QWidget {
 public:
  explicit DimBarrier(QWidget* parent) : QWidget(parent) { setObjectName(u"creditQrMismatchBarrier"_s); }

 protected:
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 0, 0, 110)); }
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override { event->accept(); }
};

QString trimmedValue(const QMap<QString, QString>& info, const QString& key) { return info.value(key).trimmed(); }

}  // namespace

CreditQrResultServices CreditQrResultServices::withDefaults() const {
  CreditQrResultServices filled = *this;
  if (!filled.userId) {
    filled.userId = [] {
      const auto account = VNAccountMgr::share().currentAccount();
      return account ? account->userid() : QString();
    };
  }
  if (!filled.accountName) {
    filled.accountName = [] {
      const auto account = VNAccountMgr::share().currentAccount();
      return account ? account->name() : QString();
    };
  }
  if (!filled.clientId) filled.clientId = [] { return VNAccountMgr::share().clientId().value_or(QString()); };
  if (!filled.externalSystemInfo) filled.externalSystemInfo = [] { return VnClientUtils::getExternalSystemInfo(); };
  if (!filled.notifyQrCodeStatus) {
    filled.notifyQrCodeStatus = [](QString clientId, QString deviceToken, std::optional<QString> fastcode,
                                   std::optional<qint64> remoteId, std::optional<QString> temporyPwd) {
      return CreditQrApi{}.notifyQrCodeStatus(std::move(clientId), std::move(deviceToken), std::move(fastcode),
                                              remoteId, std::move(temporyPwd));
    };
  }
  if (!filled.performCheckAndBind) {
    filled.performCheckAndBind = [](QString clientId, QString deviceToken, QVariantMap params) {
      return CreditQrApi{}.performCheckAndBind(std::move(clientId), std::move(deviceToken), std::move(params));
    };
  }
  if (!filled.putForAccount) {
    filled.putForAccount = [](QString accountName, QString remoteId, QString key) -> QCoro::Task<bool> {
      const std::unique_ptr<HostStorePersonalCreditRepository> repository = createPersonalCreditCredentialRepository();
      QCoro::Task<bool> storing = repository->putForAccount(std::move(accountName), std::move(remoteId), std::move(key));
      const bool stored = co_await std::move(storing);
      co_return stored;
    };
  }
  if (!filled.toast) {
    filled.toast = [](QWidget* context, const QString& text) {
      PexaToastOptions options;
      options.position = ToastPosition::center;
      PexaToast::showToast(context, text, options);
    };
  }
  if (!filled.close) filled.close = [](QWidget* page) { PexaRouter::pop(page, true); };
  return filled;
}

CreditQrResultPage::CreditQrResultPage(QVariantMap params, CreditQrResultServices services, QWidget* parent)
    : QWidget(parent), _params(std::move(params)), _services(services.withDefaults()) {
  setObjectName(u"creditQrResultPage"_s);
  _buildScreens();
  _applyColours();
  _updateTexts();

  const QString userId = _param(u"user_id"_s).value_or(QString());
  const QString signedIn = _services.userId();
  if (userId.isEmpty() || signedIn.isEmpty() || userId != signedIn) {
    // After the first frame, over the page, and nothing else.
    QTimer::singleShot(0, this, [this] { _showMismatch(); });
    return;
  }
  _userId = signedIn;
  _accountName = _services.accountName();
  _startup.emplace(_prepareDeviceToken(QPointer<CreditQrResultPage>(this)));
  _startCountdown();
}

CreditQrResultPage::~CreditQrResultPage() { _stopCountdown(); }

std::optional<QString> CreditQrResultPage::_param(const QString& name) const {
  const auto found = _params.constFind(name);
  if (found == _params.constEnd() || found->isNull() || !found->isValid()) return std::nullopt;
  return found->toString();
}

QString CreditQrResultPage::_hostName() const {
  const QString name = _param(u"host_name"_s).value_or(QString());
  return name.isEmpty() ? l10n().creditQrUnknownDevice() : name;
}

std::optional<qint64> CreditQrResultPage::_remoteId() const {
  bool ok = false;
  const qint64 id = _param(u"remote_id"_s).value_or(QString()).trimmed().toLongLong(&ok);
  return ok ? std::optional<qint64>(id) : std::nullopt;
}

bool CreditQrResultPage::_accountUnchanged() const {
  return !_userId.isEmpty() && _services.userId() == _userId && _services.accountName() == _accountName;
}

void CreditQrResultPage::_buildScreens() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  _content = new QWidget;
  _scope = new PexaPopScope(_content, [this] { return mayClose(); }, this);
  outer->addWidget(_scope);

  auto* page = new QVBoxLayout(_content);
  page->setContentsMargins(0, 0, 0, 0);
  page->setSpacing(0);

  // The title bar: the title in the middle, the back chevron on the left.
  auto* bar = new QWidget(_content);
  bar->setObjectName(u"creditQrTitleBar"_s);
  bar->setFixedHeight(kTitleBarHeight);
  auto* barLayout = new QHBoxLayout(bar);
  barLayout->setContentsMargins(8, 0, 8, 0);
  _backButton = new BackChevron([this] {
    if (mayClose()) _close();
  }, bar);
  _title = textLabel(u"creditQrTitle"_s, 18, true, bar);
  _title->setAlignment(Qt::AlignCenter);
  auto* balance = new QWidget(bar);
  balance->setFixedSize(40, 40);
  barLayout->addWidget(_backButton);
  barLayout->addWidget(_title, 1);
  barLayout->addWidget(balance);
  page->addWidget(bar);

  // The bodies stand in a centred column.
  auto* row = new QHBoxLayout;
  row->setContentsMargins(16, 0, 16, 24);
  auto* column = new QWidget(_content);
  _column = column;
  column->setObjectName(u"creditQrColumn"_s);
  column->setMaximumWidth(kColumnWidth);
  _bodies = new QStackedLayout(column);
  row->addStretch(1);
  row->addWidget(column, 100);
  row->addStretch(1);
  page->addLayout(row, 1);

  const auto bodyLayout = [](QWidget* body, int top) {
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, top, 0, 0);
    layout->setSpacing(0);
    return layout;
  };

  // Request body.
  _requestBody = new QWidget(column);
  _requestBody->setObjectName(u"creditQrRequestBody"_s);
  {
    QVBoxLayout* layout = bodyLayout(_requestBody, 60);
    layout->addWidget(pictureLabel(u"creditQrWaitingPicture"_s, u"assets/images/icon_credit_qr_waiting@3x.png"_s, 80,
                                   _requestBody),
                      0, Qt::AlignHCenter);
    layout->addSpacing(16);
    _hostLabel = textLabel(u"creditQrHostName"_s, 20, true, _requestBody);
    layout->addWidget(_hostLabel);
    layout->addSpacing(8);
    auto* title = textLabel(u"creditQrRequestTitle"_s, 16, false, _requestBody);
    title->setText(l10n().creditQrRequestTitle());
    layout->addWidget(title);
    layout->addSpacing(12);
    auto* desc = textLabel(u"creditQrRequestDesc"_s, 14, false, _requestBody);
    desc->setText(l10n().creditQrRequestDesc());
    desc->setProperty("secondaryText", true);
    layout->addWidget(desc);
    layout->addStretch(1);

    _buttons = new QWidget(_requestBody);
    _buttons->setObjectName(u"creditQrButtons"_s);
    auto* buttons = new QVBoxLayout(_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(12);
    PexaButtonOptions agreeOptions;
    agreeOptions.text = l10n().creditQrAgreeButton();
    agreeOptions.height = 48;
    agreeOptions.size = BtnSize::large;
    agreeOptions.onTap = [this] { agree(); };
    _agreeButton = new PexaButton(agreeOptions, _buttons);
    _agreeButton->setObjectName(u"creditQrAgreeButton"_s);
    _agreeButton->setFixedHeight(48);
    _agreeButton->setAccessibleName(agreeOptions.text);
    PexaButtonOptions rejectOptions;
    rejectOptions.height = 48;
    rejectOptions.size = BtnSize::large;
    rejectOptions.type = BtnType::general;
    rejectOptions.onTap = [this] { _close(); };
    _rejectButton = new PexaButton(rejectOptions, _buttons);
    _rejectButton->setObjectName(u"creditQrRejectButton"_s);
    _rejectButton->setFixedHeight(48);
    buttons->addWidget(_agreeButton);
    buttons->addWidget(_rejectButton);
    layout->addWidget(_buttons);

    _progress = new LoadingWidget(_requestBody);
    _progress->setObjectName(u"creditQrProgress"_s);
    _progress->setFixedSize(36, 36);
    _progress->hide();
    layout->addWidget(_progress, 0, Qt::AlignHCenter);
    layout->addSpacing(24);
  }

  // Timeout body.
  _timeoutBody = new QWidget(column);
  _timeoutBody->setObjectName(u"creditQrTimeoutBody"_s);
  {
    QVBoxLayout* layout = bodyLayout(_timeoutBody, 60);
    layout->addWidget(pictureLabel(u"creditQrExpiredPicture"_s, u"assets/images/icon_credit_qr_expired@3x.png"_s, 80,
                                   _timeoutBody),
                      0, Qt::AlignHCenter);
    layout->addSpacing(16);
    auto* title = textLabel(u"creditQrTimeoutTitle"_s, 16, true, _timeoutBody);
    title->setText(l10n().creditQrTimeoutTitle());
    layout->addWidget(title);
    layout->addSpacing(8);
    _timeoutDevice = textLabel(u"creditQrTimeoutDevice"_s, 14, false, _timeoutBody);
    _timeoutDevice->setProperty("secondaryText", true);
    layout->addWidget(_timeoutDevice);
    layout->addStretch(1);
  }

  // Success body.
  _successBody = new QWidget(column);
  _successBody->setObjectName(u"creditQrSuccessBody"_s);
  {
    QVBoxLayout* layout = bodyLayout(_successBody, 60);
    layout->addWidget(pictureLabel(u"creditQrSuccessPicture"_s, u"assets/images/gt_auth_icon@3x.png"_s, 60,
                                   _successBody),
                      0, Qt::AlignHCenter);
    layout->addSpacing(16);
    auto* title = textLabel(u"creditQrSuccessTitle"_s, 18, true, _successBody);
    title->setText(l10n().creditQrSuccessTitle());
    layout->addWidget(title);
    layout->addSpacing(8);
    auto* tips = textLabel(u"creditQrSuccessTips"_s, 14, false, _successBody);
    tips->setText(l10n().creditQrSuccessTips());
    tips->setProperty("secondaryText", true);
    layout->addWidget(tips);
    layout->addStretch(1);
    PexaButtonOptions done;
    done.text = l10n().creditApplyOkBtn();
    done.height = 48;
    done.size = BtnSize::large;
    done.onTap = [this] { _close(); };
    auto* button = new PexaButton(done, _successBody);
    button->setObjectName(u"creditQrSuccessButton"_s);
    button->setFixedHeight(48);
    button->setAccessibleName(done.text);
    layout->addWidget(button);
    layout->addSpacing(24);
  }

  // Failure body.
  _failedBody = new QWidget(column);
  _failedBody->setObjectName(u"creditQrFailedBody"_s);
  {
    QVBoxLayout* layout = bodyLayout(_failedBody, 60);
    layout->addWidget(new ErrorOutlineMark(_failedBody), 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    _errorLabel = textLabel(u"creditQrErrorText"_s, 16, true, _failedBody);
    layout->addWidget(_errorLabel);
    layout->addSpacing(32);
    PexaButtonOptions ok;
    ok.text = l10n().creditApplyOkBtn();
    ok.width = 200;
    ok.height = 48;
    ok.size = BtnSize::large;
    ok.onTap = [this] { _close(); };
    auto* button = new PexaButton(ok, _failedBody);
    button->setObjectName(u"creditQrFailedButton"_s);
    button->setAccessibleName(ok.text);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->addStretch(1);
  }

  _bodies->addWidget(_requestBody);
  _bodies->addWidget(_timeoutBody);
  _bodies->addWidget(_successBody);
  _bodies->addWidget(_failedBody);
}

void CreditQrResultPage::_applyColours() {
  const PexaThemeExtension& colours = coloursOf(this);
  for (QLabel* label : findChildren<QLabel*>()) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     label->property("secondaryText").toBool() ? colours.text2 : colours.text1);
    label->setPalette(palette);
  }
}

void CreditQrResultPage::_updateTexts() {
  _title->setText(l10n().creditQrTitle());
  _hostLabel->setText(_hostName());
  _timeoutDevice->setText(l10n().creditQrTimeoutDevice(_hostName()));
  _errorLabel->setText(_errorText.isEmpty() ? l10n().creditQrErrorUnknown() : _errorText);
  PexaButtonOptions reject = _rejectButton->options();
  reject.text = l10n().creditQrRejectButton(_secondsLeft);
  _rejectButton->setAccessibleName(reject.text);
  _rejectButton->setOptions(reject);

  const bool request = _state == CreditQrResultState::waiting || _state == CreditQrResultState::processing;
  QWidget* shown = request                                    ? _requestBody
                   : _state == CreditQrResultState::timeout   ? _timeoutBody
                   : _state == CreditQrResultState::success   ? _successBody
                                                              : _failedBody;
  _bodies->setCurrentWidget(shown);
  const bool processing = _state == CreditQrResultState::processing;
  _buttons->setVisible(!processing);
  _progress->setVisible(processing);
}

void CreditQrResultPage::_setState(CreditQrResultState state, QString error) {
  _state = state;
  if (state == CreditQrResultState::failed) _errorText = std::move(error);
  _updateTexts();
  Q_EMIT stateChanged(state);
}

void CreditQrResultPage::_close() {
  _stopCountdown();
  if (_services.close) _services.close(this);
}

void CreditQrResultPage::_showMismatch() {
  if (_mismatch != nullptr) return;
  // A barrier that taps do not pass and that does not dismiss, with the dialog in the middle.
  // Only the dialog: no request stands behind it.
  _column->hide();
  _barrier = new DimBarrier(this);
  _barrier->setGeometry(rect());
  PexaAlertDialog::Options options;
  options.context = this;
  options.title = l10n().creditQrAccountMismatch();
  options.showCloseButton = false;
  options.isRouterMode = false;
  options.showCancelBtn = false;
  options.sureText = l10n().creditApplyOkBtn();
  options.width = 360;
  QPointer<CreditQrResultPage> self(this);
  options.sureCallback = [self] {
    if (!self) return;
    self->_barrier->hide();
    self->_mismatch->hide();
    self->_close();
  };
  _mismatch = new PexaAlertDialog(options, _barrier);
  _mismatch->setObjectName(u"creditQrMismatchDialog"_s);
  _barrier->show();
  _barrier->raise();
  resizeEvent(nullptr);
  _mismatch->show();
}

void CreditQrResultPage::resizeEvent(QResizeEvent* event) {
  if (event != nullptr) QWidget::resizeEvent(event);
  if (_barrier == nullptr) return;
  _barrier->setGeometry(rect());
  const QSize size = _mismatch->sizeHint().boundedTo(_barrier->size());
  _mismatch->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

void CreditQrResultPage::_startCountdown() {
  _stopCountdown();
  _secondsLeft = kCountdownSeconds;
  _updateTexts();
  QPointer<CreditQrResultPage> self(this);
  _countdown = vn::toolkit::periodic(1000, [self] {
    if (self) self->_tick();
  });
}

void CreditQrResultPage::_stopCountdown() {
  if (_countdown) _countdown->cancel();
  _countdown.reset();
}

void CreditQrResultPage::_tick() {
  if (_secondsLeft > 0) --_secondsLeft;
  if (_secondsLeft > 0) {
    _updateTexts();
    return;
  }
  _stopCountdown();
  _setState(CreditQrResultState::timeout);
}

QCoro::Task<> CreditQrResultPage::_prepareDeviceToken(QPointer<CreditQrResultPage> self) {
  if (!self) co_return;
  QMap<QString, QString> info;
  try {
    QCoro::Task<QMap<QString, QString>> reading = self->_services.externalSystemInfo();
    info = co_await std::move(reading);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[credit_qr_result] failed to get external system info: "_s + QString::fromUtf8(error.what()));
  }
  if (!self) co_return;
  QString token = trimmedValue(info, u"pushToken"_s);
  if (token.isEmpty()) token = trimmedValue(info, u"aaid"_s);
  self->_deviceToken = token;
  if (token.isEmpty()) {
    VnLogger::warning(u"[credit_qr_result] deviceToken is empty, skip qrcode status notify"_s);
    co_return;
  }
  const QString clientId = self->_services.clientId();
  auto notify = self->_services.notifyQrCodeStatus;
  QCoro::Task<bool> notifying = notify(clientId, token, self->_param(u"fastcode"_s), self->_remoteId(),
                                       self->_param(u"tempory_pwd"_s));
  try {
    co_await std::move(notifying);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[credit_qr_result] qrcode status notify failed: "_s + QString::fromUtf8(error.what()));
  }
}

void CreditQrResultPage::agree() {
  if (_agreeing || _state != CreditQrResultState::waiting) return;
  _agreeing = true;
  _stopCountdown();
  _setState(CreditQrResultState::processing);
  _runAgree(QPointer<CreditQrResultPage>(this));
}

QCoro::Task<> CreditQrResultPage::_runAgree(QPointer<CreditQrResultPage> self) {
  if (self->_startup) {
    QCoro::Task<> startup = std::move(*self->_startup);
    self->_startup.reset();
    co_await std::move(startup);
  }
  if (!self) co_return;
  const QString clientId = self->_services.clientId();
  if (clientId.isEmpty() || !self->_accountUnchanged() || self->_deviceToken.isEmpty()) {
    VnLogger::warning(u"[credit_qr_result] clientId is empty, account context changed, or deviceToken is empty"_s);
    self->_setState(CreditQrResultState::failed, l10n().creditQrErrorUnknown());
    co_return;
  }
  CreditQrCheckResult result;
  {
    auto check = self->_services.performCheckAndBind;
    QCoro::Task<CreditQrCheckResult> checking = check(clientId, self->_deviceToken, self->_params);
    try {
      result = co_await std::move(checking);
    } catch (const std::exception& error) {
      result = CreditQrCheckResult::failure(-1, {});
      VnLogger::error(u"[credit_qr_result] check and bind failed: "_s + QString::fromUtf8(error.what()));
    }
  }
  if (!self) co_return;
  if (result.success && !result.creditKey.isEmpty()) {
    QCoro::Task<bool> saving = _saveCreditKey(self, result.creditKey);
    const bool stored = co_await std::move(saving);
    if (!self) co_return;
    if (stored) {
      self->_setState(CreditQrResultState::success);
    } else {
      self->_setState(CreditQrResultState::failed, l10n().creditQrErrorUnknown());
    }
    co_return;
  }
  QString message;
  if (result.code == CreditQrApi::kBizErrorA) {
    message = l10n().creditQrErrorTempPasswordExpired();
  } else if (result.code == CreditQrApi::kBizErrorB) {
    message = l10n().creditQrErrorBindSecretFailed();
  } else if (!result.message.isEmpty()) {
    message = result.message;
  } else {
    message = l10n().creditQrErrorUnknown();
  }
  self->_services.toast(self, message);
  self->_setState(CreditQrResultState::failed, message);
}

QCoro::Task<bool> CreditQrResultPage::_saveCreditKey(QPointer<CreditQrResultPage> self, QString key) {
  // What the store needs is taken now: a page closed while the key is being stored still has it stored.
  const std::optional<qint64> remote = self->_remoteId();
  const QString remoteId = remote ? QString::number(*remote) : QString();
  if (remoteId.isEmpty()) {
    VnLogger::warning(u"[credit_qr_result] remoteId is empty, skip save creditKey"_s);
    co_return false;
  }
  const QString accountName = self->_accountName;
  if (accountName.isEmpty()) {
    VnLogger::warning(u"[credit_qr_result] accountName snapshot is empty, skip save creditKey"_s);
    co_return false;
  }
  if (!self->_accountUnchanged()) {
    VnLogger::warning(u"[credit_qr_result] account context changed, skip save creditKey"_s);
    co_return false;
  }
  auto put = self->_services.putForAccount;
  try {
    QCoro::Task<bool> storing = put(accountName, remoteId, std::move(key));
    const bool stored = co_await std::move(storing);
    co_return stored;
  } catch (const std::exception& error) {
    VnLogger::error(u"[credit_qr_result] saveCreditKey failed: "_s + QString::fromUtf8(error.what()));
  }
  co_return false;
}

void CreditQrResultPage::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), coloursOf(this).bg2); }

void CreditQrResultPage::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::PaletteChange) _applyColours();
  if (event->type() == QEvent::LanguageChange) _updateTexts();
}
