#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace vn::platform {

// The Bluetooth Low Energy central the adding flows talk to. One client serves the whole app;
// `shared()` is the product's (QtBluetooth), or the demo stack's stand-in when VN_BLE_STANDIN
// names its socket.
//
// State machine of one device: disconnected -> connecting -> connected -> (disconnected). A
// connect that times out leaves the device disconnected; services, MTU, notifications and
// writes need a connected device and fail with BleError otherwise. Scans report the whole list
// seen in the running scan on every change; a scan ends by itself after its time-out.

class BleError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class BleAdapterState { unknown, unavailable, unauthorized, turningOn, on, turningOff, off };
enum class BleConnectionState { disconnected, connecting, connected, disconnecting };

struct BleDevice {
  QString remoteId;      // the address (or the platform's id) of the device
  QString platformName;  // the name the platform knows the device by; may be empty
};

struct BleScanResult {
  BleDevice device;
  QString advertisedName;  // the local name of the last advertisement
  QDateTime lastSeen;
  int rssi = 0;
};

struct BleCharacteristic {
  QString uuid;
  bool canWrite = false;
  bool canWriteWithoutResponse = false;
  bool canNotify = false;
};

struct BleService {
  QString uuid;
  QList<BleCharacteristic> characteristics;
};

class BleClient : public QObject {
  Q_OBJECT

 public:
  ~BleClient() override = default;

  // The app's client: the stand-in's when VN_BLE_STANDIN is set, else the product one.
  static BleClient& shared();
  // Puts `client` in place of the shared one (tests); nullptr goes back to the default.
  static void installShared(std::unique_ptr<BleClient> client);

  virtual bool isSupported() const = 0;
  virtual BleAdapterState adapterState() const = 0;
  // Asks the system to switch the adapter on; the answer comes as adapterStateChanged.
  virtual QCoro::Task<void> turnOn() = 0;

  virtual QCoro::Task<void> startScan(qint64 timeoutMs) = 0;
  virtual QCoro::Task<void> stopScan() = 0;
  virtual bool isScanning() const = 0;

  virtual BleConnectionState connectionState(const QString& remoteId) const = 0;
  // Starts connecting; completes once the attempt ended (connected or not), at most after
  // `timeoutMs`. Fails with BleError when the platform refuses the attempt outright.
  virtual QCoro::Task<void> connectDevice(const QString& remoteId, qint64 timeoutMs) = 0;
  virtual QCoro::Task<QList<BleService>> discoverServices(const QString& remoteId) = 0;
  // Asks for a larger MTU and answers the MTU in force afterwards.
  virtual QCoro::Task<int> requestMtu(const QString& remoteId, int mtu) = 0;
  // The connection's MTU; none when it cannot be read.
  virtual std::optional<int> mtu(const QString& remoteId) const = 0;
  virtual QCoro::Task<void> setNotify(const QString& remoteId, const QString& service, const QString& characteristic,
                                      bool enable) = 0;
  virtual QCoro::Task<void> write(const QString& remoteId, const QString& service, const QString& characteristic,
                                  const QByteArray& value, bool withoutResponse) = 0;
  virtual QCoro::Task<void> disconnectDevice(const QString& remoteId) = 0;

 Q_SIGNALS:
  void adapterStateChanged(vn::platform::BleAdapterState state);
  void scanResultsChanged(const QList<vn::platform::BleScanResult>& results);
  void scanningChanged(bool scanning);
  void connectionStateChanged(const QString& remoteId, vn::platform::BleConnectionState state);
  void notified(const QString& remoteId, const QString& characteristic, const QByteArray& value);
  void notifyError(const QString& remoteId, const QString& characteristic, const QString& error);
};

// Waits until `remoteId` reports connected, for at most `timeoutMs` of the installed time source;
// answers whether it is connected.
QCoro::Task<bool> waitUntilConnected(BleClient& client, QString remoteId, qint64 timeoutMs);

}  // namespace vn::platform
