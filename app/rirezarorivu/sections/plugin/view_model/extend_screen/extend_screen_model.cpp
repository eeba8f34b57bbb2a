#include "extend_screen_model.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMetaType>

#include <exception>

#include "app_localizations.h"
#include "extend_screen_mgr.h"
#include "install_settings.h"
#include "l10n.h"
#include "pexa_safe_convert.h"
#include "toast/pexa_toast.h"
#include "qrcode_utils.h"
#include "rpc_client_msg_id_type.h"
#include "rpcclient_events.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_client_utils.h"
#include "vn_core_link_base_interface.h"
#include "vn_extend_screen_manager.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"
#include "vn_rpcclient_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kExtendScreenPluginType = 13;

const AppLocalizations& textsFor(QWidget* context) {
  return context != nullptr ? getLocalizations(context) : l10n();
}

}  // namespace

struct ExtendScreenModelFactory {
  static std::shared_ptr<ExtendScreenModel> make() {
    return std::shared_ptr<ExtendScreenModel>(new ExtendScreenModel());
  }
};

std::shared_ptr<ExtendScreenModel> ExtendScreenModel::shared() {
  static const std::shared_ptr<ExtendScreenModel> model = ExtendScreenModelFactory::make();
  return model;
}

ExtendScreenModel& ExtendScreenModel::share() { return *shared(); }

void ExtendScreenModel::init() {
  if (_listening) return;
  _listening = true;
  vNAddListener(shared_from_this());
}

void ExtendScreenModel::unInit() {
  _requestId += 1;
  cancelLoadingTimer();
  _closeTimer.reset();
  _cancelExtendScreenQrCodeGenerateTimer();
  _invalidateOldOtpSeed();
  _supportLocalKnown = false;
  _supportLocal = false;
  _isInFlow = false;
  _isStopping = false;
  _isClosingLast = false;
  _isPluginShowing = false;
  _currentHost.reset();
  _listening = false;
  vnRemoveListener(this);
}

void ExtendScreenModel::callbackVNRPCMsgNotify(int id, const QVariantList& message,
                                               const vn::core_link::VNMsgHeaderView& header) {
  Q_UNUSED(header);
  if (id != static_cast<int>(RpcClientMsgIDType::wmPluginStart) &&
      id != static_cast<int>(RpcClientMsgIDType::wmPluginStop)) {
    return;
  }
  extendScreenChanged(id, QVariant(message));
}

void ExtendScreenModel::extendScreenChanged(int type, const QVariant& message) {
  if (message.typeId() != QMetaType::QVariantList) {
    const char* name = message.typeName();
    VnLogger::error(u"[extend_screen_model] [extendScreenChanged] invalid rpc message type: "_s +
                    QString::fromLatin1(name != nullptr ? name : "null"));
    return;
  }
  const QVariantList list = message.toList();
  if (list.size() <= 2) {
    VnLogger::error(u"[extend_screen_model] [extendScreenChanged] invalid rpc message length: "_s +
                    QString::number(list.size()));
    return;
  }
  if (pexaSafeInt(list.at(2)) != kExtendScreenPluginType) return;
  setExtendScreenShowPlugin(pexaSafeInt(list.at(1)), type);
}

void ExtendScreenModel::setExtendScreenShowPlugin(qint64 index, int type) {
  const bool start = type == static_cast<int>(RpcClientMsgIDType::wmPluginStart);
  _isPluginShowing = start;
  VNExtendScreenManager& manager = VNExtendScreenManager::share();
  if (start) {
    _enterExtendScreenFlow(nullptr, false);
    VnLogger::info(u"[extend_screen_model] [extendScreenChanged] extend screen plugin started successfully, plugin index: "_s +
                   QString::number(index));
    const qint64 clientIndex =
        _services.rpcClientIndex ? _services.rpcClientIndex() : VNRpcclientMgr::share().clientIdx();
    manager.setExtendScreenStop(clientIndex, index);
    cancelLoadingTimer();
  } else if (manager.index().has_value() && *manager.index() == index) {
    VnLogger::info(u"[extend_screen_model] [extendScreenChanged] extend screen plugin stopped, plugin index: "_s +
                   QString::number(index));
    manager.setExtendScreenStop(-1, -1);
    _isClosingLast = true;
    _isStopping = false;
    cancelCloseTimer();
    const quint64 serial = ++_timerSerial;
    std::weak_ptr<ExtendScreenModel> weak = weak_from_this();
    _closeTimer = vn::toolkit::singleShot(kCloseMs, [weak, serial] {
      const auto self = weak.lock();
      if (!self || serial != self->_timerSerial) return;
      self->_isClosingLast = false;
      self->callSetStateForExtendScreen();
    });
  }
  if (_currentHost) _currentHost->extendScreenStarting = false;
  _setHostNow(_isPluginShowing);
  if (!start) {
    _currentHost.reset();
    _exitExtendScreenFlow(std::nullopt, false);
  }
  callSetStateForExtendScreen();
}

void ExtendScreenModel::setStateForExtendScreen(ExtendScreenStateType type, StateCallback callback) {
  if (!callback) {
    clearSetStateForExtendScreen(type);
    return;
  }
  for (auto& entry : _stateCallbacks) {
    if (entry.first == type) {
      entry.second = std::move(callback);
      return;
    }
  }
  _stateCallbacks.append({type, std::move(callback)});
}

void ExtendScreenModel::clearSetStateForExtendScreen(ExtendScreenStateType type) {
  _stateCallbacks.removeIf([type](const auto& entry) { return entry.first == type; });
}

bool ExtendScreenModel::hasStateCallback(ExtendScreenStateType type) const {
  for (const auto& entry : _stateCallbacks) {
    if (entry.first == type) return true;
  }
  return false;
}

void ExtendScreenModel::callSetStateForExtendScreen(Action action) {
  // A callback may register or remove screens while it rebuilds: call a snapshot.
  const auto callbacks = _stateCallbacks;
  for (const auto& entry : callbacks) {
    if (entry.second) entry.second(action);
  }
}

bool ExtendScreenModel::supportLocalEScreen() {
  if (_supportLocalKnown) return _supportLocal;
  const bool connected = _services.linkConnected ? _services.linkConnected() : getConnectStatus();
  if (!connected) return false;
  const int answer =
      _services.isSupportExtendscreen ? _services.isSupportExtendscreen() : VNRpcclientMgr::share().isSupportExtendscreen();
  _supportLocal = answer == 1;
  _supportLocalKnown = true;
  return _supportLocal;
}

QString ExtendScreenModel::getExtendScreenTips(const VNHost& host) {
  const AppLocalizations& texts = l10n();
  if (!supportLocalEScreen()) return texts.extendedScreenLocalWarnning();
  if (!host.isSupportExtendScreen()) return texts.extendedScreenTips();
  if (!host.isOnline()) return texts.extendedScreenOffline();
  if (_currentHost && _currentHost->remoteId() != host.remoteId()) return texts.extendedScreenIsConnecting();
  if (_isPluginShowing) return texts.extendedScreenIsConnecting();
  if (_isClosingLast) return texts.extendedScreenCloseLastConnect();
  return {};
}

bool ExtendScreenModel::isExtendScreenNow() const {
  if (_currentHost && _currentHost->extendScreenNow) return true;
  return _isPluginShowing;
}

bool ExtendScreenModel::isExtendScreenNowByRemoteId(const VNHost& host) const {
  if (_currentHost && _currentHost->remoteId() == host.remoteId()) return _currentHost->extendScreenNow;
  return host.extendScreenNow;
}

bool ExtendScreenModel::isExtendScreenFlowByRemoteId(const VNHost& host) const {
  if (!_isInFlow) return false;
  if (!_currentHost) return host.extendScreenStarting;
  return _currentHost->remoteId() == host.remoteId();
}

QString ExtendScreenModel::getExtendScreenHostName() const {
  return _currentHost && _currentHost->pcName.has_value() ? *_currentHost->pcName : QString();
}

void ExtendScreenModel::openResolutionWnd() {
  try {
    if (_services.openResolutionWnd) {
      _services.openResolutionWnd();
    } else {
      VNCoreLinkBaseInterface().open_windows_resolution_wnd();
    }
  } catch (const std::exception& error) {
    VnLogger::error(u"[extend_screen_model] [openResolutionWnd] failed: "_s + QString::fromUtf8(error.what()));
  }
}

bool ExtendScreenModel::prepareExtendScreen(QWidget* context, std::shared_ptr<VNHost> host) {
  if (!host) return false;
  if (_currentHost) {
    cancelLoadingTimer();
    _currentHost->extendScreenStarting = false;
    _currentHost->extendScreenNow = false;
    extendScreenStop();
  } else {
    _isPluginShowing = false;
  }
  if (!host->clientIdText().isEmpty()) {
    callSetStateForExtendScreen([host] { host->extendScreenStarting = true; });
    _addExtendScreenLoadingTimer(context, host, kLoadingSeconds);
    return true;
  }
  _toast(context, textsFor(context).extendedScreenErrorParam());
  VnLogger::error(
      u"[extend_screen_model] [prepareExtendScreen] failed to start extend screen, current host client id is empty"_s);
  return false;
}

QCoro::Task<> ExtendScreenModel::checkExtendScreenForApi(QWidget* context, std::shared_ptr<VNHost> host,
                                                         QString selfFastCode) {
  const std::shared_ptr<ExtendScreenModel> self = shared_from_this();
  const QPointer<QWidget> guard(context);
  const int id = _enterExtendScreenFlow(host);
  try {
    QString clientId = host->clientIdText();
    auto asking = _services.checkExtendScreenForApi
                      ? _services.checkExtendScreenForApi(clientId, selfFastCode)
                      : VNExtendScreenManager::share().checkExtendScreenForApi(clientId, selfFastCode);
    const std::optional<ExtendScreenApiInfo> result = co_await std::move(asking);
    if (id != _requestId) co_return;
    if (guard.isNull() && context != nullptr) {
      _finishExtendScreenRequest(host, id);
      co_return;
    }
    if (!result.has_value() || result->errorCode != 0) {
      const AppLocalizations& texts = textsFor(guard.data());
      const QString message = result.has_value() && result->errorCode == ExtendScreenApiInfo::classicVersionErrorCode
                                  ? texts.extendedScreenOtherNotUikit()
                                  : texts.extendedScreenError();
      _finishExtendScreenRequest(host, id, guard, message, true);
      co_return;
    }
    _currentHost = host;
    const qint64 seconds = result->seedTtl.value_or(0);
    VnLogger::info(u"[extend_screen_model] [checkExtendScreenForApi] extend screen api check successful, setting loading timeout to "_s +
                   QString::number(seconds) + u"s"_s);
    _addExtendScreenLoadingTimer(guard, host, seconds, id);
    _invalidateOldOtpSeed();
    setServerOptParams(result->lastTime.value_or(0), result->nowTime.value_or(0), result->seed.value_or(QString()),
                       static_cast<qint32>(seconds));
  } catch (const std::exception& error) {
    if (id == _requestId) {
      VnLogger::error(u"[extend_screen_model] [checkExtendScreenForApi] extend screen api check failed with exception: "_s +
                      QString::fromUtf8(error.what()));
      _finishExtendScreenRequest(host, id);
    }
  }
}

void ExtendScreenModel::extendScreenStop() {
  _cancelExtendScreenQrCodeGenerateTimer();
  callSetStateForExtendScreen([this] { _isStopping = true; });
  VNExtendScreenManager& manager = VNExtendScreenManager::share();
  const qint64 index = manager.index().value_or(-1);
  if (index < 0) {
    VnLogger::error(
        u"[extend_screen_model] [extendScreenStop] failed to stop extend screen plugin, invalid plugin index: -1"_s);
    _isStopping = false;
    if (isExtendScreenNow()) {
      callSetStateForExtendScreen();
    } else {
      _exitExtendScreenFlow();
    }
    return;
  }
  try {
    if (!manager.curClientIdx().has_value()) {
      VnLogger::error(
          u"[extend_screen_model] [extendScreenStop] failed to stop extend screen plugin, curClientIdx is null"_s);
      _isStopping = false;
      _exitExtendScreenFlow();
      return;
    }
    if (_services.hangUpDisconnectAction) {
      _services.hangUpDisconnectAction(index);
    } else {
      VNRpcclientMgr::share().stopPlugin(static_cast<int>(index));
    }
    cancelCloseTimer();
    const quint64 serial = ++_timerSerial;
    std::weak_ptr<ExtendScreenModel> weak = weak_from_this();
    _closeTimer = vn::toolkit::singleShot(kCloseMs, [weak, serial] {
      const auto self = weak.lock();
      if (!self || serial != self->_timerSerial || !self->_isStopping) return;
      self->_isPluginShowing = false;
      self->_setHostNow(false);
      VNExtendScreenManager::share().setExtendScreenStop(-1, -1);
      self->_isStopping = false;
      VnLogger::error(
          u"[extend_screen_model] [extendScreenStop] plugin stop callback not received within timeout, resetting state"_s);
      self->_currentHost.reset();
      self->_isClosingLast = false;
      self->_exitExtendScreenFlow(std::nullopt, false);
      self->callSetStateForExtendScreen();
    });
  } catch (const std::exception& error) {
    _isStopping = false;
    VnLogger::error(u"[extend_screen_model] [extendScreenStop] error occurred while stopping extend screen plugin: "_s +
                    QString::fromUtf8(error.what()));
    callSetStateForExtendScreen();
  }
}

void ExtendScreenModel::cancelLoadingTimer() {
  _loadingTimer.reset();
  _loadingTimerSerial = 0;
  _loadingRemoteId.reset();
  _loadingRequestId.reset();
}

void ExtendScreenModel::cancelCloseTimer() {
  if (_closeTimer) _closeTimer->cancel();
}

int ExtendScreenModel::_enterExtendScreenFlow(std::shared_ptr<VNHost> host, bool notifyUi) {
  _requestId += 1;
  _isInFlow = true;
  const int id = _requestId;
  if (host) {
    if (_loadingRemoteId.has_value() && *_loadingRemoteId == host->remoteId() && !_loadingRequestId.has_value()) {
      _loadingRequestId = id;
    } else {
      cancelLoadingTimer();
    }
    _currentHost = std::move(host);
  }
  _cancelExtendScreenQrCodeGenerateTimer();
  _invalidateOldOtpSeed();
  if (notifyUi) callSetStateForExtendScreen();
  return id;
}

void ExtendScreenModel::_exitExtendScreenFlow(std::optional<int> requestId, bool notifyUi, bool cancelLoading,
                                              bool clearHost) {
  if (requestId.has_value() && *requestId != _requestId) return;
  _requestId += 1;
  _isInFlow = false;
  if (cancelLoading) cancelLoadingTimer();
  if (clearHost && !_isPluginShowing && !(_currentHost && _currentHost->extendScreenNow)) _currentHost.reset();
  QCoro::Task<> generating = generateExtendScreenQrCode();
  Q_UNUSED(generating);
  if (notifyUi) callSetStateForExtendScreen();
}

void ExtendScreenModel::_finishExtendScreenRequest(const std::shared_ptr<VNHost>& host, int id,
                                                   QPointer<QWidget> context, const QString& errorMessage,
                                                   bool withContext) {
  if (id != _requestId) return;
  _exitExtendScreenFlow(id, false, true, true);
  if (host) host->extendScreenStarting = false;
  if (withContext && !context.isNull() && !errorMessage.isEmpty()) _toast(context.data(), errorMessage);
  callSetStateForExtendScreen();
}

void ExtendScreenModel::_addExtendScreenLoadingTimer(QPointer<QWidget> context, std::shared_ptr<VNHost> host,
                                                     qint64 seconds, std::optional<int> requestId) {
  cancelLoadingTimer();
  _loadingRemoteId = host->remoteId();
  _loadingRequestId = requestId;
  const quint64 serial = ++_timerSerial;
  _loadingTimerSerial = serial;
  std::weak_ptr<ExtendScreenModel> weak = weak_from_this();
  const bool hadContext = !context.isNull();
  _loadingTimer = vn::toolkit::singleShot(seconds * 1000, [weak, serial, context, host, requestId, hadContext] {
    const auto self = weak.lock();
    if (!self || self->_loadingTimerSerial != serial) return;
    if (!self->_loadingRemoteId.has_value() || *self->_loadingRemoteId != host->remoteId()) return;
    const std::optional<int> id = requestId.has_value() ? requestId : self->_loadingRequestId;
    if (id.has_value() && *id != self->_requestId) return;
    self->_exitExtendScreenFlow(id, false, true, true);
    host->extendScreenStarting = false;
    if (hadContext && !context.isNull()) self->_toast(context.data(), textsFor(context.data()).extendedScreenError());
    self->callSetStateForExtendScreen();
  });
}

QCoro::Task<> ExtendScreenModel::generateExtendScreenQrCode() {
  if (_isInFlow) co_return;
  if (!_qrCodeTimer) {
    std::weak_ptr<ExtendScreenModel> weak = weak_from_this();
    _qrCodeTimer = vn::toolkit::periodic(kQrRenewMs, [weak] {
      if (const auto self = weak.lock()) {
        QCoro::Task<> once = self->_generateExtendScreenQrCodeOnce();
        Q_UNUSED(once);
      }
    });
  }
  const std::shared_ptr<ExtendScreenModel> self = shared_from_this();
  auto once = _generateExtendScreenQrCodeOnce();
  co_await std::move(once);
}

QCoro::Task<> ExtendScreenModel::_generateExtendScreenQrCodeOnce() {
  if (_isInFlow) {
    VnLogger::debug(u"[extend_screen_model] [_generateExtendScreenQrCodeOnce] skip generating QR code during extend screen active"_s);
    co_return;
  }
  if (_isGeneratingQrCode) {
    VnLogger::debug(
        u"[extend_screen_model] [_generateExtendScreenQrCodeOnce] skip generating QR code because a generation task is already running"_s);
    co_return;
  }
  const std::shared_ptr<ExtendScreenModel> self = shared_from_this();
  _isGeneratingQrCode = true;
  try {
    auto pathTask = getExtendScreenQrCodeImagePath();
    const QString path = co_await std::move(pathTask);
    if (path.isEmpty()) {
      _isGeneratingQrCode = false;
      co_return;
    }
    const QString seed = getExtendScreenSeed();
    const qint64 nowTime = vn::toolkit::nowMs();
    const qint32 seedTtl = 30 + static_cast<qint32>(_random.bounded(31));
    const qint64 lastTime = nowTime - (3600 + static_cast<qint64>(_random.bounded(82801)));
    auto nameTask = _services.deviceName ? _services.deviceName() : VnClientUtils::getDeviceName();
    QString hostName = co_await std::move(nameTask);
    if (hostName.isEmpty()) hostName = u"client"_s;
    QString userId;
    if (_services.userId) {
      userId = _services.userId();
    } else if (const auto account = VNAccountMgr::share().currentAccount()) {
      userId = account->userid();
    }
    const QString clientId =
        _services.clientId ? _services.clientId() : VNAccountMgr::share().clientId().value_or(QString());
    QString fastcode;
    try {
      fastcode = _services.fastcode ? _services.fastcode() : kNoFastcode;
    } catch (const std::exception&) {
      fastcode.clear();
      VnLogger::warning(u"[extend_screen_model] [_generateExtendScreenQrCodeOnce] failed to get fastcode from HomeViewModel"_s);
    }
    const QString text = qrText({{u"host_name"_s, hostName},
                                 {u"seed"_s, seed},
                                 {u"user_id"_s, userId},
                                 {u"client_id"_s, clientId},
                                 {u"now_time"_s, QString::number(nowTime)},
                                 {u"seed_ttl"_s, QString::number(seedTtl)},
                                 {u"last_time"_s, QString::number(lastTime)},
                                 {u"fastcode"_s, fastcode}});
    auto writing = _services.writeQrImage ? _services.writeQrImage(text, path)
                                          : QrcodeUtils::generateExtendScreenQrCodeImageFile(text, path);
    const QString written = co_await std::move(writing);
    // A flow that began while the image was written owns the registration now.
    if (!written.isEmpty() && !_isInFlow) {
      callSetStateForExtendScreen();
      _invalidateOldOtpSeed();
      setServerOptParams(lastTime, nowTime, seed, seedTtl);
      _otpParams = _OtpParams{seed, nowTime, seedTtl, lastTime};
    }
  } catch (const std::exception& error) {
    VnLogger::error(u"[extend_screen_model] [generateExtendScreenQrCode] failed: "_s + QString::fromUtf8(error.what()));
  }
  _isGeneratingQrCode = false;
}

QCoro::Task<QString> ExtendScreenModel::getExtendScreenQrCodeImagePath() {
  if (_qrCodeImagePath.has_value() && !_qrCodeImagePath->isEmpty()) {
    const QString cached = *_qrCodeImagePath;
    co_return cached;
  }
  const std::shared_ptr<ExtendScreenModel> self = shared_from_this();
  auto folderTask = _services.qrImageFolder ? _services.qrImageFolder() : QrcodeUtils::getbuildQrCodeImagePathFromLocal();
  const QString folder = co_await std::move(folderTask);
  const QString path = QrcodeUtils::getQrCodeImagePath(kQrFileName, folder);
  _qrCodeImagePath = path;
  co_return path;
}

QString ExtendScreenModel::getExtendScreenSeed() {
  return _services.generateSeed ? _services.generateSeed() : ExtendScreenMgr::generateRandomString();
}

void ExtendScreenModel::setServerOptParams(qint64 lastTime, qint64 nowTime, const QString& seed, qint32 seedTtl) {
  if (_services.registerOtpParams) {
    _services.registerOtpParams(seed, seedTtl, lastTime, nowTime);
  } else {
    VNRpcclientMgr::share().registerOtpParams(seed, seedTtl, lastTime, nowTime);
  }
}

QString ExtendScreenModel::shortLinkHost() {
  QString host = vn::platform::installSetting(u"extend_screen"_s, u"short_link_host"_s);
  while (host.endsWith(u'/')) host.chop(1);
  return host;
}

QString ExtendScreenModel::qrText(const QList<std::pair<QString, QString>>& map) {
  // QJsonObject sorts its keys; the peer reads the keys in the order written, so the text is
  // joined by hand from escaped values.
  QByteArray json = "{";
  for (qsizetype i = 0; i < map.size(); ++i) {
    if (i > 0) json += ',';
    const QByteArray pair = QJsonDocument(QJsonObject{{map.at(i).first, map.at(i).second}}).toJson(QJsonDocument::Compact);
    json += pair.mid(1, pair.size() - 2);
  }
  json += '}';
  return shortLinkHost() + u"/tcWtWr?action=extendscreen&params="_s + QString::fromLatin1(json.toBase64());
}

void ExtendScreenModel::_cancelExtendScreenQrCodeGenerateTimer() { _qrCodeTimer.reset(); }

void ExtendScreenModel::_invalidateOldOtpSeed() {
  if (_otpParams.has_value() && !_otpParams->seed.isEmpty()) {
    const _OtpParams expired = _otpParams->copyWith();
    try {
      setServerOptParams(expired.lastTime, expired.nowTime, expired.seed, expired.seedTtl);
    } catch (const std::exception& error) {
      VnLogger::error(u"[extend_screen_model] [_invalidateOldOtpSeed] failed: "_s + QString::fromUtf8(error.what()));
    }
  }
  _otpParams.reset();
}

void ExtendScreenModel::_toast(QWidget* context, const QString& text) {
  if (_services.toast) {
    _services.toast(context, text);
    return;
  }
  if (context == nullptr) return;
  PexaToastOptions options;
  options.position = ToastPosition::center;
  PexaToast::showToast(context, text, options);
}

void ExtendScreenModel::_setHostNow(bool value) {
  if (!_currentHost) return;
  if (_services.setExtendScreenNow) {
    _services.setExtendScreenNow(_currentHost, value);
  } else {
    VNHostMgr::share().setExtendScreenNow(_currentHost, value);
  }
}

void ExtendScreenModel::resetForTest() {
  _services = {};
  _stateCallbacks.clear();
  _isClosingLast = false;
  _loadingTimer.reset();
  _loadingRemoteId.reset();
  _loadingRequestId.reset();
  _closeTimer.reset();
  _qrCodeTimer.reset();
  _isGeneratingQrCode = false;
  _otpParams.reset();
  _isStopping = false;
  _isInFlow = false;
  _requestId = 0;
  _isPluginShowing = false;
  _qrCodeImagePath.reset();
  _currentHost.reset();
  _supportLocal = false;
  _supportLocalKnown = false;
  if (_listening) vnRemoveListener(this);
  _listening = false;
}
