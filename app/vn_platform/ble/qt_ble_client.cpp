#include "qt_ble_client.h"

#include <QtBluetooth/QBluetoothDeviceDiscoveryAgent>
#include <QtBluetooth/QBluetoothDeviceInfo>
#include <QtBluetooth/QBluetoothLocalDevice>
#include <QtBluetooth/QLowEnergyController>
#include <QtBluetooth/QLowEnergyService>

#include <qcoro/qcorosignal.h>

#include <chrono>

using namespace Qt::Literals::StringLiterals;

namespace vn::platform {

struct QtBleClient::Link {
  std::unique_ptr<QLowEnergyController> controller;
  QHash<QString, std::shared_ptr<QLowEnergyService>> services;
  BleConnectionState state = BleConnectionState::disconnected;
};

namespace {

QString uuidText(const QBluetoothUuid& uuid) { return uuid.toString(QUuid::WithoutBraces).toLower(); }

BleAdapterState fromHostMode(QBluetoothLocalDevice::HostMode mode) {
  return mode == QBluetoothLocalDevice::HostPoweredOff ? BleAdapterState::off : BleAdapterState::on;
}

}  // namespace

QtBleClient::QtBleClient() : _local(std::make_unique<QBluetoothLocalDevice>()) {
  QObject::connect(_local.get(), &QBluetoothLocalDevice::hostModeStateChanged, this,
                   [this](QBluetoothLocalDevice::HostMode mode) { Q_EMIT adapterStateChanged(fromHostMode(mode)); });
}

QtBleClient::~QtBleClient() = default;

bool QtBleClient::isSupported() const { return _local->isValid(); }

BleAdapterState QtBleClient::adapterState() const {
  if (!_local->isValid()) {
    return BleAdapterState::unavailable;
  }
  return fromHostMode(_local->hostMode());
}

QCoro::Task<void> QtBleClient::turnOn() {
  if (_local->isValid()) {
    _local->powerOn();
  }
  co_return;
}

QCoro::Task<void> QtBleClient::startScan(qint64 timeoutMs) {
  if (!_local->isValid()) {
    throw BleError("Bluetooth adapter unavailable");
  }
  _agent = std::make_unique<QBluetoothDeviceDiscoveryAgent>();
  _agent->setLowEnergyDiscoveryTimeout(int(qBound<qint64>(qint64(0), timeoutMs, qint64(3'600'000))));
  _results.clear();
  _resultOrder.clear();
  QObject::connect(_agent.get(), &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
                   [this](const QBluetoothDeviceInfo& info) { onDeviceSeen(info); });
  QObject::connect(_agent.get(), &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
                   [this](const QBluetoothDeviceInfo& info, QBluetoothDeviceInfo::Fields) { onDeviceSeen(info); });
  QObject::connect(_agent.get(), &QBluetoothDeviceDiscoveryAgent::finished, this, [this] { Q_EMIT scanningChanged(false); });
  QObject::connect(_agent.get(), &QBluetoothDeviceDiscoveryAgent::canceled, this, [this] { Q_EMIT scanningChanged(false); });
  QObject::connect(_agent.get(), &QBluetoothDeviceDiscoveryAgent::errorOccurred, this,
                   [this](QBluetoothDeviceDiscoveryAgent::Error) { Q_EMIT scanningChanged(false); });
  _agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
  Q_EMIT scanningChanged(_agent->isActive());
  co_return;
}

void QtBleClient::onDeviceSeen(const QBluetoothDeviceInfo& info) {
  if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration)) {
    return;
  }
  const QString id = info.address().isNull() ? info.deviceUuid().toString() : info.address().toString();
  BleScanResult result;
  result.device = BleDevice{id, info.name()};
  result.advertisedName = info.name();
  result.lastSeen = QDateTime::currentDateTime();
  result.rssi = info.rssi();
  if (!_results.contains(id)) {
    _resultOrder.append(id);
  }
  _results.insert(id, result);
  _seen.insert(id, std::make_shared<QBluetoothDeviceInfo>(info));
  QList<BleScanResult> all;
  for (const QString& key : _resultOrder) {
    all.append(_results.value(key));
  }
  Q_EMIT scanResultsChanged(all);
}

QCoro::Task<void> QtBleClient::stopScan() {
  if (_agent && _agent->isActive()) {
    _agent->stop();
  }
  co_return;
}

bool QtBleClient::isScanning() const { return _agent && _agent->isActive(); }

QtBleClient::Link* QtBleClient::link(const QString& remoteId) const {
  const auto found = _links.constFind(remoteId);
  return found == _links.constEnd() ? nullptr : found->get();
}

BleConnectionState QtBleClient::connectionState(const QString& remoteId) const {
  const Link* l = link(remoteId);
  return l == nullptr ? BleConnectionState::disconnected : l->state;
}

QCoro::Task<void> QtBleClient::connectDevice(const QString& remoteId, qint64 timeoutMs) {
  const auto info = _seen.value(remoteId);
  if (!info) {
    throw BleError("unknown device " + remoteId.toStdString());
  }
  auto l = std::make_shared<Link>();
  l->controller.reset(QLowEnergyController::createCentral(*info));
  QLowEnergyController* controller = l->controller.get();
  _links.insert(remoteId, l);
  auto setState = [this, remoteId, raw = l.get()](BleConnectionState state) {
    raw->state = state;
    Q_EMIT connectionStateChanged(remoteId, state);
  };
  QObject::connect(controller, &QLowEnergyController::connected, this, [setState] { setState(BleConnectionState::connected); });
  QObject::connect(controller, &QLowEnergyController::disconnected, this,
                   [setState] { setState(BleConnectionState::disconnected); });
  QObject::connect(controller, &QLowEnergyController::errorOccurred, this,
                   [setState](QLowEnergyController::Error) { setState(BleConnectionState::disconnected); });
  setState(BleConnectionState::connecting);
  controller->connectToDevice();
  co_await qCoro(this, &BleClient::connectionStateChanged, std::chrono::milliseconds(qMax<qint64>(0, timeoutMs)));
}

QCoro::Task<QList<BleService>> QtBleClient::discoverServices(const QString& remoteId) {
  Link* l = link(remoteId);
  if (l == nullptr || l->state != BleConnectionState::connected) {
    throw BleError("device not connected");
  }
  QLowEnergyController* controller = l->controller.get();
  if (controller->services().isEmpty()) {
    controller->discoverServices();
    co_await qCoro(controller, &QLowEnergyController::discoveryFinished, std::chrono::seconds(30));
  }
  QList<BleService> out;
  const QList<QBluetoothUuid> uuids = controller->services();
  for (const QBluetoothUuid& uuid : uuids) {
    std::shared_ptr<QLowEnergyService> svc(controller->createServiceObject(uuid));
    if (!svc) {
      continue;
    }
    if (svc->state() == QLowEnergyService::RemoteService) {
      svc->discoverDetails();
      co_await qCoro(svc.get(), &QLowEnergyService::stateChanged, std::chrono::seconds(30));
    }
    QObject::connect(svc.get(), &QLowEnergyService::characteristicChanged, this,
                     [this, remoteId](const QLowEnergyCharacteristic& c, const QByteArray& value) {
                       Q_EMIT notified(remoteId, uuidText(c.uuid()), value);
                     });
    QObject::connect(svc.get(), &QLowEnergyService::errorOccurred, this,
                     [this, remoteId](QLowEnergyService::ServiceError error) {
                       Q_EMIT notifyError(remoteId, QString(), u"service error %1"_s.arg(int(error)));
                     });
    BleService service{uuidText(uuid), {}};
    const QList<QLowEnergyCharacteristic> chars = svc->characteristics();
    for (const QLowEnergyCharacteristic& c : chars) {
      const auto props = c.properties();
      service.characteristics.append(BleCharacteristic{uuidText(c.uuid()), bool(props & QLowEnergyCharacteristic::Write),
                                                       bool(props & QLowEnergyCharacteristic::WriteNoResponse),
                                                       bool(props & QLowEnergyCharacteristic::Notify)});
    }
    l->services.insert(service.uuid, svc);
    out.append(service);
  }
  co_return out;
}

// BlueZ settles the MTU itself at connect time; asking only reads what it settled.
QCoro::Task<int> QtBleClient::requestMtu(const QString& remoteId, int) {
  const std::optional<int> current = mtu(remoteId);
  if (!current) {
    throw BleError("device not connected");
  }
  co_return *current;
}

std::optional<int> QtBleClient::mtu(const QString& remoteId) const {
  const Link* l = link(remoteId);
  if (l == nullptr || l->state != BleConnectionState::connected) {
    return std::nullopt;
  }
  const int value = l->controller->mtu();
  return value > 0 ? std::optional<int>(value) : std::nullopt;
}

QLowEnergyService* QtBleClient::service(const QString& remoteId, const QString& uuid) const {
  const Link* l = link(remoteId);
  return l == nullptr ? nullptr : l->services.value(uuid.toLower()).get();
}

QCoro::Task<void> QtBleClient::setNotify(const QString& remoteId, const QString& serviceId,
                                         const QString& characteristic, bool enable) {
  QLowEnergyService* svc = service(remoteId, serviceId);
  if (svc == nullptr) {
    throw BleError("service not found");
  }
  const QLowEnergyCharacteristic c = svc->characteristic(QBluetoothUuid(QUuid(characteristic)));
  const QLowEnergyDescriptor cccd = c.descriptor(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration);
  if (!cccd.isValid()) {
    throw BleError("characteristic cannot notify");
  }
  svc->writeDescriptor(cccd, enable ? QLowEnergyCharacteristic::CCCDEnableNotification
                                    : QLowEnergyCharacteristic::CCCDDisable);
  co_await qCoro(svc, &QLowEnergyService::descriptorWritten, std::chrono::seconds(10));
}

QCoro::Task<void> QtBleClient::write(const QString& remoteId, const QString& serviceId, const QString& characteristic,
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
  if (!withoutResponse) {
    const auto written = co_await qCoro(svc, &QLowEnergyService::characteristicWritten, std::chrono::seconds(10));
    if (!written) {
      throw BleError("write timed out");
    }
  }
}

QCoro::Task<void> QtBleClient::disconnectDevice(const QString& remoteId) {
  Link* l = link(remoteId);
  if (l != nullptr && l->state != BleConnectionState::disconnected) {
    l->controller->disconnectFromDevice();
  }
  co_return;
}

}  // namespace vn::platform
