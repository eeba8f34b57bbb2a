#pragma once

#include "ble_client.h"
#include "bluetooth_permission.h"

#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <memory>

class QLocalSocket;

namespace vn::platform {

// One request's answer, delivered once.
class SocketBleReplyWaiter final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  QJsonObject body;

 Q_SIGNALS:
  void arrived();
};

// A central whose radio is a peer on a local socket (one JSON object a line each way): the demo
// stack's Bluetooth stand-in plays the adapter, the permission and the devices behind it.
// Requests carry an "id" and are answered with the same "id"; events ("adapter", "scan",
// "connection", "notify", "notify_error") come unasked.
class SocketBleClient final : public BleClient {
  Q_OBJECT

 public:
  explicit SocketBleClient(QString socketPath);
  ~SocketBleClient() override;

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

  // Sends `request` and answers the peer's reply; BleError when it reports a failure, is gone
  // or does not answer within 10 s.
  QCoro::Task<QJsonObject> call(QJsonObject request);

  Q_DISABLE_COPY_MOVE(SocketBleClient)

 Q_SIGNALS:
  void replied(int id, const QJsonObject& reply);

 private:
  void ensureConnected() const;
  void onReadyRead();
  void onEvent(const QJsonObject& event);

  QString _path;
  std::unique_ptr<QLocalSocket> _socket;
  QByteArray _buffer;
  int _nextId = 1;
  QHash<int, QPointer<SocketBleReplyWaiter>> _waiting;
  bool _supported = true;
  BleAdapterState _adapter = BleAdapterState::unknown;
  bool _scanning = false;
  QHash<QString, BleConnectionState> _states;
  QHash<QString, int> _mtus;
};

// The permission the stand-in plays.
class SocketBluetoothPermission final : public BluetoothPermission {
 public:
  explicit SocketBluetoothPermission(SocketBleClient& client) : _client(client) {}
  QCoro::Task<PermissionStatus> status() override;
  QCoro::Task<PermissionStatus> request() override;
  QCoro::Task<bool> shouldShowRationale() override;
  QCoro::Task<bool> openAppSettings() override;

 private:
  SocketBleClient& _client;
};

BleAdapterState adapterStateFromName(const QString& name);
QString adapterStateName(BleAdapterState state);
PermissionStatus permissionStatusFromName(const QString& name);

}  // namespace vn::platform
