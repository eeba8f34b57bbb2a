#include "remote_usbip_vm.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>
#include <QtCore/QMetaObject>

#include "exception_text.h"
#include "remote_usbip_vm_services.h"
#include "rpc_client_msg_id_type.h"
#include "time_source.h"
#include "usbip_login_info.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::weak_ptr<RemoteUsbipVM>& liveSlot() {
  static std::weak_ptr<RemoteUsbipVM> live;
  return live;
}

bool& connectedFlag() {
  static bool connected = true;
  return connected;
}

bool isStuckOrMapped(UsbipDeviceStatus status) {
  return status == UsbipDeviceStatus::mapped || status == UsbipDeviceStatus::waitUnMap ||
         status == UsbipDeviceStatus::unMapping;
}

// "usbip" of the deciphered auth object as an integer: a number truncated, a text holding a
// number parsed, anything else 0.
qint64 usbipLimit(const QJsonObject& auth) {
  const QJsonValue value = auth.value(u"usbip"_s);
  if (value.isDouble()) return static_cast<qint64>(value.toDouble());
  if (value.isString()) {
    bool ok = false;
    const double parsed = value.toString().trimmed().toDouble(&ok);
    return ok ? static_cast<qint64>(parsed) : 0;
  }
  return 0;
}

}  // namespace

RemoteUsbipVM::RemoteUsbipVM(QString remoteId, WindowOps window)
    : _services(RemoteUsbipVMServices::installed()), _remoteId(std::move(remoteId)), _window(std::move(window)) {}

std::shared_ptr<RemoteUsbipVM> RemoteUsbipVM::create(const QString& remoteId, WindowOps window) {
  std::shared_ptr<RemoteUsbipVM> vm(new RemoteUsbipVM(remoteId, std::move(window)));
  vm->_start();
  return vm;
}

RemoteUsbipVM::~RemoteUsbipVM() = default;

std::shared_ptr<RemoteUsbipVM> RemoteUsbipVM::liveInstance() { return liveSlot().lock(); }

bool RemoteUsbipVM::pluginConnected() { return connectedFlag(); }

void RemoteUsbipVM::notifyWindowCloseFromTray() {
  if (const auto vm = liveInstance()) vm->onWindowClose();
}

void RemoteUsbipVM::_start() {
  const auto self = shared_from_this();
  _services->addStateListener(self, _remoteId);
  const PluginState state = _services->pluginState(_remoteId);
  VnLogger::debug(u"[remote_usbip_vm] [RemoteUsbipVM] RemoteUsbipVM state "_s + QString::number(int(state)));
  if (state == PluginState::success) _services->setEventListener(_remoteId, self);
  UsbipIpcClient& client = UsbipIpcClient::instance();
  client.addListener(self);
  _run([](UsbipIpcClient& ipc) -> QCoro::Task<> {
    QCoro::Task<bool> starting = ipc.start();
    co_await std::move(starting);
  }(client), u"start"_s);
  connectedFlag() = true;
  _processId = _services->processId();
  liveSlot() = self;
  try {
    _services->loginUsageStats(UsbIpLoginInfo::current().ownerId());
  } catch (...) {
    VnLogger::warning(u"[remote_usbip_vm] [RemoteUsbipVM] usage stats: "_s +
                      vn::tool::exceptionText(std::current_exception()));
  }
  setSpeedLimitIfNeed();
  _speedLimitAttempts = 1;
  _speedLimitTimer = vn::toolkit::periodic(5000, [this] {
    setSpeedLimitIfNeed();
    if (++_speedLimitAttempts >= 5 && _speedLimitTimer) _speedLimitTimer->cancel();
  });
}

void RemoteUsbipVM::_run(QCoro::Task<> task, const QString& where) {
  [](QCoro::Task<> run, QString line) -> QCoro::Task<> {
    try {
      co_await std::move(run);
    } catch (...) {
      VnLogger::error(u"[remote_usbip_vm] ["_s + line + u"] "_s + vn::tool::exceptionText(std::current_exception()));
    }
  }(std::move(task), where);
}

void RemoteUsbipVM::onUsbipMsgNotify(int id, const QVariantList& message) {
  if (_destroyed || _disposed) return;
  const QVariant item = message.value(1);
  switch (static_cast<RpcClientMsgIDType>(id)) {
    case RpcClientMsgIDType::wmUsbipDeviceChanged:
      requestRefresh();
      break;
    case RpcClientMsgIDType::wmUsbipPluginStop:
      if (item.toString() == _remoteId) onWindowClose();
      break;
    case RpcClientMsgIDType::wmUsbipServerConnectStatus: {
      bool ok = false;
      const int state = item.toString().toInt(&ok);
      if (ok && state == 1) {
        openRefreshTimer();
        break;
      }
      closeRefreshTimer();
      _rows.clear();
      Q_EMIT changed();
      _hideWindow();
      _windowDestroyTimer = vn::toolkit::singleShot(kServiceLostDestroyMs, [this] { _destroyWindow(); });
      break;
    }
    default:
      break;
  }
}

void RemoteUsbipVM::openRefreshTimer() {
  closeRefreshTimer();
  _refreshTimer = vn::toolkit::periodic(1000, [this] { requestRefresh(); });
  requestRefresh();
}

void RemoteUsbipVM::closeRefreshTimer() { _refreshTimer.reset(); }

void RemoteUsbipVM::requestRefresh() {
  if (_destroyed) return;
  if (_refreshRunning) {
    _refreshRequested = true;
    return;
  }
  _run(_refreshLoop(), u"getDevicesAndUpdateList"_s);
}

QCoro::Task<> RemoteUsbipVM::_refreshLoop() {
  const auto self = shared_from_this();
  _refreshRunning = true;
  try {
    do {
      _refreshRequested = false;
      QCoro::Task<> pass = getDevicesAndUpdateList();
      co_await std::move(pass);
    } while (_refreshRequested && !_destroyed);
  } catch (...) {
    _refreshRunning = false;
    throw;
  }
  _refreshRunning = false;
}

QCoro::Task<> RemoteUsbipVM::getDevicesAndUpdateList() {
  const auto self = shared_from_this();
  QCoro::Task<QList<UsbipDevice>> reading = UsbipIpcClient::instance().getDeviceStatus();
  QList<UsbipDevice> devices = co_await std::move(reading);
  _devices = devices;
  _rebuildRows();
  QCoro::Task<> syncing = syncDevices(std::move(devices));
  co_await std::move(syncing);
  _checkPendingClose();
}

void RemoteUsbipVM::_rebuildRows() {
  QList<UsbipDeviceViewData> rows;
  rows.reserve(_devices.size());
  for (const UsbipDevice& device : _devices) {
    if (device.detail.clazz.compare(u"bluetooth"_s, Qt::CaseInsensitive) == 0) continue;
    if (device.detail.path.contains(u"vid_413d&pid_2107"_s, Qt::CaseInsensitive)) continue;
    const bool own = device.owerProcessId == _processId;
    rows.append({device.name(), own ? device.perf.sendPerSecond.size : 0, own ? device.perf.recvPerSecond.size : 0,
                 device.status, device.busid(), device.remoteId});
  }
  _rows = std::move(rows);
  Q_EMIT changed();
}

QCoro::Task<> RemoteUsbipVM::syncDevices(QList<UsbipDevice> devices) {
  const auto self = shared_from_this();
  QStringList toMapping;
  bool mapStarted = false;
  for (const UsbipDevice& device : devices) {
    if (device.remoteId != _remoteId) continue;
    switch (device.status) {
      case UsbipDeviceStatus::waitMap:
        _run(_mapFlow(device, false), u"mapDevice"_s);
        toMapping.append(device.busid());
        mapStarted = true;
        break;
      case UsbipDeviceStatus::mapping:
        _run(_recoverMapping(device), u"mapDevice"_s);
        break;
      case UsbipDeviceStatus::waitUnMap:
        if (!_unmapStartTimes.contains(device.busid())) _unmapStartTimes.insert(device.busid(), vn::toolkit::monotonicMs());
        _run(_unmapFlow(device.busid(), UsbipDeviceStatus::unMapping), u"unmapDevice"_s);
        break;
      case UsbipDeviceStatus::unMapping:
        _run(_recoverUnmapping(device), u"unmapDevice"_s);
        break;
      case UsbipDeviceStatus::mapped:
        if (device.connected) {
          _clearMapState(device.busid());
        } else {
          _run(_unmapFlow(device.busid(), UsbipDeviceStatus::none), u"unmapDevice"_s);
        }
        break;
      case UsbipDeviceStatus::none:
      case UsbipDeviceStatus::error:
        break;
    }
  }
  for (const QString& busId : toMapping) {
    QCoro::Task<> telling = UsbipIpcClient::instance().updateDeviceStatus(busId, UsbipDeviceStatus::mapping);
    co_await std::move(telling);
  }
  if (mapStarted) {
    QCoro::Task<> checking = checkUsbipDriver();
    co_await std::move(checking);
  }
}

QCoro::Task<> RemoteUsbipVM::mapDevice(UsbipDevice device, bool reconnect) {
  _services->mapDevice(_remoteId, device, reconnect);
  co_return;
}

QCoro::Task<> RemoteUsbipVM::_mapFlow(UsbipDevice device, bool reconnect) {
  const auto self = shared_from_this();
  const QString busId = device.busid();
  if (_mapInFlight.contains(busId)) co_return;
  _mapInFlight.insert(busId);
  if (!_mapStartTimes.contains(busId)) _mapStartTimes.insert(busId, vn::toolkit::monotonicMs());
  try {
    QCoro::Task<> mapping = mapDevice(std::move(device), reconnect);
    co_await std::move(mapping);
  } catch (...) {
    _mapInFlight.remove(busId);
    throw;
  }
  _mapInFlight.remove(busId);
}

QCoro::Task<bool> RemoteUsbipVM::unmapDevice(QString busId) {
  QCoro::Task<std::optional<bool>> asking = _services->unmapDevice(_remoteId, busId);
  const std::optional<bool> done = co_await std::move(asking);
  co_return done.value_or(false);
}

QCoro::Task<> RemoteUsbipVM::_unmapFlow(QString busId, UsbipDeviceStatus firstStatus) {
  const auto self = shared_from_this();
  if (_unmapInFlight.contains(busId)) co_return;
  _unmapInFlight.insert(busId);
  if (firstStatus == UsbipDeviceStatus::unMapping && !_unmapStartTimes.contains(busId)) {
    _unmapStartTimes.insert(busId, vn::toolkit::monotonicMs());
  }
  try {
    UsbipIpcClient& client = UsbipIpcClient::instance();
    QCoro::Task<> first = client.updateDeviceStatus(busId, firstStatus);
    co_await std::move(first);
    QCoro::Task<bool> unmapping = unmapDevice(busId);
    const bool done = co_await std::move(unmapping);
    const UsbipDeviceStatus outcome = done ? UsbipDeviceStatus::none : UsbipDeviceStatus::error;
    QCoro::Task<> telling = client.updateDeviceStatus(busId, outcome);
    co_await std::move(telling);
    _clearUnmapState(busId);
  } catch (...) {
    _unmapInFlight.remove(busId);
    throw;
  }
  _unmapInFlight.remove(busId);
}

QCoro::Task<> RemoteUsbipVM::_recoverMapping(UsbipDevice device) {
  const QString busId = device.busid();
  const qint64 now = vn::toolkit::monotonicMs();
  if (!_mapStartTimes.contains(busId)) {
    _mapStartTimes.insert(busId, now);
    co_return;
  }
  if (now - _mapStartTimes.value(busId) < kMapRetryMs) co_return;
  if (_mapInFlight.contains(busId)) co_return;
  _mapStartTimes.insert(busId, now);
  QCoro::Task<> mapping = _mapFlow(std::move(device), true);
  co_await std::move(mapping);
}

QCoro::Task<> RemoteUsbipVM::_recoverUnmapping(UsbipDevice device) {
  const QString busId = device.busid();
  if (!device.connected) {
    _clearUnmapState(busId);
    QCoro::Task<> telling = UsbipIpcClient::instance().updateDeviceStatus(busId, UsbipDeviceStatus::none);
    co_await std::move(telling);
    co_return;
  }
  const qint64 now = vn::toolkit::monotonicMs();
  if (!_unmapStartTimes.contains(busId)) {
    _unmapStartTimes.insert(busId, now);
    co_return;
  }
  if (now - _unmapStartTimes.value(busId) < kUnmapRetryMs) co_return;
  if (_unmapInFlight.contains(busId)) co_return;
  _unmapStartTimes.insert(busId, now);
  QCoro::Task<> unmapping = _unmapFlow(busId, UsbipDeviceStatus::unMapping);
  co_await std::move(unmapping);
}

void RemoteUsbipVM::_clearMapState(const QString& busId) {
  _mapStartTimes.remove(busId);
  _mapInFlight.remove(busId);
}

void RemoteUsbipVM::_clearUnmapState(const QString& busId) {
  _unmapStartTimes.remove(busId);
  _unmapInFlight.remove(busId);
}

QCoro::Task<> RemoteUsbipVM::checkUsbipDriver() {
  const qint64 now = vn::toolkit::monotonicMs();
  if (_lastDriverCheck && now - *_lastDriverCheck < kDriverCheckMs) co_return;
  _lastDriverCheck = now;
  QCoro::Task<> checking = _services->checkInstallStubDriver();
  co_await std::move(checking);
}

void RemoteUsbipVM::setSpeedLimitIfNeed() {
  const std::optional<QString> auth = _services->speedLimitAuth(_remoteId);
  if (!auth || auth->isEmpty()) {
    setSpeedLimit(false, 0);
    return;
  }
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(_services->decryptControlled(*auth).toUtf8(), &error);
  if (error.error != QJsonParseError::NoError) {
    VnLogger::error(u"[remote_usbip_vm] [_handleLimitSpeedIfNeed] failed to decode JSON auth data: "_s +
                    error.errorString());
    return;
  }
  if (!document.isObject()) return;
  const qint64 value = usbipLimit(document.object());
  if (value < 1) {
    setSpeedLimit(false, 0);
  } else {
    setSpeedLimit(true, value);
  }
}

void RemoteUsbipVM::setSpeedLimit(bool enabled, qint64 value) { _services->setSpeedLimit(_remoteId, enabled, value); }

void RemoteUsbipVM::OnDeviceStatus(const QString& busid, UsbipDeviceStatus status) {
  if (status == UsbipDeviceStatus::none || status == UsbipDeviceStatus::error) {
    _clearMapState(busid);
    _clearUnmapState(busid);
  } else if (status == UsbipDeviceStatus::mapped) {
    _clearMapState(busid);
  }
  _run(UsbipIpcClient::instance().updateDeviceStatus(busid, status), u"OnDeviceStatus"_s);
}

void RemoteUsbipVM::OnDeviceListChanged() {}

void RemoteUsbipVM::OnDevicePerf(const QList<UsbipDevicePerfReport>& reports) {
  _run(UsbipIpcClient::instance().updateDevPerf(reports), u"OnDevicePerf"_s);
}

void RemoteUsbipVM::pluginMgrStateModify(PluginState state, const std::optional<PluginError>&) {
  connectedFlag() = state == PluginState::success;
}

void RemoteUsbipVM::onWindowClose() {
  if (_closing || _destroyed) return;
  _hideWindow();
  _closing = true;
  _pendingClose.clear();
  UsbipIpcClient& client = UsbipIpcClient::instance();
  for (const UsbipDevice& device : _devices) {
    if (device.remoteId != _remoteId) continue;
    if (device.owerProcessId != _processId && device.owerProcessId != 0) continue;
    if (!isStuckOrMapped(device.status)) continue;
    _pendingClose.insert(device.busid());
    _run(client.updateDevOwnerProcessId(device.busid(), 0), u"onWindowClose"_s);
    if (device.status == UsbipDeviceStatus::mapped || device.status == UsbipDeviceStatus::waitUnMap) {
      _run(_unmapFlow(device.busid(), UsbipDeviceStatus::unMapping), u"onWindowClose"_s);
    }
  }
  if (_pendingClose.isEmpty()) {
    destroy();
  } else {
    openRefreshTimer();
  }
}

void RemoteUsbipVM::_checkPendingClose() {
  if (!_closing || _pendingClose.isEmpty()) return;
  QHash<QString, UsbipDeviceStatus> statuses;
  for (const UsbipDevice& device : _devices) statuses.insert(device.busid(), device.status);
  for (auto it = _pendingClose.begin(); it != _pendingClose.end();) {
    const auto found = statuses.constFind(*it);
    // A failed unmap cannot be retried once the window is going: waiting on it would keep the
    // hidden helper alive until the service drops its link.
    if (found == statuses.cend() || *found == UsbipDeviceStatus::none || *found == UsbipDeviceStatus::error) {
      it = _pendingClose.erase(it);
    } else {
      ++it;
    }
  }
  if (_pendingClose.isEmpty()) destroy();
}

void RemoteUsbipVM::_leaveListeners() {
  _speedLimitTimer.reset();
  const auto self = shared_from_this();
  _services->removeStateListener(self, _remoteId);
  UsbipIpcClient::instance().removeListener(this);
  closeRefreshTimer();
  if (liveSlot().lock() == self) liveSlot().reset();
}

void RemoteUsbipVM::destroy() {
  if (_destroyed) return;
  _destroyed = true;
  _closing = false;
  _pendingClose.clear();
  _mapStartTimes.clear();
  _unmapStartTimes.clear();
  _leaveListeners();
  // Held to the next turn, so the feature is let go even when the page goes first.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [vm = shared_from_this()] {
        vm->_services->disconnectFeature(vm->_remoteId);
        vm->_destroyWindow();
      },
      Qt::QueuedConnection);
}

void RemoteUsbipVM::dispose() {
  if (_disposed) return;
  _disposed = true;
  _mapStartTimes.clear();
  _unmapStartTimes.clear();
  _leaveListeners();
}

void RemoteUsbipVM::_hideWindow() {
  if (_window.hide) _window.hide();
}

void RemoteUsbipVM::_destroyWindow() {
  if (_windowDestroyed) return;
  _windowDestroyed = true;
  if (_window.destroy) _window.destroy();
}
