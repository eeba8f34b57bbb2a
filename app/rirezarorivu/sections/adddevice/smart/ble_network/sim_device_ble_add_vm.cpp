#include "sim_device_ble_add_vm.h"

#include <QtCore/QCborMap>
#include <QtCore/QJsonObject>
#include <QtCore/QPointer>

#include <exception>
#include <stdexcept>

#include "aes_utils.h"
#include "base_request.h"
#include "bt_device_manager.h"
#include "p_http_error.h"
#include "p_http_response.h"
#include "pexa_map.h"
#include "plug_records.h"
#include "smart_add_services.h"
#include "smart_plug_bind_requests.h"
#include "socket_request_utils.h"
#include "time_source.h"
#include "vn_logger.h"
#include "install_settings.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The add request came back as an answer outside 200..299.
class SimBindStateError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

QString errorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const PHttpError& failure) {
    return failure.toString();
  } catch (const std::exception& failure) {
    return QString::fromUtf8(failure.what());
  } catch (...) {
  }
  return u"unknown error"_s;
}

std::shared_ptr<SimDeviceBleOps>& installedOps() {
  static std::shared_ptr<SimDeviceBleOps> ops;
  return ops;
}

}  // namespace

SimBleAddResources SimBleAddResources::forModel(const QString& model) {
  const QString key = SocketRequestUtils::isPowerStripJ7Model(model) ? u"sim_help_j7"_s : u"sim_help_general"_s;
  return {vn::platform::installSetting(u"ble_network"_s, key)};
}

QCoro::Task<BlufiDevInfoResult> SimDeviceBleOps::getDevInfo() {
  BlufiDevInfoResult result;
  QCoro::Task<void> reading = BTDeviceManager::instance().blufiGetDevInfo([&result](const BlufiDevInfoResult& info) { result = info; });
  co_await std::move(reading);
  co_return result;
}

QCoro::Task<BlufiUsrConfResult> SimDeviceBleOps::getUsrConf() {
  BlufiUsrConfResult result;
  QCoro::Task<void> reading = BTDeviceManager::instance().blufiGetUsrConf([&result](const BlufiUsrConfResult& conf) { result = conf; });
  co_await std::move(reading);
  co_return result;
}

QCoro::Task<> SimDeviceBleOps::setClientInit(QString server, QString port, std::optional<QString> password,
                                             std::optional<QString> username) {
  QCoro::Task<void> sending = BTDeviceManager::instance().blufiSetClientInit(std::move(server), std::move(port),
                                                                              std::move(password), std::move(username));
  co_await std::move(sending);
}

SimDeviceBleOps& SimDeviceBleOps::instance() {
  static SimDeviceBleOps defaults;
  const std::shared_ptr<SimDeviceBleOps>& installed = installedOps();
  return installed ? *installed : defaults;
}

void SimDeviceBleOps::install(std::shared_ptr<SimDeviceBleOps> ops) { installedOps() = std::move(ops); }

QString toString(SimDeviceAddPhase value) {
  static const char* const names[] = {"instruction", "binding", "success", "failed"};
  return u"SimDeviceAddPhase."_s + QString::fromLatin1(names[int(value)]);
}

QString toString(SimDeviceBindFailReason value) {
  static const char* const names[] = {"snTimeout", "networkTimeout", "bleInitTimeout", "cloudBindFailed", "generic"};
  return u"SimDeviceBindFailReason."_s + QString::fromLatin1(names[int(value)]);
}

SimDeviceBleAddVM::SimDeviceBleAddVM(const QString& name, const QString& image, SimBleAddResources resources,
                                     QObject* parent)
    : QObject(parent), _name(name), _image(image), _resources(std::move(resources)) {
  _instructionPollTimer = vn::toolkit::periodic(kInstructionPollMs, [this] { startPollStep(); });
  _syncSimNetPollTimer();
  startPollStep();
}

SimDeviceBleAddVM::~SimDeviceBleAddVM() { dispose(); }

void SimDeviceBleAddVM::notify() {
  if (!_disposed) Q_EMIT changed();
}

void SimDeviceBleAddVM::startPollStep() {
  QCoro::Task<> pulling = _pullBleState();
  Q_UNUSED(pulling);
}

QString SimDeviceBleAddVM::_effectiveModel() const {
  return _prodId.isEmpty() ? SocketRequestUtils::getModelByBleName(_name) : _prodId;
}

std::optional<QString> SimDeviceBleAddVM::_iccidStatusStr() const {
  if (!_devInfo || !_devInfo->raw) return std::nullopt;
  const QJsonValue service = _devInfo->raw->value(u"service"_s);
  if (!service.isObject() || !service.toObject().contains(u"iccid_status"_s)) return std::nullopt;
  return service.toObject().value(u"iccid_status"_s).toVariant().toString();
}

bool SimDeviceBleAddVM::hasSnAndIccid() const { return !_sn.isEmpty() && _iccid && !_iccid->isEmpty(); }

bool SimDeviceBleAddVM::iccidModuleReady() const {
  return SocketRequestUtils::isModeReady(_iccidStatusStr(), _effectiveModel());
}

bool SimDeviceBleAddVM::deviceInfoReady() const { return hasSnAndIccid() && iccidModuleReady(); }

bool SimDeviceBleAddVM::isNetworkOk() const {
  if (!_devInfo || !_devInfo->raw) return false;
  const QJsonValue service = _devInfo->raw->value(u"service"_s);
  if (!service.isObject()) return false;
  for (const QString& key : {u"etherwork"_s, u"cellwork"_s}) {
    const QJsonValue value = service.toObject().value(key);
    if (!value.isUndefined() && value.toVariant().toString().toLower() == u"valid"_s) return true;
  }
  return false;
}

bool SimDeviceBleAddVM::canBind() const { return hasSnAndIccid() && iccidModuleReady() && isNetworkOk(); }

bool SimDeviceBleAddVM::shouldCheckNetwork() const {
  return _phase == SimDeviceAddPhase::instruction && hasSnAndIccid() && iccidModuleReady() && _simActivated &&
         !isNetworkOk();
}

bool SimDeviceBleAddVM::primaryButtonEnabled() const {
  return _phase == SimDeviceAddPhase::instruction && !_checkingNetwork && hasSnAndIccid() && iccidModuleReady() &&
         (isNetworkOk() || _simActivationChecked);
}

SimDeviceInstructionUiMode SimDeviceBleAddVM::instructionUiMode() const {
  if (_phase != SimDeviceAddPhase::instruction || !hasSnAndIccid() || !iccidModuleReady()) {
    return SimDeviceInstructionUiMode::loading;
  }
  if (isNetworkOk()) return SimDeviceInstructionUiMode::ready;
  if (_simActivated) return SimDeviceInstructionUiMode::networkError;
  if (_simActivationChecked) return SimDeviceInstructionUiMode::needActivateSim;
  return SimDeviceInstructionUiMode::loading;
}

bool SimDeviceBleAddVM::_needsBlufiUsrConfPull() const { return !_iccid || _iccid->trimmed().isEmpty(); }

void SimDeviceBleAddVM::_applyBlufiDevInfo(const BlufiDevInfoResult& result) {
  _devInfo = result;
  if (result.sn && !result.sn->isEmpty()) _sn = *result.sn;
  if (result.prodId && !result.prodId->isEmpty()) _prodId = *result.prodId;
  _mergeIccid(result.iccid);
}

void SimDeviceBleAddVM::_applyBlufiUsrConf(const BlufiUsrConfResult& result) { _mergeIccid(result.iccid); }

void SimDeviceBleAddVM::_mergeIccid(const std::optional<QString>& value) {
  if (!value) return;
  const QString card = value->trimmed();
  if (card.isEmpty() || (_iccid && *_iccid == card)) return;
  // A new card needs a new status query.
  _iccid = card;
  _simActivationChecked = false;
  _simActivationCheckedIccid.reset();
}

QCoro::Task<> SimDeviceBleAddVM::_syncBleFromDevice(bool poll, bool devInfoOnly, bool forceDevInfo) {
  const QPointer<SimDeviceBleAddVM> self(this);
  bool needDevInfo = true;
  if (!forceDevInfo && !_sn.isEmpty() && !_prodId.isEmpty() && _devInfo) needDevInfo = poll ? !isNetworkOk() : false;
  const bool needUsrConf = devInfoOnly ? false : _needsBlufiUsrConfPull();
  if (needDevInfo) {
    QCoro::Task<BlufiDevInfoResult> reading = SimDeviceBleOps::instance().getDevInfo();
    const BlufiDevInfoResult info = co_await std::move(reading);
    if (self.isNull()) co_return;
    _applyBlufiDevInfo(info);
  }
  if (needUsrConf) {
    if (needDevInfo) {
      QCoro::Task<> gap = vn::toolkit::sleepFor(kUsrConfGapMs);
      co_await std::move(gap);
      if (self.isNull()) co_return;
    }
    QCoro::Task<BlufiUsrConfResult> reading = SimDeviceBleOps::instance().getUsrConf();
    const BlufiUsrConfResult conf = co_await std::move(reading);
    if (self.isNull()) co_return;
    _applyBlufiUsrConf(conf);
  }
}

QCoro::Task<> SimDeviceBleAddVM::_pullBleState() {
  if (_disposed || _phase == SimDeviceAddPhase::binding || _pulling) co_return;
  const QPointer<SimDeviceBleAddVM> self(this);
  _pulling = true;
  std::exception_ptr failure;
  try {
    QCoro::Task<> syncing = _syncBleFromDevice(true);
    co_await std::move(syncing);
    if (self.isNull()) co_return;
    if (_iccid && !_iccid->isEmpty() && !_simActivationQuerying) {
      if (!isNetworkOk() && deviceInfoReady() &&
          (!_simActivationChecked || _simActivationCheckedIccid != _iccid)) {
        QCoro::Task<> querying = _querySimActivated(*_iccid);
        Q_UNUSED(querying);
      } else if (isNetworkOk()) {
        _simActivationChecked = true;
      }
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (self.isNull()) co_return;
  if (failure) VnLogger::error(u"[sim_device_ble_add_vm] [_pullBleState] error: "_s + errorText(failure));
  _pulling = false;
  _syncSimNetPollTimer();
  notify();
}

void SimDeviceBleAddVM::_syncSimNetPollTimer() {
  _simNetPollTimer.reset();
  if (!_disposed && _phase == SimDeviceAddPhase::instruction &&
      SocketRequestUtils::isPowerStripJ7Model(_effectiveModel()) && hasSnAndIccid() && iccidModuleReady() &&
      !isNetworkOk()) {
    _simNetPollTimer = vn::toolkit::periodic(kSimNetPollMs, [this] { startPollStep(); });
  }
}

void SimDeviceBleAddVM::_startInstructionPoll() {
  if (_phase != SimDeviceAddPhase::instruction || _disposed) return;
  if (!_instructionPollTimer) _instructionPollTimer = vn::toolkit::periodic(kInstructionPollMs, [this] { startPollStep(); });
  _syncSimNetPollTimer();
}

void SimDeviceBleAddVM::_stopInstructionPoll() {
  _instructionPollTimer.reset();
  _simNetPollTimer.reset();
}

QCoro::Task<> SimDeviceBleAddVM::_querySimActivated(QString iccid) {
  if (_disposed || _simActivationQuerying) co_return;
  const QPointer<SimDeviceBleAddVM> self(this);
  _simActivationQuerying = true;
  bool activated = false;
  try {
    QCoro::Task<SimActivateStatusEntity> asking = SmartAddServices::instance().getSimActivateStatus(iccid);
    const SimActivateStatusEntity status = co_await std::move(asking);
    activated = status.isActivated;
  } catch (...) {
    if (!self.isNull()) {
      VnLogger::error(u"[sim_device_ble_add_vm] [_querySimActivated] status error: "_s +
                      errorText(std::current_exception()));
    }
  }
  if (self.isNull()) co_return;
  _simActivated = activated;
  _simActivationQuerying = false;
  _simActivationChecked = true;
  _simActivationCheckedIccid = iccid;
  _syncSimNetPollTimer();
  notify();
}

QCoro::Task<bool> SimDeviceBleAddVM::refreshNetworkCheck() {
  if (_disposed || _phase != SimDeviceAddPhase::instruction || !shouldCheckNetwork() || _checkingNetwork) {
    const bool ok = isNetworkOk();
    co_return ok;
  }
  const QPointer<SimDeviceBleAddVM> self(this);
  _checkingNetwork = true;
  notify();
  try {
    QCoro::Task<> syncing = _syncBleFromDevice(true, false, true);
    co_await std::move(syncing);
  } catch (...) {
    if (self.isNull()) co_return false;
    VnLogger::error(u"[sim_device_ble_add_vm] [refreshNetworkCheck] error: "_s + errorText(std::current_exception()));
    _checkingNetwork = false;
    notify();
    co_return false;
  }
  if (self.isNull()) co_return false;
  const bool result = isNetworkOk();
  _checkingNetwork = false;
  notify();
  co_return result;
}

QCoro::Task<> SimDeviceBleAddVM::refreshSimActivationAfterReturn() {
  if (_disposed) co_return;
  if (_iccid && !_iccid->isEmpty()) {
    _simActivationChecked = false;
    const QString card = *_iccid;
    QCoro::Task<> querying = _querySimActivated(card);
    co_await std::move(querying);
  } else {
    QCoro::Task<> pulling = _pullBleState();
    co_await std::move(pulling);
  }
}

void SimDeviceBleAddVM::_resetBleSnapshotForBind() {
  _devInfo.reset();
  _sn.clear();
  _prodId.clear();
  _iccid.reset();
}

QCoro::Task<> SimDeviceBleAddVM::startBind() {
  if (!primaryButtonEnabled() || _phase == SimDeviceAddPhase::binding || !hasSnAndIccid() || !iccidModuleReady() ||
      !isNetworkOk()) {
    co_return;
  }
  const QPointer<SimDeviceBleAddVM> self(this);
  _failReason.reset();
  _cloudBindStarted = false;
  _phase = SimDeviceAddPhase::binding;
  notify();
  _stopInstructionPoll();
  _bindTimer = vn::toolkit::singleShot(kBindTimeoutMs, [this] { _onBindTimeout(); });
  std::exception_ptr failure;
  try {
    _resetBleSnapshotForBind();
    QCoro::Task<> syncing = _syncBleFromDevice(false);
    co_await std::move(syncing);
    if (self.isNull()) co_return;
    if (!isNetworkOk()) {
      QCoro::Task<> waiting = _waitForDeviceNetworkDuringBind();
      co_await std::move(waiting);
      if (self.isNull()) co_return;
    }
    if (!isNetworkOk() || !hasSnAndIccid()) {
      const SimDeviceBindFailReason reason =
          isNetworkOk() ? SimDeviceBindFailReason::snTimeout : SimDeviceBindFailReason::networkTimeout;
      // After the time-out failed the page, a late failure is only logged.
      if (_phase != SimDeviceAddPhase::binding) {
        VnLogger::info(u"[sim_device_ble_add_vm] [startBind] late failure: "_s + toString(reason));
        co_return;
      }
      _failReason = reason;
      _bindTimer.reset();
      _phase = SimDeviceAddPhase::failed;
      notify();
      co_return;
    }
    QCoro::Task<> binding = _performCloudBind();
    co_await std::move(binding);
    if (self.isNull()) co_return;
    // A success that comes after the time-out failed the page replaces the failure; one after
    // the user went back to the instructions is dropped.
    if (_phase != SimDeviceAddPhase::binding && _phase != SimDeviceAddPhase::failed) co_return;
    _bindTimer.reset();
    _failReason.reset();
    _phase = SimDeviceAddPhase::success;
    notify();
    co_return;
  } catch (...) {
    failure = std::current_exception();
  }
  if (self.isNull()) co_return;
  VnLogger::error(u"[sim_device_ble_add_vm] [startBind] failed: "_s + errorText(failure));
  // After the time-out failed the page, a late failure is only logged.
  if (_phase != SimDeviceAddPhase::binding) co_return;
  if (!_failReason) {
    bool httpFailed = false;
    try {
      std::rethrow_exception(failure);
    } catch (const SimBindStateError&) {
      httpFailed = true;
    } catch (...) {
    }
    _failReason = httpFailed      ? SimDeviceBindFailReason::cloudBindFailed
                  : _cloudBindStarted ? SimDeviceBindFailReason::bleInitTimeout
                                      : SimDeviceBindFailReason::generic;
  }
  _bindTimer.reset();
  _phase = SimDeviceAddPhase::failed;
  notify();
}

QCoro::Task<> SimDeviceBleAddVM::_waitForDeviceNetworkDuringBind() {
  const QPointer<SimDeviceBleAddVM> self(this);
  const qint64 deadline = vn::toolkit::monotonicMs() + kBindTimeoutMs;
  while (!_disposed && _phase == SimDeviceAddPhase::binding) {
    if (isNetworkOk() || vn::toolkit::monotonicMs() >= deadline) break;
    QCoro::Task<> pause = vn::toolkit::sleepFor(kNetworkWaitStepMs);
    co_await std::move(pause);
    if (self.isNull() || _disposed || _phase != SimDeviceAddPhase::binding) co_return;
    try {
      QCoro::Task<> syncing = _syncBleFromDevice(true, true);
      co_await std::move(syncing);
    } catch (...) {
      if (self.isNull()) co_return;
      VnLogger::error(u"[sim_device_ble_add_vm] [_waitForDeviceNetworkDuringBind] error: "_s +
                      errorText(std::current_exception()));
    }
    if (self.isNull()) co_return;
    if (_phase == SimDeviceAddPhase::binding) notify();
  }
}

void SimDeviceBleAddVM::_onBindTimeout() {
  VnLogger::debug(u"[sim_device_ble_add_vm] [startBind] timeout"_s);
  _bindTimer.reset();
  if (_disposed || _phase != SimDeviceAddPhase::binding) return;
  if (_cloudBindStarted) {
    _failReason = SimDeviceBindFailReason::bleInitTimeout;
  } else if (hasSnAndIccid() && !isNetworkOk()) {
    _failReason = SimDeviceBindFailReason::networkTimeout;
  } else {
    _failReason = SimDeviceBindFailReason::snTimeout;
  }
  _phase = SimDeviceAddPhase::failed;
  notify();
}

QCoro::Task<> SimDeviceBleAddVM::_performCloudBind() {
  const QPointer<SimDeviceBleAddVM> self(this);
  _cloudBindStarted = true;
  const QString sn = _sn;
  std::shared_ptr<BaseRequest> request =
      std::make_shared<BindDeviceRequest>(_iccid, _name, smartPlugBindSign(sn), sn, false);
  QCoro::Task<PHttpResponse> adding = SmartAddServices::instance().fire(request);
  const PHttpResponse response = co_await std::move(adding);
  if (self.isNull()) co_return;
  if (!response.isSuccessful()) throw SimBindStateError("bind_http_failed");
  const QCborMap datas = response.data.isMap() && response.data.toMap().value(u"datas"_s).isMap()
                             ? response.data.toMap().value(u"datas"_s).toMap()
                             : QCborMap();
  const PexaMap fields(datas);
  const QString server = fields.safeStringValue(u"server"_s);
  const QString port = fields.safeStringValue(u"port"_s);
  const QString serverPassword = fields.safeStringValue(u"password"_s);
  const QString model = fields.safeStringValue(u"model"_s);
  const QString userId = SmartAddServices::instance().signedInUserId();
  std::optional<QString> username;
  std::optional<QString> password;
  if (!sn.isEmpty() && SocketRequestUtils::isSupportMqttServer(model)) {
    username = sn;
    if (!serverPassword.isEmpty()) password = AESUtils::decrypt(serverPassword, sn, userId);
  }
  QCoro::Task<> sending = SimDeviceBleOps::instance().setClientInit(server, port, password, username);
  co_await std::move(sending);
}

QCoro::Task<bool> SimDeviceBleAddVM::renameDevice(QString name) {
  try {
    std::shared_ptr<BaseRequest> request = std::make_shared<RenameDeviceRequest>(name, _sn);
    QCoro::Task<PHttpResponse> renaming = SmartAddServices::instance().fire(request);
    const PHttpResponse response = co_await std::move(renaming);
    if (!response.isSuccessful()) co_return false;
    const QCborMap map = response.data.isMap() ? response.data.toMap() : QCborMap();
    co_return !map.isEmpty() && PexaMap(map).nullableIntValue(u"code"_s) == std::optional<qint64>(0);
  } catch (const PHttpError& error) {
    VnLogger::error(u"[sim_device_ble_add_vm] [renameDevice] PHttpError: "_s + error.toString());
  } catch (const std::exception& error) {
    VnLogger::error(u"[sim_device_ble_add_vm] [renameDevice] failed: "_s + QString::fromUtf8(error.what()));
  }
  co_return false;
}

void SimDeviceBleAddVM::retryAfterFailure() {
  if (_phase != SimDeviceAddPhase::failed) return;
  _failReason.reset();
  _cloudBindStarted = false;
  _phase = SimDeviceAddPhase::instruction;
  _startInstructionPoll();
  startPollStep();
  notify();
}

void SimDeviceBleAddVM::dispose() {
  _disposed = true;
  _instructionPollTimer.reset();
  _simNetPollTimer.reset();
  _bindTimer.reset();
}
