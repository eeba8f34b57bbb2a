#include "plugin_connect_widget.h"
#include "plugin_connect_widget_bottom.h"

#include <QtCore/QCborMap>
#include <QtGui/QResizeEvent>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

#include "app_sub_window_remote_manger.h"
#include "app_window_manager.h"
#include "app_window_remote_model.h"
#include "change_control_permission_store.h"
#include "l10n.h"
#include "app_localizations.h"
#include "plugin_engine_values.h"
#include "plugin_wire_names.h"
#include "camera_vm.h"
#include "pending.h"
#include "credit_app_auth_model.h"
#include "extension_express_on_vn_host.h"
#include "kit/kit_theme.h"
#include "shell_events.h"
#include "pexa_route.h"
#include "plugin_animated_background.h"
#include "plugin_connect_services.h"
#include "plugin_connect_small_panels.h"
#include "plugin_loading_widget.h"
#include "plugin_manager_helper.h"
#include "plugin_store_manager.h"
#include "rd_reconnect_manager.h"
#include "sub_window_store.h"
#include "time_source.h"
#include "vn_event_bus.h"
#include "vn_host.h"
#include "vn_logger.h"
#include "vn_plugin_connector.h"
#include "vn_plugin_mgr.h"
#include "window_payload.h"

using namespace Qt::Literals::StringLiterals;

// What the connector holds weakly: it forwards to the screen while the screen lives.
class PluginConnectWidget::Listener final : public IPluginMgrStateListener, public IPluginMgrCreditListener {
 public:
  explicit Listener(PluginConnectWidget* screen) : _screen(screen) {}
  void pluginMgrStateModify(PluginState state, const std::optional<PluginError>& error) override {
    if (_screen) _screen->pluginMgrStateModify(state, error);
  }
  void onCreditFirstApp() override {
    if (_screen) _screen->_sendCreditFirstApp();
  }

 private:
  QPointer<PluginConnectWidget> _screen;
};

namespace {

QString nullable(const std::optional<qint64>& value) { return value ? QString::number(*value) : u"null"_s; }

// A free coroutine: GCC 12 mishandles captures of coroutine lambdas.
QCoro::Task<> tellFastCodeHistory(QString fastCode, QString visitCode, qint64 pluginType) {
  try {
    QCoro::Task<bool> recording = PluginStoreManager::fastCodeCtrlHistory(fastCode, pluginType, visitCode);
    co_await std::move(recording);
  } catch (...) {
    VnLogger::warning(u"[plugin_connect_widget] [fastcodeCtrlHistory] failed: "_s +
                      windowErrorText(std::current_exception()));
  }
}

QCoro::Task<> tellMain(QString method, QCborMap payload) {
  try {
    QCoro::Task<QCborValue> sending = AppWindowManager::share().sendMessageToMain(method, payload);
    co_await std::move(sending);
  } catch (...) {
    VnLogger::warning(u"[plugin_connect_widget] ["_s + method + u"] failed: "_s +
                      windowErrorText(std::current_exception()));
  }
}

QCoro::Task<> resetRetry(QString fastCode) {
  try {
    QCoro::Task<> resetting = SubWindowStore::share().resetRetryCount(fastCode);
    co_await std::move(resetting);
  } catch (...) {
    VnLogger::warning(u"[plugin_connect_widget] [resetRetryCount] failed: "_s + windowErrorText(std::current_exception()));
  }
}

QCoro::Task<> incrementRetry(QString fastCode) {
  try {
    QCoro::Task<> counting = SubWindowStore::share().incrementRetryCount(fastCode);
    co_await std::move(counting);
  } catch (...) {
    VnLogger::warning(u"[plugin_connect_widget] [incrementRetryCount] failed: "_s +
                      windowErrorText(std::current_exception()));
  }
}

}  // namespace

PluginConnectWidget::PluginConnectWidget(Params params, QWidget* parent)
    : QWidget(parent), _params(std::move(params)) {
  setObjectName(u"pluginConnectWidget"_s);
  _startTime = vn::toolkit::nowMs();
  _listener = std::make_shared<Listener>(this);
  _stateListener = _listener;
  _creditListener = _listener;
  _background = new PluginAnimatedBackground(vn::kit::theme(this).bg2, QString(), this);
  // The window's back request never leaves the screen.
  QPointer<PluginConnectWidget> guarded(this);
  auto* backGuard = new PexaPopScope(nullptr, [guarded] { return guarded ? guarded->_onWillPop() : true; }, this);
  backGuard->setObjectName(u"pluginConnectBackGuard"_s);
  backGuard->hide();
  _content = new QWidget(this);
  _content->setObjectName(u"pluginConnectContent"_s);
  auto* column = new QVBoxLayout(_content);
  column->setContentsMargins(0, 0, 0, 0);
  initState();
}

PluginConnectWidget::~PluginConnectWidget() { dispose(); }

QString PluginConnectWidget::remoteId() const { return _host ? _host->remoteId() : QString(); }

bool PluginConnectWidget::isFastCodeConnect() const {
  if (_host) return _host->fcStateInfo.has_value();
  return !_fastCode.isEmpty();
}

PluginState PluginConnectWidget::_currentState() const {
  if (!_pluginType || remoteId().isEmpty()) return PluginState::init;
  return PluginConnectServices::instance().state(_pluginType, remoteId());
}

std::optional<PluginError> PluginConnectWidget::_currentError() const {
  if (!_pluginType || remoteId().isEmpty()) return std::nullopt;
  return PluginConnectServices::instance().error(_pluginType, remoteId());
}

void PluginConnectWidget::initState() {
  QPointer<PluginConnectWidget> self(this);
  if (!_params.isStandalone) {
    // Copies the registry entry before its first wait, so the host is known below.
    _configSubWindow(self);
    if (isFastCodeConnect()) _loadRetryCount(self);
    _checkAndInitKvmWakeUpSupport(_host);
  } else {
    // Only a session tab asks about a KVM's wake-up: the route and the USB helper take their host
    // from their arguments as the screen is first built, and ask nothing for it.
    _configFromRoute();
  }
  // The log upload endpoint is asked 5 s after the screen was created.
  _logApiTimer = vn::toolkit::singleShot(5000, [self] {
    if (self) _loadLogUploadApi(self);
  });
  QMetaObject::invokeMethod(this, [self] {
    if (self) self->_onFirstFrame();
  }, Qt::QueuedConnection);
  rebuild();
}

QCoro::Task<> PluginConnectWidget::_configSubWindow(QPointer<PluginConnectWidget> self) {
  PluginConnectWidget* screen = self.data();
  if (!screen->_params.keyCode) co_return;
  const QString keyCode = *screen->_params.keyCode;
  const std::shared_ptr<AppWindowRemoteModel> entry = PluginConnectServices::instance().registryEntry(keyCode);
  if (entry) {
    if (entry->extraData) {
      const QCborMap extra = *entry->extraData;
      if (extra.contains(u"pluginConnectSourceType"_s)) {
        screen->_pluginConnectSourceType = plugin_wire_names::sourceTypeOf(extra.value(u"pluginConnectSourceType"_s));
      }
      screen->_isChangeControlConnect = extra.value(u"isChangeControlConnect"_s).isTrue();
      const QString instanceId = extra.value(u"instanceId"_s).toString();
      if (!instanceId.isEmpty()) screen->_instanceId = instanceId;
      const QCborValue pwd = extra.value(u"changeControlPwd"_s);
      if (!pwd.isUndefined() && !pwd.isNull()) {
        screen->_changeControlPwd = pwd.isString() ? pwd.toString() : pwd.toVariant().toString();
      }
      if (extra.value(u"changeControlPermissionSetting"_s).isInteger()) {
        ChangeControlPermissionStore::share().changeControlPermissionSetting =
            int(extra.value(u"changeControlPermissionSetting"_s).toInteger());
      }
    }
    if (entry->host) {
      // A host known by its device ID keeps that as its fast-code state.
      const std::optional<QString> code =
          entry->host->hasFastcodeState() ? std::optional<QString>(entry->host->fastcode()) : std::nullopt;
      screen->_host = VNHost::toClassOfMap(code, entry->host->toJsonMap());
    }
    screen->_pluginType = entry->pluginType;
    const QString hostFastCode = screen->_host ? screen->_host->fastcode() : QString();
    const QString fastCode = !hostFastCode.isEmpty() ? hostFastCode : entry->fastCode.value_or(QString());
    if (!fastCode.isEmpty()) screen->_fastCode = fastCode;
    if (!entry->controlUserName.isEmpty()) screen->_sysName = entry->controlUserName;
    if (!entry->controlUserPwd.isEmpty()) screen->_sysPwd = entry->controlUserPwd;
    if (entry->visitCode && !entry->visitCode->isEmpty()) screen->_visitCode = entry->visitCode;
    screen->_seamlessPath = entry->seamlessPath;
    screen->_isFirstSeamless = entry->isFirstSeamless.value_or(false);
  }
  if (screen->_serverLine < 0) {
    QCoro::Task<> loading = _loadServerLineConfig(self);
    co_await std::move(loading);
    if (!self) co_return;
    QCoro::Task<> autoLogin = _autoLoginIfNeed(self);
    co_await std::move(autoLogin);
  }
}

QCoro::Task<> PluginConnectWidget::_loadRetryCount(QPointer<PluginConnectWidget> self) {
  const QString fastCode = self->_fastCode;
  qint64 count = 5;
  try {
    QCoro::Task<qint64> reading = SubWindowStore::share().getRetryCount(fastCode);
    count = co_await std::move(reading);
  } catch (...) {
    VnLogger::warning(u"[plugin_connect_widget] [initState] getRetryCount failed: "_s +
                      windowErrorText(std::current_exception()));
    co_return;
  }
  if (!self) co_return;
  self->_retryCount = int(count);
  self->rebuild();
}

QCoro::Task<> PluginConnectWidget::_checkAndInitKvmWakeUpSupport(std::shared_ptr<VNHost> host) {
  if (!host || host->remoteId().isEmpty() || !host->isOnline() || host->isShare()) co_return;
  if (ExtensionExpressOnVNHost::platform(*host) != SystemType::kvm) co_return;
  const QString remoteId = host->remoteId();
  bool supported = false;
  try {
    QCoro::Task<bool> asking = PluginConnectServices::instance().kvmSupportWakeUp(remoteId);
    supported = co_await std::move(asking);
  } catch (...) {
    // No answer is a KVM that cannot wake its computer.
    supported = false;
  }
  if (!supported) co_return;
  const QString none;
  try {
    QCoro::Task<bool> reading = PluginConnectServices::instance().kvmMacAddress(host, none, OperateMethod::kvmGet);
    co_await std::move(reading);
  } catch (...) {
    VnLogger::warning(u"[plugin_connect_widget] [_checkAndInitKvmWakeUpSupport] the MAC address read failed"_s);
  }
}

QCoro::Task<> PluginConnectWidget::_loadLogUploadApi(QPointer<PluginConnectWidget> self) {
  QString api;
  try {
    QCoro::Task<QString> reading = SubWindowStore::share().getLogUploadApi();
    api = co_await std::move(reading);
  } catch (...) {
    co_return;
  }
  if (!self) co_return;
  self->_logUploadApi = api;
  self->rebuild();
}

void PluginConnectWidget::_configFromRoute() {
  if (_host) return;
  QPointer<PluginConnectWidget> self(this);
  if (!_params.usbipLoginInfo) {
    // Without arguments the screen still shows its login view; a login then only logs that the
    // host is missing.
    if (_params.routeArguments) {
      const RouteArguments& arguments = *_params.routeArguments;
      _host = arguments.host;
      _pluginType = arguments.pluginType;
      _fastCode = arguments.fastCode;
      if (!arguments.visitCode.isEmpty()) _visitCode = arguments.visitCode;
    }
  } else {
    const QJsonObject values = _params.usbipLoginInfo->values;
    const QString fastCode = values.value(u"fastcode"_s).toString();
    // The helper's login record is the host record of its session.
    _host = VNHost::toClassOfMap(fastCode.isEmpty() ? std::nullopt : std::optional<QString>(fastCode),
                                 QCborValue(_params.usbipLoginInfo->toMap()));
    _fastCode = fastCode;
    _pluginType = PluginType::usbip;
  }
  _autoLoginIfNeed(self);
}

void PluginConnectWidget::_onFirstFrame() {
  if (_firstFrameDone) return;
  _firstFrameDone = true;
  // A desktop window has no system insets; the floating toolbar reads them all the same.
  PluginEngineValues::setSafeArea(0, 0);
  _networkChangeSubscriptionName = u"network-change-"_s + QString::number(quintptr(this), 16);
  QPointer<PluginConnectWidget> self(this);
  VNEventBus::registerSubscription<NetworkChangeEvent>(_networkChangeSubscriptionName,
                                                       [self](const NetworkChangeEvent& event) {
                                                         if (self) self->_handlerNetworkChange(event);
                                                       });
  _startWaitingAd();
}

void PluginConnectWidget::pluginMgrStateModify(PluginState state, const std::optional<PluginError>& error) {
  if (_disposed) return;
  // Builds asked for while the state is handled happen once, after it (as a marked-dirty screen
  // builds at the next frame): the failure view then shows the attempts left after this failure.
  if (_handlingState) {
    _handleStateChange(state, error);
    return;
  }
  _handlingState = true;
  _handleStateChange(state, error);
  _handlingState = false;
  if (_rebuildPending) {
    _rebuildPending = false;
    rebuild();
  }
}

void PluginConnectWidget::_handleStateChange(PluginState state, const std::optional<PluginError>& error) {
  Q_UNUSED(state)
  const PluginState current = _currentState();
  const QString id = remoteId();
  if (_params.keyCode && !PluginConnectServices::instance().isUsbIpHelperMode()) {
    Q_EMIT connectStatusChanged(current == PluginState::success);
  }
  if (current == PluginState::disconnect || current == PluginState::captureAuthDenied ||
      current == PluginState::captureStopped) {
    _trySendFileFlashTransferConnectStatusIfNeed(false);
  }
  if (current == PluginState::success) {
    if (_pendingServerLine) {
      _pendingServerLine.reset();
      PluginConnectServices::instance().toast(this, getLocalizations(this).remindBgpSpeedUpSucceed());
    }
    _trySendFileFlashTransferConnectStatusIfNeed(true);
    _connectedOnce = true;
    _wasReconnecting = false;
    if (_adSlot) _adSlot->deleteLater();
    _adVisible = false;
    const bool fastCode = isFastCodeConnect();
    if (_host) PluginConnectServices::instance().addRecent(fastCode, fastCode ? _fastCode : id);
    if (fastCode) {
      tellFastCodeHistory(_fastCode, _visitCode.value_or(QString()), qint64(_typeOrDesktop()));
    }
    rebuild();
    tellMain(u"clearFastcode"_s, {});
    const PluginType type = _typeOrDesktop();
    if (type == PluginType::desktop) PluginConnectServices::instance().setAuxiliaryChannelMode(id, _auxChannelSupported);
    static const QList<PluginType> reported = {PluginType::desktop, PluginType::desktopWatch, PluginType::camera,
                                               PluginType::file,    PluginType::ssh,          PluginType::cmd,
                                               PluginType::extendScreen, PluginType::rdp,   PluginType::portforward,
                                               PluginType::usbip,   PluginType::fastcodeProject};
    if (reported.contains(type)) {
      if (fastCode && !_noCheckCode) resetRetry(_fastCode);
      tellMain(u"sendPluginConnect"_s,
               QCborMap{{u"sid"_s, PluginConnectServices::instance().sessionId(type, id)},
                        {u"serialId"_s, fastCode ? _fastCode : id},
                        {u"pluginType"_s, qint64(type)},
                        {u"isFastCode"_s, fastCode}});
    }
    if ((type == PluginType::restart || type == PluginType::shutdown) && !_powerActionStarted) {
      _powerActionStarted = true;
      _handleRemotePowerAction(QPointer<PluginConnectWidget>(this), type, _host ? _host->isSilentOperation : false);
    }
    _saveInfo();
  } else {
    _handleConnectStatus(current, error);
  }
  if (current == PluginState::disconnect) {
    const std::optional<PluginError> now = _currentError();
    if (now && now->errCode() == 134340609) {
      if (!_wasReconnecting) {
        PluginStoreManager::clearLoginInfo(id);
        if (isFastCodeConnect()) {
          _retryCount -= 1;
          incrementRetry(_fastCode);
        }
      }
    }
  }
}

void PluginConnectWidget::_handleConnectStatus(PluginState state, const std::optional<PluginError>& error) {
  const std::optional<PluginError> shown = error ? error : _currentError();
  VnLogger::warning(u"[plugin_connect_widget] [_handleConnectStatus] plugin connection state updated, current state: "_s +
                    toString(state) + u", error code: "_s +
                    nullable(shown ? std::optional<qint64>(shown->errCode()) : std::nullopt) +
                    u", error message: "_s + (shown ? shown->errMsg() : u"null"_s) + u", plugin type: "_s +
                    (_pluginType ? toString(*_pluginType) : u"null"_s));
  const PluginType type = _typeOrDesktop();
  if ((state == PluginState::connecting || state == PluginState::reConnecting) &&
      (type == PluginType::desktop || type == PluginType::desktopWatch)) {
    PluginConnectServices::instance().prepareDesktop(!_seamlessPath.value_or(QString()).isEmpty(),
                                                     _params.isSplitScreen, type, remoteId());
  }
  if (state == PluginState::disconnect || state == PluginState::captureAuthDenied ||
      state == PluginState::captureStopped) {
    if (_connectedOnce) {
      PluginStoreManager::sendChannelControlClose(_fastCode, isFastCodeConnect(), type, remoteId());
    }
    _connectedOnce = false;
  }
  if (state == PluginState::reConnect || state == PluginState::reConnecting) _wasReconnecting = true;
  // A desktop whose reconnect was given up has ended: its view model went with the reconnect, so
  // the reconnect snapshot it kept is dropped here.
  if (_wasReconnecting && state == PluginState::disconnect &&
      (type == PluginType::desktop || type == PluginType::desktopWatch)) {
    const auto connector = VNPluginMgr::share()._getConnector(type, remoteId());
    if (!connector || !connector->getShouldReconnect()) {
      QCoro::Task<> dropping = RdReconnectManager::clearStoredSnapshot(connector ? connector->sid : QString());
    }
  }
  if (state == PluginState::reConnecting || state == PluginState::reConnectLoginFailed ||
      state == PluginState::waitFirstFrame) {
    _connectedOnce = false;
    // The loading view still follows its state without a rebuild of the screen.
    if (_loading) {
      PluginLoadingWidget::Inputs inputs = _loading->inputs();
      inputs.state = state;
      _loading->setInputs(std::move(inputs));
    }
    return;
  }
  rebuild();
}

void PluginConnectWidget::_trySendFileFlashTransferConnectStatusIfNeed(bool success) {
  if (_pluginType != PluginType::file || isFastCodeConnect()) return;
  if (!success) {
    tellMain(u"remoteFileConnectSuccess"_s, QCborMap{{u"remoteId"_s, remoteId()}, {u"succeed"_s, u"false"_s}});
    return;
  }
  if (_pluginConnectSourceType == PluginConnectSourceType::flashTransfer) {
    PluginConnectServices::instance().hideWindow();
    PluginConnectServices::instance().track(u"系统桌面"_s, u"闪传_远控校验"_s, u"校验成功"_s);
  }
}

void PluginConnectWidget::_disconnectPlugin(bool closeTab) {
  PluginConnectServices& services = PluginConnectServices::instance();
  services.cancelRequest(_typeOrDesktop(), remoteId());
  services.disconnect(_typeOrDesktop(), remoteId(), closeTab);
}

void PluginConnectWidget::_handleCancelConnect() {
  VnLogger::debug(u"[plugin_connect_widget] [_handleCancelConnect]"_s);
  PluginConnectServices& services = PluginConnectServices::instance();
  services.track(u"远控校验"_s, u"识别码远控发送请求"_s, u"取消连接"_s);
  const PluginState current = _currentState();
  if ((current == PluginState::success || current == PluginState::undefined) && _closeSession) {
    _closeSession();
    return;
  }
  _userCancelled = true;
  _disconnectPlugin();
  if (!services.isSubWindow()) {
    services.popRoute(this);
    return;
  }
  services.closeOwnTab(QCborMap{{u"remoteId"_s, remoteId()},
                                {u"pluginType"_s, _pluginType ? qint64(*_pluginType) : qint64(0)},
                                {u"instanceId"_s, _instanceId.value_or(QString())}});
}

void PluginConnectWidget::onContinueYes() {
  if (_creditParams) _creditParams->isCreditApply = false;
  _handleStartConnect(_sysName.value_or(QString()), _sysPwd.value_or(QString()), std::nullopt, false, true);
}

void PluginConnectWidget::onContinueNo() { _handleCancelConnect(); }

void PluginConnectWidget::_sendCreditFirstApp() {
  if (_loginType == HostLoginType::creditPwd && _creditParams &&
      _creditParams->creditStatus == PersonalCreditControlStatus::personalCreditControlFirst) {
    _creditParams->creditStatus = PersonalCreditControlStatus::personalCreditControlBefore;
    rebuild();
  }
}

void PluginConnectWidget::dispose() {
  if (_disposed) return;
  _disposed = true;
  _logApiTimer.reset();
  if (!_networkChangeSubscriptionName.isEmpty()) VNEventBus::unregisterSubscription(_networkChangeSubscriptionName);
  _pendingServerLine.reset();
  PluginConnectServices& services = PluginConnectServices::instance();
  const QString id = remoteId();
  const PluginType type = _typeOrDesktop();
  const PluginState stateAtEnd = _currentState();
  services.removeStateListener(_stateListener, type, id);
  services.removeCreditListener(_creditListener);
  if (_cameraVM) _cameraVM->dispose();
  _disconnectPlugin();
  services.keepAwake();
  if (_pluginType == PluginType::file) {
    tellMain(u"remoteFileConnectSuccess"_s, QCborMap{{u"remoteId"_s, id}, {u"succeed"_s, u"false"_s}});
    tellMain(u"closeFileFlashTransferWindow"_s, QCborMap{{u"remoteId"_s, id}});
    if (_pluginConnectSourceType == PluginConnectSourceType::flashTransfer && stateAtEnd == PluginState::init) {
      services.track(u"系统桌面"_s, u"闪传_远控校验"_s, u"关闭弹窗"_s);
    }
  }
  if (_wasReconnecting) {
    tellMain(u"pluginDisconnectTag"_s,
             QCborMap{{u"fastCode"_s, _host ? _host->fastcode() : QString()},
                      {u"remoteId"_s, id},
                      {u"isFastCode"_s, _host && _host->fcStateInfo.has_value()},
                      {u"pluginType"_s, qint64(type)}});
  }
  CreditAppAuthModel::_instance().clearRemainSeconds(id);
}

void PluginConnectWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  _layoutChildren();
}

void PluginConnectWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  _layoutChildren();
}

void PluginConnectWidget::_layoutChildren() {
  const QRect all = rect();
  if (_background) _background->setGeometry(all);
  const bool success = _view == View::featurePage;
  int bottomFree = (!success && _bottomType == PluginBottomType::none) ? 44 : 0;
  if (_bottomBar) {
    bottomFree = _bottomBar->height();
    _bottomBar->setGeometry(0, height() - bottomFree, width(), bottomFree);
    _bottomBar->raise();
  }
  if (_content) _content->setGeometry(all.adjusted(0, 0, 0, -bottomFree));
  if (_page) {
    _page->setGeometry(_content ? _content->rect() : all);
    _page->raise();
  }
  if (_uploadLogLink) {
    _uploadLogLink->adjustSize();
    _uploadLogLink->move((width() - _uploadLogLink->width()) / 2, height() - 24 - _uploadLogLink->height());
    _uploadLogLink->raise();
  }
  if (_adSlot) _adSlot->place();
}

QWidget* PluginConnectWidget::adCard() const { return _adSlot; }

PluginLoadingWidget* PluginConnectWidget::loadingView() const { return _loading; }

PluginAnimatedBackground* PluginConnectWidget::background() const { return _background; }

void PluginConnectWidget::_handlerNetworkChange(const NetworkChangeEvent& event) {
  if (_disposed || !_params.isStandalone) return;
  try {
    PluginConnectServices& services = PluginConnectServices::instance();
    if (event.toMobile && services.mobileNetworkRemind()) {
      services.toast(this, getLocalizations(this).notWifiControlTips());
    }
  } catch (const std::exception& error) {
    VnLogger::error(u"[plugin_connect_widget] [_handlerNetworkChange] exception occurred while handling network change "
                    u"event, error: "_s + QString::fromUtf8(error.what()));
  }
}

bool PluginConnectWidget::_onWillPop() {
  if (!_connectedOnce) _disconnectPlugin();
  PluginConnectServices::instance().keepAwake();
  return false;
}
