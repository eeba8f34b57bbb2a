#include "socket_ble_client.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtNetwork/QLocalSocket>

#include <qcoro/qcorosignal.h>

#include <chrono>

using namespace Qt::Literals::StringLiterals;

namespace vn::platform {

namespace {

const QList<QPair<BleAdapterState, QString>>& adapterNames() {
  static const QList<QPair<BleAdapterState, QString>> names{
      {BleAdapterState::unknown, u"unknown"_s},       {BleAdapterState::unavailable, u"unavailable"_s},
      {BleAdapterState::unauthorized, u"unauthorized"_s}, {BleAdapterState::turningOn, u"turningOn"_s},
      {BleAdapterState::on, u"on"_s},                 {BleAdapterState::turningOff, u"turningOff"_s},
      {BleAdapterState::off, u"off"_s}};
  return names;
}

BleConnectionState connectionFromName(const QString& name) {
  if (name == u"connected"_s) return BleConnectionState::connected;
  if (name == u"connecting"_s) return BleConnectionState::connecting;
  if (name == u"disconnecting"_s) return BleConnectionState::disconnecting;
  return BleConnectionState::disconnected;
}

}  // namespace

BleAdapterState adapterStateFromName(const QString& name) {
  for (const auto& [state, text] : adapterNames()) {
    if (text == name) return state;
  }
  return BleAdapterState::unknown;
}

QString adapterStateName(BleAdapterState state) {
  for (const auto& [s, text] : adapterNames()) {
    if (s == state) return text;
  }
  return u"unknown"_s;
}

PermissionStatus permissionStatusFromName(const QString& name) {
  for (PermissionStatus s : {PermissionStatus::denied, PermissionStatus::granted, PermissionStatus::restricted,
                             PermissionStatus::limited, PermissionStatus::permanentlyDenied, PermissionStatus::provisional,
                             PermissionStatus::notSupported}) {
    if (permissionStatusName(s) == name) return s;
  }
  return PermissionStatus::denied;
}

SocketBleClient::SocketBleClient(QString socketPath)
    : _path(std::move(socketPath)), _socket(std::make_unique<QLocalSocket>()) {
  QObject::connect(_socket.get(), &QLocalSocket::readyRead, this, [this] { onReadyRead(); });
  _socket->connectToServer(_path);
  if (_socket->waitForConnected(3000)) {
    // The adapter's state is needed synchronously from the first call on.
    _socket->write(R"({"id":0,"op":"hello"})" "\n");
    _socket->flush();
    if (_socket->waitForReadyRead(3000)) {
      onReadyRead();
    }
  }
}

SocketBleClient::~SocketBleClient() = default;

void SocketBleClient::ensureConnected() const {
  if (_socket->state() != QLocalSocket::ConnectedState) {
    throw BleError("Bluetooth stand-in not reachable");
  }
}

void SocketBleClient::onReadyRead() {
  _buffer += _socket->readAll();
  qsizetype end = 0;
  while ((end = _buffer.indexOf('\n')) >= 0) {
    const QByteArray line = _buffer.left(end);
    _buffer.remove(0, end + 1);
    const QJsonObject message = QJsonDocument::fromJson(line).object();
    if (message.contains(u"event"_s)) {
      onEvent(message);
    } else if (message.contains(u"id"_s)) {
      if (message.value(u"id"_s).toInt() == 0) {
        _supported = message.value(u"supported"_s).toBool(true);
        _adapter = adapterStateFromName(message.value(u"adapter"_s).toString());
      }
      const int id = message.value(u"id"_s).toInt();
      if (const QPointer<SocketBleReplyWaiter> waiter = _waiting.take(id)) {
        waiter->body = message;
        Q_EMIT waiter->arrived();
      }
      Q_EMIT replied(id, message);
    }
  }
}

void SocketBleClient::onEvent(const QJsonObject& event) {
  const QString kind = event.value(u"event"_s).toString();
  const QString remoteId = event.value(u"remoteId"_s).toString();
  if (kind == u"adapter"_s) {
    _adapter = adapterStateFromName(event.value(u"state"_s).toString());
    Q_EMIT adapterStateChanged(_adapter);
  } else if (kind == u"scanning"_s) {
    _scanning = event.value(u"scanning"_s).toBool();
    Q_EMIT scanningChanged(_scanning);
  } else if (kind == u"scan"_s) {
    QList<BleScanResult> results;
    const QJsonArray list = event.value(u"results"_s).toArray();
    for (const QJsonValue& value : list) {
      const QJsonObject r = value.toObject();
      results.append({{r.value(u"remoteId"_s).toString(), r.value(u"platformName"_s).toString()},
                      r.value(u"advertisedName"_s).toString(),
                      QDateTime::fromMSecsSinceEpoch(qint64(r.value(u"lastSeenMs"_s).toDouble())),
                      r.value(u"rssi"_s).toInt()});
    }
    Q_EMIT scanResultsChanged(results);
  } else if (kind == u"connection"_s) {
    const BleConnectionState state = connectionFromName(event.value(u"state"_s).toString());
    _states.insert(remoteId, state);
    if (event.contains(u"mtu"_s)) {
      _mtus.insert(remoteId, event.value(u"mtu"_s).toInt());
    }
    Q_EMIT connectionStateChanged(remoteId, state);
  } else if (kind == u"notify"_s) {
    Q_EMIT notified(remoteId, event.value(u"characteristic"_s).toString(),
                    QByteArray::fromHex(event.value(u"value"_s).toString().toLatin1()));
  } else if (kind == u"notify_error"_s) {
    Q_EMIT notifyError(remoteId, event.value(u"characteristic"_s).toString(), event.value(u"error"_s).toString());
  }
}

QCoro::Task<QJsonObject> SocketBleClient::call(QJsonObject request) {
  ensureConnected();
  const int id = _nextId++;
  request.insert(u"id"_s, id);
  // A waiter of its own, signalled once: awaiting the shared "replied" signal broke when a burst of
  // answers queued a second delivery to a request that had already gone on.
  const QPointer<SocketBleReplyWaiter> waiter = new SocketBleReplyWaiter(this);
  _waiting.insert(id, waiter);
  _socket->write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
  const auto arrived = co_await qCoro(waiter.data(), &SocketBleReplyWaiter::arrived, std::chrono::seconds(10));
  if (!waiter) {
    throw BleError("Bluetooth stand-in closed");
  }
  _waiting.remove(id);
  const QJsonObject body = waiter->body;
  waiter->deleteLater();
  if (!arrived) {
    throw BleError("Bluetooth stand-in did not answer");
  }
  if (!body.value(u"ok"_s).toBool()) {
    throw BleError(body.value(u"error"_s).toString().toStdString());
  }
  co_return body;
}

bool SocketBleClient::isSupported() const { return _supported; }
BleAdapterState SocketBleClient::adapterState() const { return _adapter; }

QCoro::Task<void> SocketBleClient::turnOn() {
  QJsonObject request{{u"op"_s, u"turnOn"_s}};
  co_await call(request);
}

QCoro::Task<void> SocketBleClient::startScan(qint64 timeoutMs) {
  QJsonObject request{{u"op"_s, u"scan"_s}, {u"timeoutMs"_s, double(timeoutMs)}};
  co_await call(request);
}

QCoro::Task<void> SocketBleClient::stopScan() {
  QJsonObject request{{u"op"_s, u"stopScan"_s}};
  co_await call(request);
}

bool SocketBleClient::isScanning() const { return _scanning; }

BleConnectionState SocketBleClient::connectionState(const QString& remoteId) const {
  return _states.value(remoteId, BleConnectionState::disconnected);
}

QCoro::Task<void> SocketBleClient::connectDevice(const QString& remoteId, qint64 timeoutMs) {
  QJsonObject request{{u"op"_s, u"connect"_s}, {u"remoteId"_s, remoteId}, {u"timeoutMs"_s, double(timeoutMs)}};
  co_await call(request);
}

QCoro::Task<QList<BleService>> SocketBleClient::discoverServices(const QString& remoteId) {
  QJsonObject request{{u"op"_s, u"services"_s}, {u"remoteId"_s, remoteId}};
  const QJsonObject reply = co_await call(request);
  QList<BleService> services;
  const QJsonArray list = reply.value(u"services"_s).toArray();
  for (const QJsonValue& value : list) {
    const QJsonObject s = value.toObject();
    BleService service{s.value(u"uuid"_s).toString(), {}};
    const QJsonArray chars = s.value(u"characteristics"_s).toArray();
    for (const QJsonValue& c : chars) {
      const QJsonObject o = c.toObject();
      service.characteristics.append({o.value(u"uuid"_s).toString(), o.value(u"write"_s).toBool(),
                                      o.value(u"writeWithoutResponse"_s).toBool(), o.value(u"notify"_s).toBool()});
    }
    services.append(service);
  }
  co_return services;
}

QCoro::Task<int> SocketBleClient::requestMtu(const QString& remoteId, int mtu) {
  QJsonObject request{{u"op"_s, u"requestMtu"_s}, {u"remoteId"_s, remoteId}, {u"mtu"_s, mtu}};
  const QJsonObject reply = co_await call(request);
  const int settled = reply.value(u"mtu"_s).toInt();
  _mtus.insert(remoteId, settled);
  co_return settled;
}

std::optional<int> SocketBleClient::mtu(const QString& remoteId) const {
  const auto found = _mtus.constFind(remoteId);
  return found == _mtus.constEnd() ? std::nullopt : std::optional<int>(*found);
}

QCoro::Task<void> SocketBleClient::setNotify(const QString& remoteId, const QString& service,
                                             const QString& characteristic, bool enable) {
  QJsonObject request{{u"op"_s, u"notify"_s},
                      {u"remoteId"_s, remoteId},
                      {u"service"_s, service},
                      {u"characteristic"_s, characteristic},
                      {u"enable"_s, enable}};
  co_await call(request);
}

QCoro::Task<void> SocketBleClient::write(const QString& remoteId, const QString& service, const QString& characteristic,
                                         const QByteArray& value, bool withoutResponse) {
  QJsonObject request{{u"op"_s, u"write"_s},
                      {u"remoteId"_s, remoteId},
                      {u"service"_s, service},
                      {u"characteristic"_s, characteristic},
                      {u"value"_s, QString::fromLatin1(value.toHex())},
                      {u"withoutResponse"_s, withoutResponse}};
  co_await call(request);
}

QCoro::Task<void> SocketBleClient::disconnectDevice(const QString& remoteId) {
  QJsonObject request{{u"op"_s, u"disconnect"_s}, {u"remoteId"_s, remoteId}};
  co_await call(request);
}

QCoro::Task<PermissionStatus> SocketBluetoothPermission::status() {
  QJsonObject request{{u"op"_s, u"permission"_s}};
  const QJsonObject reply = co_await _client.call(request);
  co_return permissionStatusFromName(reply.value(u"status"_s).toString());
}

QCoro::Task<PermissionStatus> SocketBluetoothPermission::request() {
  QJsonObject request{{u"op"_s, u"requestPermission"_s}};
  const QJsonObject reply = co_await _client.call(request);
  co_return permissionStatusFromName(reply.value(u"status"_s).toString());
}

QCoro::Task<bool> SocketBluetoothPermission::shouldShowRationale() {
  QJsonObject request{{u"op"_s, u"rationale"_s}};
  const QJsonObject reply = co_await _client.call(request);
  co_return reply.value(u"rationale"_s).toBool();
}

QCoro::Task<bool> SocketBluetoothPermission::openAppSettings() {
  QJsonObject request{{u"op"_s, u"openSettings"_s}};
  const QJsonObject reply = co_await _client.call(request);
  co_return reply.value(u"opened"_s).toBool();
}

}  // namespace vn::platform
