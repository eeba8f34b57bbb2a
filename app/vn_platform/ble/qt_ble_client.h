#pragma once

#include "ble_client.h"

#include <memory>

namespace vn::platform {

namespace bluetooth {
class Central;
}

// The product client over QtBluetooth (BlueZ on Linux), which lives in the Bluetooth module
// (bluetooth_port.h) this client opens when it is made. Without the module the adapter is
// unavailable: no scan, no device, as on a machine without Bluetooth.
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
  std::unique_ptr<bluetooth::Central> _central;
};

}  // namespace vn::platform
