#include "integrat_login_dialog.h"

#include <QtCore/QCborMap>
#include <QtGui/QPainter>
#include <QtGui/QPen>
#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include <exception>
#include <utility>

#include "app_localizations.h"
#include "asset_paths.h"
#include "credit_app_auth_manager.h"
#include "credit_app_auth_model.h"
#include "global.h"
#include "l10n.h"
#include "pexa_router.h"
#include "router_dialog.h"
#include "plugin_connect_widget_app_auth.h"
#include "plugin_connect_widget_tag.h"
#include "plugin_login_widget.h"
#include "sub_window_store.h"
#include "text/pexa_link.h"
#include "time_source.h"
#include "upload_log_files_utils.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kHintDelayMs = 5'000;
constexpr int kLoadingSize = 88;
constexpr int kTabMobile = 0;
constexpr int kTabPassword = 1;

IntegratLoginDialogServices dialogServicesWithDefaults(IntegratLoginDialogServices s) {
  if (!s.logUploadApi) s.logUploadApi = [] { return SubWindowStore::share().getLogUploadApi(); };
  if (!s.uploadLogs) {
    s.uploadLogs = [] {
      [[maybe_unused]] QCoro::Task<std::optional<QCborMap>> upload = UploadLogFilesUtils::handleAppWindowUploadLogFile(
          1, QCborMap{{u"track_position"_s, u"remotePlugin"_s}});
    };
  }
  if (!s.isInternational) s.isInternational = &Global::isInternational;
  if (!s.clearRemainSeconds) {
    s.clearRemainSeconds = [](const QString& id) { CreditAppAuthModel::_instance().clearRemainSeconds(id); };
  }
  if (!s.close) {
    s.close = [](QWidget* dialog, bool withResult) { PexaRouter::pop(dialog, false, QVariant(withResult)); };
  }
  return s;
}

// The connect screens' loading picture, turned by the dialog's clock; an arc without the asset.
class TurningPicture final : public QWidget {
 public:
  explicit TurningPicture(QWidget* parent) : QWidget(parent) {
    setFixedSize(kLoadingSize, kLoadingSize);
    setObjectName(u"integratLoadingPicture"_s);
    _pixmap.load(vn::platform::assetPath(u"assets/images/plugin_connect_loading@3x.png"_s));
  }
  void setAngle(qreal angle) {
    _angle = angle;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    painter.rotate(_angle);
    const QRectF box(-kLoadingSize / 2.0, -kLoadingSize / 2.0, kLoadingSize, kLoadingSize);
    if (!_pixmap.isNull()) {
      painter.drawPixmap(box, _pixmap, QRectF(_pixmap.rect()));
    } else {
      painter.setPen(QPen(QColor(0x1F, 0x6F, 0xFF), 6, Qt::SolidLine, Qt::RoundCap));
      painter.drawArc(box.adjusted(8, 8, -8, -8), 0, 270 * 16);
    }
  }

 private:
  QPixmap _pixmap;
  qreal _angle = 0;
};

QString dialogHostName(const std::shared_ptr<VNHost>& host) { return host ? host->name() : QString(); }
QString dialogHostId(const std::shared_ptr<VNHost>& host) { return host ? host->remoteId() : QString(); }

QString loginTypeText(HostLoginType type) {
  switch (type) {
    case HostLoginType::unknown: return u"HostLoginType.unknown"_s;
    case HostLoginType::sysAccPwd: return u"HostLoginType.sysAccPwd"_s;
    case HostLoginType::visitPwd: return u"HostLoginType.visitPwd"_s;
    case HostLoginType::noPwd: return u"HostLoginType.noPwd"_s;
    case HostLoginType::creditPwd: return u"HostLoginType.creditPwd"_s;
  }
  return {};
}

}  // namespace

IntegratLoginDialog::IntegratLoginDialog(IntegratLoginDialogRequest request, IntegratLoginDialogServices services,
                                         QWidget* parent)
    : QWidget(parent), _request(std::move(request)), _services(dialogServicesWithDefaults(std::move(services))) {
  setObjectName(u"integratLoginDialog"_s);
  const AppLocalizations& texts = parent != nullptr ? getLocalizations(parent) : l10n();
  _loginType = (_request.loginType == HostLoginType::visitPwd || _request.loginType == HostLoginType::sysAccPwd)
                   ? _request.loginType
                   : HostLoginType::sysAccPwd;
  _pwdError = _request.errorText;
  _appAuthStatus = _request.status;

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);

  _appAuth = new PluginConnectWidgetAppAuth({});
  _login = new PluginLoginWidget({});
  PluginConnectWidgetTag::Options tabs;
  tabs.tabs = {{texts.appAuthTag(), _appAuth}, {texts.passwordAuthTag(), _login}};
  tabs.currentIndex = _request.loginType == HostLoginType::creditPwd ? kTabMobile : kTabPassword;
  tabs.selectedColor = QColor(0x1F, 0x6F, 0xFF);
  tabs.unselectedColor = QColor(0x60, 0x66, 0x73);
  tabs.dividerColor = QColor(0xE5, 0xE7, 0xEB);
  tabs.enableTap = [this] { return !_busy; };
  _tabs = new PluginConnectWidgetTag(std::move(tabs), this);
  column->addWidget(_tabs, 1);
  _rebuildSteps();

  // The busy layer covers the tab area; only its link and the dialog's close button act.
  _busyLayer = new QWidget(this);
  _busyLayer->setObjectName(u"integratBusyLayer"_s);
  _busyLayer->setAttribute(Qt::WA_StyledBackground);
  _busyLayer->setStyleSheet(u"#integratBusyLayer { background: rgba(255, 255, 255, 230); }"_s);
  auto* busyColumn = new QVBoxLayout(_busyLayer);
  busyColumn->addStretch(1);
  _spinner = new TurningPicture(_busyLayer);
  busyColumn->addWidget(_spinner, 0, Qt::AlignHCenter);
  auto* busyText = new QLabel(texts.connectionBeingEstablished(), _busyLayer);
  busyText->setAlignment(Qt::AlignCenter);
  busyColumn->addWidget(busyText, 0, Qt::AlignHCenter);
  PexaLink::Options cancel;
  cancel.title = texts.cancelConnect();
  cancel.onTap = [this] {
    if (_request.onCancel) _request.onCancel();
  };
  _cancelLink = new PexaLink(std::move(cancel), _busyLayer);
  busyColumn->addWidget(_cancelLink, 0, Qt::AlignHCenter);
  busyColumn->addStretch(1);
  _busyLayer->hide();

  _hintRow = new QWidget(this);
  auto* hintLine = new QHBoxLayout(_hintRow);
  hintLine->setContentsMargins(0, 0, 0, 0);
  hintLine->addStretch(1);
  auto* hintText = new QLabel(texts.submitLogsToResolveIssues(), _hintRow);
  hintText->setStyleSheet(u"color: #606673; font-size: 12px;"_s);
  hintLine->addWidget(hintText);
  PexaLink::Options upload;
  upload.title = texts.uploadLog();
  upload.fontSize = 12;
  upload.onTap = [this] { _uploadLog(); };
  _uploadLink = new PexaLink(std::move(upload), _hintRow);
  hintLine->addWidget(_uploadLink);
  hintLine->addStretch(1);
  _hintRow->hide();
  column->addWidget(_hintRow);

  _hintTimer = vn::toolkit::singleShot(kHintDelayMs, [this] { [[maybe_unused]] QCoro::Task<> q = _queryUploadApi(); });
}

IntegratLoginDialog::~IntegratLoginDialog() = default;

int IntegratLoginDialog::selectedTab() const { return _tabs->currentIndex(); }

void IntegratLoginDialog::_rebuildSteps() {
  PluginConnectWidgetAppAuth::Inputs auth;
  auth.creditStatus = _appAuthStatus;
  auth.hostName = dialogHostName(_request.host);
  auth.remoteId = dialogHostId(_request.host);
  auth.onBottomStatus = [](PluginBottomType) {};
  auth.onApply = [this](bool apply) { _submitAppAuth(apply); };
  auth.onCancel = [this] { _cancelAppAuth(); };
  _appAuth->setInputs(std::move(auth));

  PluginLoginWidget::Inputs login;
  login.host = _request.host;
  login.loginType = _loginType;
  if (!_pwdError.isEmpty()) login.errorMessage = _pwdError;
  login.canChangeLoginType = true;
  login.onChangeLoginType = [this] { _switchLoginType(); };
  login.onConnect = [this](const std::optional<QString>& name, const QString& password) {
    _submitLogin(name.value_or(QString()), password);
  };
  _login->setInputs(std::move(login));
}

void IntegratLoginDialog::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _busyLayer->setGeometry(_tabs->geometry());
}

void IntegratLoginDialog::_setBusy(bool busy) {
  if (_busy == busy) return;
  _busy = busy;
  _busyLayer->setGeometry(_tabs->geometry());
  _busyLayer->setVisible(busy);
  if (busy) {
    _busyLayer->raise();
    // One turn a second.
    _spinTimer = vn::toolkit::periodic(50, [this] {
      _spinAngle = _spinAngle >= 342 ? 0 : _spinAngle + 18;
      static_cast<TurningPicture*>(_spinner)->setAngle(_spinAngle);
    });
  } else {
    _spinTimer.reset();
  }
}

void IntegratLoginDialog::_switchLoginType() {
  _loginType = _loginType == HostLoginType::visitPwd ? HostLoginType::sysAccPwd : HostLoginType::visitPwd;
  _pwdError.clear();
  _rebuildSteps();
}

void IntegratLoginDialog::_submitLogin(const QString& name, const QString& password) {
  VnLogger::debug(u"[integrat_login_dialog] [_submitLogin] login type: "_s + loginTypeText(_loginType) + u", user: "_s +
                  name);
  [[maybe_unused]] QCoro::Task<> run = _runRequest(IntegratLoginResult{_loginType, name, password, false});
}

void IntegratLoginDialog::_submitAppAuth(bool isApply) {
  VnLogger::debug(u"[integrat_login_dialog] [_submitAppAuth] start app auth, isApply: "_s +
                  (isApply ? u"true"_s : u"false"_s));
  [[maybe_unused]] QCoro::Task<> run =
      _runRequest(IntegratLoginResult{HostLoginType::creditPwd, QString(), QString(), isApply});
}

void IntegratLoginDialog::_cancelAppAuth() {
  VnLogger::debug(u"[integrat_login_dialog] [_cancelAppAuth] cancel app auth"_s);
  if (_request.onCancel) _request.onCancel();
}

void IntegratLoginDialog::_closeByButton() {
  if (_closed) return;
  _closed = true;
  if (_request.onCancel) _request.onCancel();
  _services.clearRemainSeconds(dialogHostId(_request.host));
  _services.close(this, false);
}

QCoro::Task<> IntegratLoginDialog::_runRequest(IntegratLoginResult attempt) {
  if (_busy || _closed) co_return;
  if (!(attempt.loginType == HostLoginType::creditPwd && attempt.creditApply)) _setBusy(true);
  _pwdError.clear();
  QPointer<IntegratLoginDialog> self(this);
  std::optional<PluginExecuteResult> outcome;
  try {
    outcome = co_await _request.onRequest(attempt);
  } catch (const std::exception& error) {
    if (self) {
      VnLogger::debug(u"[integrat_login_dialog] [_runRequest] request error: "_s + QString::fromUtf8(error.what()));
      _setBusy(false);
      _rebuildSteps();
    }
    co_return;
  }
  if (!self || _closed) co_return;
  _setBusy(false);
  if (outcome->canceled) {
    _rebuildSteps();
    co_return;
  }
  if (IntegratPluginAuthGuard::isAuthDisplayError(*outcome)) {
    if (attempt.loginType == HostLoginType::creditPwd) {
      _appAuthStatus = CreditAppAuthManager::getCreditConnectErrorStatus(
          IntegratPluginAuthGuard::authErrorCode(*outcome).value_or(0));
      _services.clearRemainSeconds(dialogHostId(_request.host));
      _tabs->tapTab(kTabMobile);
    } else {
      _pwdError = IntegratPluginAuthGuard::errorText(attempt.loginType);
      _tabs->tapTab(kTabPassword);
    }
    _rebuildSteps();
    co_return;
  }
  if (_request.onSaveAuth) co_await _request.onSaveAuth(attempt);
  if (!self || _closed) co_return;
  _result = outcome;
  _closed = true;
  _services.close(this, true);
}

QCoro::Task<> IntegratLoginDialog::_queryUploadApi() {
  QPointer<IntegratLoginDialog> self(this);
  QString api;
  try {
    api = co_await _services.logUploadApi();
  } catch (const std::exception&) {
    co_return;
  }
  if (!self) co_return;
  _uploadApi = api;
  _rebuildHint();
}

void IntegratLoginDialog::_rebuildHint() { _hintRow->setVisible(!_services.isInternational() && !_uploadApi.isEmpty()); }

void IntegratLoginDialog::_uploadLog() {
  if (_logUploaded) return;
  _logUploaded = true;
  PexaLink::Options done;
  done.title = (parentWidget() != nullptr ? getLocalizations(this) : l10n()).transferredUpload();
  done.fontSize = 12;
  done.disabled = true;
  _uploadLink->setOptions(std::move(done));
  _services.uploadLogs();
}

QCoro::Task<std::optional<PluginExecuteResult>> IntegratLoginDialog::show(IntegratLoginDialogRequest request) {
  auto result = std::make_shared<std::optional<PluginExecuteResult>>();
  IntegratLoginDialogServices services;
  services.close = [result](QWidget* widget, bool withResult) {
    auto* self = qobject_cast<IntegratLoginDialog*>(widget);
    if (withResult && self != nullptr) *result = self->closedResult();
    PexaRouter::pop(widget, false, QVariant(withResult));
  };
  const QString title = dialogHostName(request.host);
  QPointer<IntegratLoginDialog> dialog = new IntegratLoginDialog(std::move(request), std::move(services));
  RouterDialog::ModalDialogOptions options;
  options.title = title;
  options.bodyWidget = dialog;
  options.width = 560;
  options.showCancelBtn = false;
  options.showSureBtn = false;
  options.barrierDismissible = false;
  options.closeCallback = [dialog](QWidget*) {
    if (dialog) dialog->_closeByButton();
  };
  const QWidget* root = Global::appContext();
  [[maybe_unused]] const QVariant closed = co_await RouterDialog::showModalDialog(root, std::move(options));
  std::optional<PluginExecuteResult> value = *result;
  co_return value;
}
