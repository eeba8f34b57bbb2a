// The request side of the connect screen: the login kind of a host, the automatic login with
// saved credentials, the connect requests, the remote-address check, server lines, the
// authorisation answer of the handshake, saving after a success and the retry of a failure.

#include "app_localizations.h"
#include "app_sub_window_remote_manger.h"
#include "app_window_manager.h"
#include "express_error.h"
#include "host_connect_records.h"
#include "l10n.h"
#include "p_http_error.h"
#include "plugin_connect_services.h"
#include "plugin_connect_widget.h"
#include "plugin_engine_values.h"
#include "plugin_store_manager.h"
#include "plugin_wire_names.h"
#include "string_extensions.h"
#include "sub_window_store.h"
#include "vn_host.h"
#include "vn_logger.h"
#include "vn_plugin_utils.h"
#include "vn_window_info.h"
#include "camera_vm.h"
#include "pending.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

namespace {

ExpressError remoteAddrError(const QString& message, int code) {
  return ExpressError::fromError(std::make_exception_ptr(PHttpError(-1, message, std::shared_ptr<BaseRequest>())),
                                 ExpressErrorType::remoteAddrFail, code);
}

QCoro::Task<QString> askText(QCoro::Task<QString> task) {
  try {
    const QString text = co_await std::move(task);
    co_return text;
  } catch (...) {
    VnLogger::warning(u"[plugin_connect_widget] [store] read failed: "_s + windowErrorText(std::current_exception()));
  }
  co_return QString();
}

QCoro::Task<> tellMainWindow(QString method, QCborMap payload) {
  try {
    QCoro::Task<QCborValue> sending = AppWindowManager::share().sendMessageToMain(method, payload);
    co_await std::move(sending);
  } catch (...) {
    VnLogger::warning(u"[plugin_connect_widget] ["_s + method + u"] failed: "_s +
                      windowErrorText(std::current_exception()));
  }
}

QCoro::Task<> saveServerLine(bool fastCode, QString fc, QString id, qint64 line) {
  try {
    QCoro::Task<QString> accountRead = SubWindowStore::share().getAccountName();
    const QString account = co_await std::move(accountRead);
    if (fastCode && !fc.isEmpty()) {
      QCoro::Task<bool> saving = PluginStoreManager::updateServerLineByFastCode(account, fc, line);
      co_await std::move(saving);
    } else if (!fastCode && !id.isEmpty()) {
      QCoro::Task<bool> saving = PluginStoreManager::updateServerLineByRemoteId(account, id, line);
      co_await std::move(saving);
    }
  } catch (...) {
    VnLogger::warning(u"[plugin_connect_widget] [_saveNewServerLineConfig] failed: "_s +
                      windowErrorText(std::current_exception()));
  }
}

}  // namespace

// The connector's hooks reach the screen only while it lives.
QCoro::Task<std::optional<ExpressError>> delegateRemoteAddrCall(QPointer<PluginConnectWidget> screen, RemoteAddrInfo info,
                                                                QString feature, std::shared_ptr<VNHost> host) {
  if (!screen) co_return std::nullopt;
  const std::optional<ExpressError> refused = screen->_delegateRemoteAddrHook(info, feature, host);
  co_return refused;
}

QCoro::Task<std::optional<qint64>> retryLineCall(QPointer<PluginConnectWidget> screen, ExpressError error,
                                                 qint64 failedLine) {
  if (!screen) co_return std::nullopt;
  const std::optional<qint64> fallback = screen->_retryLineHook(error, failedLine);
  co_return fallback;
}

QString PluginConnectWidget::_requestWireName() const {
  return plugin_wire_names::requestName(_pluginType, _seamlessPath.value_or(QString()), _pluginConnectSourceType);
}

void PluginConnectWidget::_prepareCreditSupport() {
  if (isFastCodeConnect() || !_host) return;
  if (!_creditParams) _creditParams = CreditConnectParams{};
  _creditParams->isCreditSupport = PluginConnectServices::instance().isSupportLoginType(*_host, HostLoginType::creditPwd);
}

bool PluginConnectWidget::_getLoginType() const {
  return !isFastCodeConnect() && _loginType == HostLoginType::unknown;
}

QCoro::Task<> PluginConnectWidget::_initConnectType(QPointer<PluginConnectWidget> self) {
  if (!self->_getLoginType()) {
    self->_loginTypeResolved = true;
    co_return;
  }
  if (self->_loginType == HostLoginType::unknown && !self->isFastCodeConnect()) {
    QCoro::Task<qint64> reading = PluginConnectServices::instance().visitType(self->_host);
    const qint64 type = co_await std::move(reading);
    if (!self) co_return;
    // A request started meanwhile already chose the kind.
    if (self->_loginType == HostLoginType::unknown) {
      if (type == 1) self->_loginType = HostLoginType::sysAccPwd;
      if (type == 2) self->_loginType = HostLoginType::visitPwd;
      if (type == 4) self->_loginType = HostLoginType::creditPwd;
    }
  }
  if (self->_loginType == HostLoginType::creditPwd) self->_authTabIndex = 0;
  if (self->_loginType == HostLoginType::visitPwd || self->_loginType == HostLoginType::sysAccPwd) {
    self->_authTabIndex = 1;
  }
  self->_loginTypeResolved = true;
  self->rebuild();
}

QCoro::Task<> PluginConnectWidget::_autoLoginIfNeed(QPointer<PluginConnectWidget> self) {
  if (self->_params.isSplitScreen) {
    self->_loginTypeResolved = true;
    self->rebuild();
    co_return;
  }
  self->_prepareCreditSupport();
  _initConnectType(self);
  if (!self) co_return;
  if (self->isFastCodeConnect()) {
    QString code = self->_visitCode.value_or(QString());
    if (code.isEmpty() && !self->_isChangeControlConnect) {
      QCoro::Task<QString> reading = askText(PluginStoreManager::getVisitCode(self->_fastCode));
      code = co_await std::move(reading);
      if (!self) co_return;
    }
    QCoro::Task<> starting = self->_handleStartConnect(QString(), code);
    co_await std::move(starting);
    co_return;
  }
  const QString remoteId = self->remoteId();
  if (remoteId.isEmpty()) co_return;
  QCoro::Task<QString> nameRead = askText(PluginStoreManager::getSysName(remoteId));
  const QString savedName = co_await std::move(nameRead);
  if (!self) co_return;
  QCoro::Task<QString> pwdRead = askText(PluginStoreManager::getSysPassword(remoteId));
  const QString savedPwd = co_await std::move(pwdRead);
  if (!self) co_return;
  QCoro::Task<QString> visitRead = askText(PluginStoreManager::getSysVisitPwd(remoteId));
  const QString savedVisitPwd = co_await std::move(visitRead);
  if (!self) co_return;
  if (!self->_creditParams) self->_creditParams = CreditConnectParams{};
  self->_creditParams->isCreditApply = false;
  const bool helper = self->_params.usbipLoginInfo.has_value();
  if (helper) {
    self->_creditParams->creditPwd = self->_params.usbipLoginInfo->values.value(u"credit_pwd"_s).toString();
  } else {
    QCoro::Task<QString> creditRead = askText(PluginStoreManager::getCreditPwd(remoteId));
    const QString creditPwd = co_await std::move(creditRead);
    if (!self) co_return;
    self->_creditParams->creditPwd = creditPwd;
  }
  QString clientId;
  QString secret;
  if (helper) {
    clientId = self->_params.usbipLoginInfo->values.value(u"local_client_id"_s).toString();
    secret = self->_params.usbipLoginInfo->values.value(u"credit_signature_secret"_s).toString();
  } else {
    QCoro::Task<QString> idRead = askText(SubWindowStore::share().getClientId());
    clientId = co_await std::move(idRead);
    if (!self) co_return;
    QCoro::Task<QString> secretRead = askText(SubWindowStore::share().getSecret());
    secret = co_await std::move(secretRead);
    if (!self) co_return;
  }
  self->_creditParams->creditSignature =
      !clientId.isEmpty() && !secret.isEmpty() ? HashString::pexaMd5(clientId + secret).toLower() : QString();

  QCoro::Task<qint64> typeRead = PluginConnectServices::instance().visitType(self->_host);
  const qint64 visitType = co_await std::move(typeRead);
  if (!self) co_return;
  bool canAuto = false;
  try {
    QCoro::Task<bool> autoRead = PluginConnectServices::instance().canAutoLogin(self->_host);
    canAuto = co_await std::move(autoRead);
  } catch (...) {
    VnLogger::warning(u"[plugin_connect_widget] [_autoLoginIfNeed] canAutoLogin failed: "_s +
                      windowErrorText(std::current_exception()));
  }
  if (!self) co_return;
  if (canAuto) {
    if (visitType == 1) {
      self->_authTabIndex = 1;
      self->_handleStartConnect(savedName, savedPwd);
    } else if (visitType == 2) {
      self->_authTabIndex = 1;
      self->_handleStartConnect(QString(), savedVisitPwd);
    } else if (visitType == 4) {
      self->_authTabIndex = 0;
      self->_handleStartConnect(QString(), self->_creditParams->creditPwd.value_or(QString()), std::nullopt, true);
    }
    if (self) self->_setPluginVirtualState(remoteId, PluginState::init);
    co_return;
  }
  if (self->_pendingServerLine) {
    const QString sysName = self->_sysName.value_or(QString());
    const QString sysPwd = self->_sysPwd.value_or(QString());
    const QString visitPwd = self->_visitPwd.value_or(QString());
    const QString creditPwd = self->_creditParams->creditPwd.value_or(QString());
    if (visitType == 1 && !sysName.isEmpty() && !sysPwd.isEmpty()) {
      self->_authTabIndex = 1;
      self->_handleStartConnect(sysName, sysPwd);
      co_return;
    }
    if (visitType == 2 && !visitPwd.isEmpty()) {
      self->_authTabIndex = 1;
      self->_handleStartConnect(QString(), visitPwd);
      co_return;
    }
    if (visitType == 4 && !creditPwd.isEmpty()) {
      self->_authTabIndex = 0;
      self->_handleStartConnect(QString(), creditPwd, std::nullopt, true);
      co_return;
    }
  }
  self->_loginWaitingInputVisitPassword(visitType, remoteId);
}

void PluginConnectWidget::_loginWaitingInputVisitPassword(qint64 visitType, const QString& remoteId) {
  if (visitType == 1) _loginType = HostLoginType::sysAccPwd;
  if (visitType == 2) _loginType = HostLoginType::visitPwd;
  if (visitType == 4) _loginType = HostLoginType::creditPwd;
  if (_loginType == HostLoginType::creditPwd) _authTabIndex = 0;
  if (_loginType == HostLoginType::visitPwd || _loginType == HostLoginType::sysAccPwd) _authTabIndex = 1;
  _setPluginVirtualState(remoteId, PluginState::waitingInputVisitPassword);
  rebuild();
}

void PluginConnectWidget::_setPluginVirtualState(const QString& remoteId, PluginState state) {
  if (!remoteId.isEmpty()) PluginConnectServices::instance().setVirtualState(_typeOrDesktop(), remoteId, state);
}

QCoro::Task<> PluginConnectWidget::_handleStartConnect(QString name, QString password,
                                                        std::optional<QString> captchaVerifyParam, bool isCreditPwd,
                                                        bool isSecondLogin, std::optional<QString> sceneId) {
  QCoro::Task<> request = _startRequest(QPointer<PluginConnectWidget>(this), std::move(name), std::move(password),
                                        std::move(captchaVerifyParam), isCreditPwd, isSecondLogin, std::move(sceneId));
  co_await std::move(request);
}

QCoro::Task<> PluginConnectWidget::_startRequest(QPointer<PluginConnectWidget> self, QString name, QString password,
                                                  std::optional<QString> captchaVerifyParam, bool isCreditPwd,
                                                  bool isSecondLogin, std::optional<QString> sceneId) {
  PluginConnectServices& services = PluginConnectServices::instance();
  self->_connectEnabled = false;
  self->_sysName = name;
  if (self->_creditParams) self->_creditParams->isCreditConnect = isCreditPwd;
  if (self->_serverLine < 0) {
    QCoro::Task<> loading = _loadServerLineConfig(self);
    co_await std::move(loading);
    if (!self) co_return;
  }
  const qint64 line = self->_pendingServerLine.value_or(self->_serverLine);
  const bool fastCode = self->isFastCodeConnect();
  if (fastCode) {
    if (!password.isEmpty()) {
      self->_visitCode = password;
      self->_noCheckCode = false;
      self->_loginType = HostLoginType::unknown;
    } else {
      self->_noCheckCode = true;
    }
    services.track(u"远控校验"_s, u"识别码远控发送请求"_s, QString());
  } else {
    if (!name.isEmpty() && !password.isEmpty()) {
      self->_sysName = name;
      self->_sysPwd = password;
      self->_loginType = HostLoginType::sysAccPwd;
    } else if (name.isEmpty()) {
      if (isCreditPwd) {
        if (self->_creditParams) self->_creditParams->creditPwd = password;
        self->_loginType = HostLoginType::creditPwd;
      } else if (!password.isEmpty()) {
        self->_visitPwd = password;
        self->_loginType = HostLoginType::visitPwd;
      }
    }
    if (self->_authTabIndex == 0) {
      services.track(u"远控校验"_s, u"免密远控"_s, u"免密远控"_s);
    } else {
      services.track(u"远控校验"_s, u"再次发送"_s,
                     self->_loginType == HostLoginType::visitPwd ? u"发送访问密码"_s : u"发送系统账户密码"_s);
    }
  }
  if (!self->_params.isStandalone && self->_params.keyCode) {
    AppSubWindowRemoteManger::updateKeyCodeNamePwd(*self->_params.keyCode, self->_sysName.value_or(QString()),
                                                   self->_sysPwd.value_or(QString()));
  }
  self->_connectStarted = true;
  self->_isFastCodeRequest = fastCode;
  if (fastCode && !self->_host) self->_host = VNHost::fromRecentFastCodeJson(self->_fastCode, QCborMap());
  const QString remoteId = self->remoteId();
  const PluginType type = self->_typeOrDesktop();
  services.addStateListener(self->_stateListener, type, remoteId);
  const QString wireName = self->_requestWireName();
  const QString eventId = plugin_wire_names::firstLogEventId(remoteId, wireName);

  PluginConnectOptions options;
  options.firstLogEventId = eventId;
  options.serverLine = line;
  options.captchaVerifyParam = captchaVerifyParam;
  options.sceneId = sceneId;
  QPointer<PluginConnectWidget> weak = self;
  options.delegate = [weak](RemoteAddrInfo info, QString feature, std::shared_ptr<VNHost> host) {
    return delegateRemoteAddrCall(weak, std::move(info), std::move(feature), std::move(host));
  };
  options.onExpressLoginFailedRetryLine = [weak](ExpressError error, qint64 failedLine) {
    return retryLineCall(weak, std::move(error), failedLine);
  };
  if (fastCode) {
    self->_noCheckCode = password.isEmpty() || self->_needVerifyCode;
    PluginEngineValues::setFastCodeWithoutCode(self->_noCheckCode);
    options.sysPwd = password;
    options.isFastCode = true;
    options.isChangeControlConnect = self->_isChangeControlConnect;
    options.changeControlPwd = self->_changeControlPwd;
    int result = -1;
    try {
      QCoro::Task<int> connecting = services.connect(self->_host, type, std::move(options));
      result = co_await std::move(connecting);
    } catch (...) {
      // The connector's state and error drive the view.
    }
    services.firstLogStartRemote(eventId, wireName, result);
    if (self) self->_connectEnabled = true;
    co_return;
  }
  if (!self->_host) {
    VnLogger::error(
        u"[plugin_connect_widget] [_handleStartConnect] failed to connect plugin, host information is null"_s);
    self->_connectEnabled = true;
    co_return;
  }
  options.sysName = name;
  options.sysPwd = password;
  options.isCreditPwd = isCreditPwd;
  if (isCreditPwd) options.creditParams = self->_creditParams;
  options.isSecondLogin = isSecondLogin;
  int result = -1;
  try {
    QCoro::Task<int> connecting = services.connect(self->_host, type, std::move(options));
    result = co_await std::move(connecting);
  } catch (const std::exception& error) {
    VnLogger::error(u"[plugin_connect_widget] [_handleStartConnect] error occurred during plugin connection, error: "_s +
                    QString::fromUtf8(error.what()));
  }
  if (!self) co_return;
  if (type == PluginType::camera) {
    if (self->_cameraVM) self->_cameraVM->dispose();
    self->_cameraVM = services.createCameraVM(self->remoteId());
  }
  services.firstLogStartRemote(eventId, wireName, result);
  if (isCreditPwd) self->_dealWithCreditWithExpress();
  if (result == 0) self->_bottomType = PluginBottomType::none;
  self->_connectEnabled = true;
}

void PluginConnectWidget::_dealWithCreditWithExpress() {
  if (!_host || !_host->expressInfo || !_host->expressInfo->creditInfo) {
    VnLogger::info(u"[plugin_connect_widget] [_dealwithCreditWithExpress] [credit] failed, host credit information is null"_s);
    return;
  }
  const CreditExpressInfo& credit = *_host->expressInfo->creditInfo;
  if (!credit.creditKey.isEmpty() && _creditParams) _creditParams->applySuccessfulCredit(credit.creditKey);
  if (!credit.creditPublicKey.isEmpty()) PluginStoreManager::setCreditPwd(credit.creditPublicKey);
  if (!(_creditParams && _creditParams->isCreditApply) && credit.creditApplySuccess) {
    VnLogger::info(u"[plugin_connect_widget] [_dealwithCreditWithExpress] [credit] show first credit apply window"_s);
  }
}

std::optional<ExpressError> PluginConnectWidget::_delegateRemoteAddr(const std::optional<RemoteAddrInfo>& info,
                                                                     const QString& wireName,
                                                                     const std::shared_ptr<VNHost>& host) {
  if (host && host->expressInfo && host->expressInfo->isProjection) {
    PluginConnectServices::instance().setWindowTitle(getLocalizations(this).mobileScreen() + u" "_s + host->fastcode());
  }
  _auxChannelSupported = info && info->remote && info->remote->supportAuxchannel();
  const qint64 statusCode = info && info->remote ? info->remote->statusCode : 0;
  const int refusesRequests = VnPluginUtils::isSupportFastCodeRequest(info);
  const QString flashPath =
      host && host->expressInfo ? host->expressInfo->fileFlashPath.value_or(QString()) : QString();
  tellMainWindow(u"syncFileFlashTransferPath"_s,
                 QCborMap{{u"remoteId"_s, remoteId()}, {u"flashTransferPath"_s, flashPath}});
  if (!VnPluginUtils::isSupportPlugin(info, wireName)) return remoteAddrError(u"unSupportPlugin"_s, -10001);
  if (_isFastCodeRequest && _noCheckCode && refusesRequests == 1) {
    return remoteAddrError(u"unSupportMobileRequest"_s, -10003);
  }
  if (_isFastCodeRequest) {
    if (VnPluginUtils::isMobile(info)) {
      if (VnPluginUtils::isIOS(info)) {
        _needVerifyCode = true;
        rebuild();
      }
    } else {
      _needVerifyCode = VnPluginUtils::isNeedPassword(statusCode);
      if (_needVerifyCode) rebuild();
    }
  }
  if (info && info->serverLine != _serverLine) {
    _serverLine = info->serverLine;
    _saveNewServerLineConfig(_serverLine);
  }
  return std::nullopt;
}

QCoro::Task<> PluginConnectWidget::_loadServerLineConfig(QPointer<PluginConnectWidget> self) {
  qint64 line = 0;
  try {
    QCoro::Task<QString> accountRead = SubWindowStore::share().getAccountName();
    const QString account = co_await std::move(accountRead);
    if (!self) co_return;
    if (self->isFastCodeConnect()) {
      QCoro::Task<qint64> reading = PluginStoreManager::currentServerLineByFastCode(account, self->_fastCode);
      line = co_await std::move(reading);
    } else {
      QCoro::Task<qint64> reading = PluginStoreManager::currentServerLineByRemoteId(account, self->remoteId());
      line = co_await std::move(reading);
    }
  } catch (...) {
    VnLogger::warning(u"[plugin_connect_widget] [_loadServerLineConfig] failed: "_s +
                      windowErrorText(std::current_exception()));
  }
  if (!self) co_return;
  self->_serverLine = line;
}

void PluginConnectWidget::_saveNewServerLineConfig(qint64 line) {
  const bool fastCode = isFastCodeConnect();
  const QString fc = _fastCode;
  saveServerLine(fastCode, fc, remoteId(), line);
}

void PluginConnectWidget::onSwitchServerLine(qint64 line) {
  VnLogger::info(u"[plugin_connect_widget] [onSwitchServerLine] start switch server line,new server line:"_s +
                 QString::number(line) + u",current:"_s + QString::number(_serverLine));
  if (line == _serverLine) return;
  _pendingServerLine = line;
  PluginConnectServices& services = PluginConnectServices::instance();
  services.disconnect(_typeOrDesktop(), remoteId(), false);
  const AppLocalizations& texts = getLocalizations(this);
  services.toast(this, line != 0 ? texts.rdMenuSwitchingToGlobalRouteN(line) : texts.rdMenuSwitchingToDefaultRoute());
  _autoLoginIfNeed(QPointer<PluginConnectWidget>(this));
  if (_params.enableHookKeybord) _params.enableHookKeybord(false);
}

std::optional<qint64> PluginConnectWidget::_onExpressLoginFailedRetryLine(const ExpressError& error, qint64 line) {
  if (line < 1 || error.errCode() != 134340614) return std::nullopt;
  const AppLocalizations& texts = getLocalizations(this);
  qint64 fallback = 0;
  if (!_pendingServerLine || line == _serverLine) {
    PluginConnectServices::instance().toast(this, texts.rdMenuConnectionAbnormalSwitchDefault());
    fallback = 0;
  } else {
    PluginConnectServices::instance().toast(this, texts.rdMenuSwitchFailedAutoRevertOriginalRoute());
    fallback = _serverLine < 0 ? 0 : _serverLine;
  }
  VnLogger::info(u"[plugin_connect_widget] [_onExpressLoginFailedRetryLine] failed line: "_s + QString::number(line) +
                 u", pending line: "_s + (_pendingServerLine ? QString::number(*_pendingServerLine) : u"null"_s) +
                 u", current line: "_s + QString::number(_serverLine) + u", fallback line: "_s +
                 QString::number(fallback));
  return fallback;
}

void PluginConnectWidget::_saveInfo() {
  const QString id = remoteId();
  if (!isFastCodeConnect()) {
    PluginStoreManager::updateHostInfo(id);
    qint64 visitType = 0;
    if (_loginType == HostLoginType::sysAccPwd && !_sysName.value_or(QString()).isEmpty() &&
        !_sysPwd.value_or(QString()).isEmpty()) {
      PluginStoreManager::setNameAndPwd(id, *_sysName, *_sysPwd);
      visitType = 1;
    } else if (_loginType == HostLoginType::visitPwd && !_visitPwd.value_or(QString()).isEmpty()) {
      PluginStoreManager::setVisitPwd(id, *_visitPwd);
      visitType = 2;
    } else if (_loginType == HostLoginType::creditPwd) {
      visitType = 4;
    } else {
      return;
    }
    PluginStoreManager::setVisitType(id, visitType);
    return;
  }
  if (!_isChangeControlConnect && !_visitCode.value_or(QString()).isEmpty() && _loginType == HostLoginType::unknown) {
    PluginStoreManager::setVisitCode(_fastCode, *_visitCode);
  }
}

void PluginConnectWidget::_onReconnect(const QString& code, bool needVerify, std::optional<QString> captchaVerifyParam,
                                       std::optional<QString> sceneId) {
  const bool fastCode = isFastCodeConnect();
  if (!fastCode && code.isEmpty()) {
    if (_creditParams) _creditParams->isCreditApply = false;
    QString password = _sysPwd.value_or(QString());
    if (password.isEmpty() && (_pluginType == PluginType::restart || _pluginType == PluginType::shutdown)) {
      password = _visitPwd.value_or(QString());
    }
    _handleStartConnect(_sysName.value_or(QString()), password, captchaVerifyParam, false, false, sceneId);
    return;
  }
  QString useCode = code;
  if (code.isEmpty()) {
    if (_needVerifyCode) {
      useCode = _visitCode.value_or(QString());
    } else if (fastCode && !_visitCode.value_or(QString()).isEmpty() &&
               (!captchaVerifyParam.value_or(QString()).isEmpty() || !sceneId.value_or(QString()).isEmpty())) {
      useCode = *_visitCode;
    } else {
      _needVerifyCode = needVerify;
    }
  } else {
    _needVerifyCode = needVerify;
  }
  // Split-screen windows of this session read the code from here.
  VNWindowInfo::share().visitCode = useCode;
  _handleStartConnect(_sysName.value_or(QString()), useCode, captchaVerifyParam, false, false, sceneId);
}

std::optional<ExpressError> PluginConnectWidget::_delegateRemoteAddrHook(const RemoteAddrInfo& info,
                                                                         const QString& wireName,
                                                                         const std::shared_ptr<VNHost>& host) {
  return _delegateRemoteAddr(info, wireName, host);
}

std::optional<qint64> PluginConnectWidget::_retryLineHook(const ExpressError& error, qint64 line) {
  return _onExpressLoginFailedRetryLine(error, line);
}
