// The Bluetooth stack behind bluetooth_port.h: the product central over QtBluetooth (BlueZ on
// Linux), in the module the app opens when it first makes that central.
#include <QtBluetooth/QBluetoothDeviceDiscoveryAgent>
#include <QtBluetooth/QBluetoothDeviceInfo>
#include <QtBluetooth/QBluetoothLocalDevice>
#include <QtBluetooth/QLowEnergyController>
#include <QtBluetooth/QLowEnergyService>
#include <QtCore/QHash>
#include <QtCore/QObject>

#include <qcoro/qcorosignal.h>

#include <chrono>

#include "bluetooth_port.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::platform::bluetooth {
namespace {

// Central over QtBluetooth, with one discovery agent at a time and one Link per device id. Scans
// fill _seen, connectDevice() turns a seen device into a Link, discoverServices() fills that
// Link's services, and setNotify() and write() look them up there, so the calls have to come in
// that order. Changes go out through _events, while the coroutines here suspend on Qt signals with
// a time limit.
class StackCentral final : public QObject, public Central {
  Q_OBJECT

 public:
  explicit StackCentral(CentralEvents events);

  bool isSupported() const override;
  BleAdapterState adapterState() const override;
  QCoro::Task<void> turnOn() override;
  QCoro::Task<void> startScan(qint64 timeoutMs) override;
  QCoro::Task<void> stopScan() override;
  bool isScanning() const override;
  BleConnectionState connectionState(const QString& remoteId) const override;
  QCoro::Task<void> connectDevice(const QString& remoteId, qint64 timeoutMs) override;
  QCoro::Task<QList<BleService>> discoverServices(const QString& remoteId) override;
  QCoro::Task<int> requestMtu(const QString& remoteId, int mtu) override;
  std::optional<int> mtu(const QString& remoteId) const override;
  QCoro::Task<void> setNotify(const QString& remoteId, const QString& service, const QString& characteristic,
                              bool enable) override;
  QCoro::Task<void> write(const QString& remoteId, const QString& service, const QString& characteristic,
                          const QByteArray& value, bool withoutResponse) override;
  QCoro::Task<void> disconnectDevice(const QString& remoteId) override;

 Q_SIGNALS:
  // A device's connection state changed: what a connect waits for.
  void linkChanged();

 private:
  struct Link;
  Link* link(const QString& remoteId) const;
  QLowEnergyService* service(const QString& remoteId, const QString& uuid) const;
  void onDeviceSeen(const QBluetoothDeviceInfo& info);

  CentralEvents _events;
  std::unique_ptr<QBluetoothLocalDevice> _local;
  std::unique_ptr<QBluetoothDeviceDiscoveryAgent> _agent;
  // Latest result for each device id of the current scan. A QHash has no stable order, so
  // _resultOrder keeps the ids in order of first sighting.
  QHash<QString, BleScanResult> _results;
  QList<QString> _resultOrder;
  // Not cleared by startScan(), so a device seen in an earlier scan can still be connected.
  QHash<QString, std::shared_ptr<QBluetoothDeviceInfo>> _seen;
  QHash<QString, std::shared_ptr<Link>> _links;
};

// One connection and the service objects opened on it, keyed by uuidText(). Members are destroyed
// in reverse order, so the map lets go of its services before the controller goes.
struct StackCentral::Link {
  std::unique_ptr<QLowEnergyController> controller;
  QHash<QString, std::shared_ptr<QLowEnergyService>> services;
  BleConnectionState state = BleConnectionState::disconnected;
};

// The one spelling of a UUID used as a key and in reports: lowercase without braces, so the 16-bit
// UUID 0x180F reads 0000180f-0000-1000-8000-00805f9b34fb.
QString uuidText(const QBluetoothUuid& uuid) { return uuid.toString(QUuid::WithoutBraces).toLower(); }

// Every powered mode counts as on, whether or not the host is connectable or discoverable; the
// turningOn and turningOff states are never produced here.
BleAdapterState fromHostMode(QBluetoothLocalDevice::HostMode mode) {
  return mode == QBluetoothLocalDevice::HostPoweredOff ? BleAdapterState::off : BleAdapterState::on;
}

StackCentral::StackCentral(CentralEvents events)
    : _events(std::move(events)), _local(std::make_unique<QBluetoothLocalDevice>()) {
  // Only changes are told this way; the state at start has to be read with adapterState().
  QObject::connect(_local.get(), &QBluetoothLocalDevice::hostModeStateChanged, this,
                   [this](QBluetoothLocalDevice::HostMode mode) { _events.adapterStateChanged(fromHostMode(mode)); });
}

bool StackCentral::isSupported() const { return _local->isValid(); }

BleAdapterState StackCentral::adapterState() const {
  // Tested before the mode, so a missing adapter is told apart from one that is switched off.
  if (!_local->isValid()) {
    return BleAdapterState::unavailable;
  }
  return fromHostMode(_local->hostMode());
}

QCoro::Task<void> StackCentral::turnOn() {
  if (_local->isValid()) {
    // Only starts the switch; the outcome arrives through hostModeStateChanged. Without an adapter
    // the call completes and does nothing.
    _local->powerOn();
  }
  co_return;
}

QCoro::Task<void> StackCentral::startScan(qint64 timeoutMs) {
  if (!_local->isValid()) {
    throw BleError("Bluetooth adapter unavailable");
  }
  // Replacing the agent destroys the previous one along with its connections, so a scan still
  // running there reports nothing into the new one.
  _agent = std::make_unique<QBluetoothDeviceDiscoveryAgent>();
  // Clamped before the narrowing to int: 5,000,000,000 ms would not fit in 32 bits and becomes
  // 3,600,000, one hour. A negative value becomes 0.
  _agent->setLowEnergyDiscoveryTimeout(int(qBound<qint64>(qint64(0), timeoutMs, qint64(3'600'000))));
  _results.clear();
  _resultOrder.clear();
  QObject::connect(_agent.get(), &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
                   [this](const QBluetoothDeviceInfo& info) { onDeviceSeen(info); });
  QObject::connect(_agent.get(), &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
                   [this](const QBluetoothDeviceInfo& info, QBluetoothDeviceInfo::Fields) { onDeviceSeen(info); });
  // A scan can end by running out, by being stopped or by an error, and each way has its own
  // signal; all three have to report the end or listeners would believe it still runs.
  QObject::connect(_agent.get(), &QBluetoothDeviceDiscoveryAgent::finished, this, [this] { _events.scanningChanged(false); });
  QObject::connect(_agent.get(), &QBluetoothDeviceDiscoveryAgent::canceled, this, [this] { _events.scanningChanged(false); });
  QObject::connect(_agent.get(), &QBluetoothDeviceDiscoveryAgent::errorOccurred, this,
                   [this](QBluetoothDeviceDiscoveryAgent::Error) { _events.scanningChanged(false); });
  _agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
  // Asks the agent rather than assuming true, so a start that failed at once is not announced as a
  // running scan.
  _events.scanningChanged(_agent->isActive());
  co_return;
}

// Serves first sightings and updates alike. It renews the device's entry and then sends the
// complete list, since receivers expect the whole scan on every change. Devices without Low Energy
// support are dropped.
void StackCentral::onDeviceSeen(const QBluetoothDeviceInfo& info) {
  if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration)) {
    return;
  }
  // Some platforms, macOS among them, hide the address and give a device UUID instead. This id is
  // the key in _results, _seen and _links, so callers must pass it back unchanged.
  const QString id = info.address().isNull() ? info.deviceUuid().toString() : info.address().toString();
  BleScanResult result;
  result.device = BleDevice{id, info.name()};
  result.advertisedName = info.name();
  result.lastSeen = QDateTime::currentDateTime();
  result.rssi = info.rssi();
  // A repeated sighting keeps its place: A, B, A leaves the order A, B with A's entry renewed.
  if (!_results.contains(id)) {
    _resultOrder.append(id);
  }
  _results.insert(id, result);
  // Keeps the newest info, which connectDevice() needs to build a controller.
  _seen.insert(id, std::make_shared<QBluetoothDeviceInfo>(info));
  QList<BleScanResult> all;
  for (const QString& key : _resultOrder) {
    all.append(_results.value(key));
  }
  _events.scanResultsChanged(all);
}

QCoro::Task<void> StackCentral::stopScan() {
  if (_agent && _agent->isActive()) {
    // The end of the scan is reported by the agent's canceled signal, not from here.
    _agent->stop();
  }
  co_return;
}

bool StackCentral::isScanning() const { return _agent && _agent->isActive(); }

// Gives nullptr for an id that was never connected. The pointer belongs to _links and is good only
// until connectDevice() replaces the entry for that id.
StackCentral::Link* StackCentral::link(const QString& remoteId) const {
  const auto found = _links.constFind(remoteId);
  return found == _links.constEnd() ? nullptr : found->get();
}

BleConnectionState StackCentral::connectionState(const QString& remoteId) const {
  const Link* l = link(remoteId);
  return l == nullptr ? BleConnectionState::disconnected : l->state;
}

QCoro::Task<void> StackCentral::connectDevice(const QString& remoteId, qint64 timeoutMs) {
  // A device can be connected only after a scan of this central has seen it; an address known from
  // elsewhere is refused.
  const auto info = _seen.value(remoteId);
  if (!info) {
    throw BleError("unknown device " + remoteId.toStdString());
  }
  auto l = std::make_shared<Link>();
  l->controller.reset(QLowEnergyController::createCentral(*info));
  QLowEnergyController* controller = l->controller.get();
  // Replaces the Link of an earlier attempt, and with it the services found then, so discovery has
  // to run again after a reconnect.
  _links.insert(remoteId, l);
  // Stores the state before telling anyone, so a listener that asks connectionState() gets the new
  // value. The Link is captured raw because a shared pointer held by a connection on its own
  // controller would form a cycle and never be freed.
  auto setState = [this, remoteId, raw = l.get()](BleConnectionState state) {
    raw->state = state;
    _events.connectionStateChanged(remoteId, state);
    Q_EMIT linkChanged();
  };
  QObject::connect(controller, &QLowEnergyController::connected, this, [setState] { setState(BleConnectionState::connected); });
  QObject::connect(controller, &QLowEnergyController::disconnected, this,
                   [setState] { setState(BleConnectionState::disconnected); });
  // An error counts as disconnected, so a failed attempt wakes the waiting connect too instead of
  // using up its time-out.
  QObject::connect(controller, &QLowEnergyController::errorOccurred, this,
                   [setState](QLowEnergyController::Error) { setState(BleConnectionState::disconnected); });
  // Emitted before the wait below is set up, so this change does not end it.
  setState(BleConnectionState::connecting);
  controller->connectToDevice();
  // Neither a time-out nor a failed attempt throws here; the caller learns the outcome from
  // connectionState(). A negative time-out counts as 0.
  co_await qCoro(this, &StackCentral::linkChanged, std::chrono::milliseconds(qMax<qint64>(0, timeoutMs)));
}

QCoro::Task<QList<BleService>> StackCentral::discoverServices(const QString& remoteId) {
  Link* l = link(remoteId);
  if (l == nullptr || l->state != BleConnectionState::connected) {
    throw BleError("device not connected");
  }
  QLowEnergyController* controller = l->controller.get();
  // A controller that already knows its services is not asked again. If the 30 seconds run out,
  // the list is built from whatever the controller holds, which may be nothing.
  if (controller->services().isEmpty()) {
    controller->discoverServices();
    co_await qCoro(controller, &QLowEnergyController::discoveryFinished, std::chrono::seconds(30));
  }
  QList<BleService> out;
  const QList<QBluetoothUuid> uuids = controller->services();
  for (const QBluetoothUuid& uuid : uuids) {
    // The service object is created without a parent, so the shared pointer owns it.
    std::shared_ptr<QLowEnergyService> svc(controller->createServiceObject(uuid));
    if (!svc) {
      continue;
    }
    // RemoteService means the details have not been read. Characteristics are known only after
    // that, so the wait has to come before they are listed; a service already past this state
    // skips it.
    if (svc->state() == QLowEnergyService::RemoteService) {
      svc->discoverDetails();
      co_await qCoro(svc.get(), &QLowEnergyService::stateChanged, std::chrono::seconds(30));
    }
    QObject::connect(svc.get(), &QLowEnergyService::characteristicChanged, this,
                     [this, remoteId](const QLowEnergyCharacteristic& c, const QByteArray& value) {
                       _events.notified(remoteId, uuidText(c.uuid()), value);
                     });
    QObject::connect(svc.get(), &QLowEnergyService::errorOccurred, this,
                     [this, remoteId](QLowEnergyService::ServiceError error) {
                       // The signal carries only an error code, so the characteristic is left
                       // empty.
                       _events.notifyError(remoteId, QString(), u"service error %1"_s.arg(int(error)));
                     });
    BleService service{uuidText(uuid), {}};
    const QList<QLowEnergyCharacteristic> chars = svc->characteristics();
    for (const QLowEnergyCharacteristic& c : chars) {
      const auto props = c.properties();
      // Each flag is tested by itself: properties Write and Notify give canWrite and canNotify
      // true and canWriteWithoutResponse false.
      service.characteristics.append(BleCharacteristic{uuidText(c.uuid()), bool(props & QLowEnergyCharacteristic::Write),
                                                       bool(props & QLowEnergyCharacteristic::WriteNoResponse),
                                                       bool(props & QLowEnergyCharacteristic::Notify)});
    }
    // Keeps the service object alive after this call; without it the object would go at the end of
    // the pass, and its notifications with it.
    l->services.insert(service.uuid, svc);
    out.append(service);
  }
  co_return out;
}

// BlueZ settles the MTU itself at connect time; asking only reads what it settled.
QCoro::Task<int> StackCentral::requestMtu(const QString& remoteId, int) {
  const std::optional<int> current = mtu(remoteId);
  // Also taken when the device is connected but its MTU cannot be read.
  if (!current) {
    throw BleError("device not connected");
  }
  co_return *current;
}

std::optional<int> StackCentral::mtu(const QString& remoteId) const {
  const Link* l = link(remoteId);
  if (l == nullptr || l->state != BleConnectionState::connected) {
    return std::nullopt;
  }
  const int value = l->controller->mtu();
  // Zero or a negative value means the MTU is not known, while 517, for example, is passed on as
  // it is.
  return value > 0 ? std::optional<int>(value) : std::nullopt;
}

QLowEnergyService* StackCentral::service(const QString& remoteId, const QString& uuid) const {
  const Link* l = link(remoteId);
  // Lowercased to match the uuidText() keys. An unknown UUID yields an empty shared pointer and so
  // nullptr; a found service stays owned by its Link.
  return l == nullptr ? nullptr : l->services.value(uuid.toLower()).get();
}

QCoro::Task<void> StackCentral::setNotify(const QString& remoteId, const QString& serviceId,
                                         const QString& characteristic, bool enable) {
  QLowEnergyService* svc = service(remoteId, serviceId);
  if (svc == nullptr) {
    throw BleError("service not found");
  }
  const QLowEnergyCharacteristic c = svc->characteristic(QBluetoothUuid(QUuid(characteristic)));
  // A GATT client subscribes by writing this descriptor. An unknown characteristic has no valid
  // descriptor either, so the one check below covers both cases.
  const QLowEnergyDescriptor cccd = c.descriptor(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);
  if (!cccd.isValid()) {
    throw BleError("characteristic cannot notify");
  }
  svc->writeDescriptor(cccd, enable ? QLowEnergyCharacteristic::CCCDEnableNotification
                                    : QLowEnergyCharacteristic::CCCDDisable);
  co_await qCoro(svc, &QLowEnergyService::descriptorWritten, std::chrono::seconds(10));
}

QCoro::Task<void> StackCentral::write(const QString& remoteId, const QString& serviceId, const QString& characteristic,
                                     const QByteArray& value, bool withoutResponse) {
  QLowEnergyService* svc = service(remoteId, serviceId);
  if (svc == nullptr) {
    throw BleError("service not found");
  }
  const QLowEnergyCharacteristic c = svc->characteristic(QBluetoothUuid(QUuid(characteristic)));
  if (!c.isValid()) {
    throw BleError("characteristic not found");
  }
  svc->writeCharacteristic(c, value, withoutResponse ? QLowEnergyService::WriteWithoutResponse
                                                      : QLowEnergyService::WriteWithResponse);
  // A write without response is never acknowledged, so waiting would always run into the time
  // limit. With a response, an empty result means that ten seconds passed without the signal.
  if (!withoutResponse) {
    const auto written = co_await qCoro(svc, &QLowEnergyService::characteristicWritten, std::chrono::seconds(10));
    if (!written) {
      throw BleError("write timed out");
    }
  }
}

QCoro::Task<void> StackCentral::disconnectDevice(const QString& remoteId) {
  Link* l = link(remoteId);
  // Also true while connecting, so an attempt under way can be given up. The call does not wait:
  // the disconnected state follows from the controller's signal, and the Link stays in _links.
  if (l != nullptr && l->state != BleConnectionState::disconnected) {
    l->controller->disconnectFromDevice();
  }
  co_return;
}


// Holds no state of its own; each call makes a separate central that the caller owns.
class QtStack final : public Stack {
 public:
  std::unique_ptr<Central> makeCentral(CentralEvents events) override {
    return std::make_unique<StackCentral>(std::move(events));
  }
};

}  // namespace
}  // namespace vn::platform::bluetooth

// C linkage keeps the symbol name unmangled, so it matches kEntryPoint when the loader looks it
// up. The stack is a static object that callers must not delete.
extern "C" Q_DECL_EXPORT vn::platform::bluetooth::Stack* vn_bluetooth() {
  static vn::platform::bluetooth::QtStack stack;
  return &stack;
}

#include "bluetooth_module.moc"
