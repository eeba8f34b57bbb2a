/*
 * Forwards BleClient's calls to the central made by the Bluetooth module and emits that central's
 * events as its own signals. The constructor asks for the stack; if there is none, _central stays
 * null for the client's whole life and each call takes its fallback. Calls that return a task hand
 * on the central's task itself, without a coroutine of their own around it.
 */
#include "qt_ble_client.h"

#include "bluetooth_port.h"

namespace vn::platform {
namespace {

// Without the module the calls answer as they would with no adapter: what needs a device fails,
// the rest does nothing.
QCoro::Task<void> nothing() { co_return; }

// The co_return is never reached, but it makes this function a coroutine: the exception is then
// kept in the task and thrown where the caller awaits it, as with the central's own failures, not
// at the call.
QCoro::Task<void> failing(const char* why) {
  throw BleError(why);
  co_return;
}

}  // namespace

QtBleClient::QtBleClient() {
  bluetooth::Stack* stack = bluetooth::stack();
  // Leaves _central null, the one sign the other methods go by.
  if (stack == nullptr) return;
  // The central is this client's own, so nothing it tells comes after the client is gone.
  bluetooth::CentralEvents events;
  // The callbacks are filled in before makeCentral(), because the struct is moved into the central
  // there and can't be completed afterwards.
  events.adapterStateChanged = [this](BleAdapterState state) { Q_EMIT adapterStateChanged(state); };
  events.scanResultsChanged = [this](const QList<BleScanResult>& results) { Q_EMIT scanResultsChanged(results); };
  events.scanningChanged = [this](bool scanning) { Q_EMIT scanningChanged(scanning); };
  events.connectionStateChanged = [this](const QString& remoteId, BleConnectionState state) {
    Q_EMIT connectionStateChanged(remoteId, state);
  };
  events.notified = [this](const QString& remoteId, const QString& characteristic, const QByteArray& value) {
    Q_EMIT notified(remoteId, characteristic, value);
  };
  events.notifyError = [this](const QString& remoteId, const QString& characteristic, const QString& error) {
    Q_EMIT notifyError(remoteId, characteristic, error);
  };
  _central = stack->makeCentral(std::move(events));
}

QtBleClient::~QtBleClient() = default;

bool QtBleClient::isSupported() const { return _central && _central->isSupported(); }

BleAdapterState QtBleClient::adapterState() const {
  // The same answer the central gives for an invalid adapter, so callers need not tell a missing
  // module from missing hardware.
  return _central ? _central->adapterState() : BleAdapterState::unavailable;
}

QCoro::Task<void> QtBleClient::turnOn() {
  if (!_central) return nothing();
  return _central->turnOn();
}

QCoro::Task<void> QtBleClient::startScan(qint64 timeoutMs) {
  if (!_central) return failing("Bluetooth adapter unavailable");
  return _central->startScan(timeoutMs);
}

QCoro::Task<void> QtBleClient::stopScan() {
  if (!_central) return nothing();
  return _central->stopScan();
}

bool QtBleClient::isScanning() const { return _central && _central->isScanning(); }

BleConnectionState QtBleClient::connectionState(const QString& remoteId) const {
  return _central ? _central->connectionState(remoteId) : BleConnectionState::disconnected;
}

QCoro::Task<void> QtBleClient::connectDevice(const QString& remoteId, qint64 timeoutMs) {
  if (!_central) return failing("Bluetooth adapter unavailable");
  return _central->connectDevice(remoteId, timeoutMs);
}

QCoro::Task<QList<BleService>> QtBleClient::discoverServices(const QString& remoteId) {
  if (!_central) {
    // failing() gives a Task<void>, so a task with a result needs its own coroutine. The lambda
    // captures nothing, so the task does not depend on the temporary closure, which is gone after
    // this statement.
    return []() -> QCoro::Task<QList<BleService>> {
      throw BleError("device not connected");
      co_return {};
    }();
  }
  return _central->discoverServices(remoteId);
}

QCoro::Task<int> QtBleClient::requestMtu(const QString& remoteId, int mtu) {
  if (!_central) {
    return []() -> QCoro::Task<int> {
      throw BleError("device not connected");
      co_return 0;
    }();
  }
  return _central->requestMtu(remoteId, mtu);
}

std::optional<int> QtBleClient::mtu(const QString& remoteId) const {
  return _central ? _central->mtu(remoteId) : std::nullopt;
}

QCoro::Task<void> QtBleClient::setNotify(const QString& remoteId, const QString& service,
                                         const QString& characteristic, bool enable) {
  // With no central there can be no discovered service, so this fails with the message the central
  // uses for an unknown one.
  if (!_central) return failing("service not found");
  return _central->setNotify(remoteId, service, characteristic, enable);
}

QCoro::Task<void> QtBleClient::write(const QString& remoteId, const QString& service, const QString& characteristic,
                                     const QByteArray& value, bool withoutResponse) {
  if (!_central) return failing("service not found");
  return _central->write(remoteId, service, characteristic, value, withoutResponse);
}

QCoro::Task<void> QtBleClient::disconnectDevice(const QString& remoteId) {
  // Nothing can be connected without a central, so the wanted state already holds and the call
  // succeeds.
  if (!_central) return nothing();
  return _central->disconnectDevice(remoteId);
}

}  // namespace vn::platform
