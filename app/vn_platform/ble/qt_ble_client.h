#pragma once

#include "ble_client.h"

#include <QtCore/QHash>
#include <QtCore/QPointer>

#include <memory>

class QBluetoothDeviceDiscoveryAgent;
class QBluetoothDeviceInfo;
class QBluetoothLocalDevice;
class QLowEnergyController;
class QLowEnergyService;

namespace vn::platform {

// The product client over QtBluetooth (BlueZ on Linux).
class QtBleClient final : public BleClient {
  Q_OBJECT

 public:
  QtBleClient();
  ~QtBleClient() override;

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

  Q_DISABLE_COPY_MOVE(QtBleClient)

 private:
  struct Link;
  Link* link(const QString& remoteId) const;
  QLowEnergyService* service(const QString& remoteId, const QString& uuid) const;
  void onDeviceSeen(const QBluetoothDeviceInfo& info);

  std::unique_ptr<QBluetoothLocalDevice> _local;
  std::unique_ptr<QBluetoothDeviceDiscoveryAgent> _agent;
  QHash<QString, BleScanResult> _results;
  QList<QString> _resultOrder;
  QHash<QString, std::shared_ptr<QBluetoothDeviceInfo>> _seen;
  QHash<QString, std::shared_ptr<Link>> _links;
};

}  // namespace vn::platform
