#pragma once

#include "ble_client.h"

#include <QtCore/QByteArray>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

// The Bluetooth stack as the product's central sees it. The stack's library is loaded and bound
// at every start by whatever program links it, so it lives in a module of its own that the app
// opens when the product central is first made (the demo stack's stand-in never opens it). The
// module uses Qt, QCoro and the central's own types (ble_client.h), none of the app's code.
namespace vn::platform::bluetooth {

// What a central tells its owner, on the GUI thread; the owner forwards it as BleClient's signals.
struct CentralEvents {
  std::function<void(BleAdapterState state)> adapterStateChanged;
  std::function<void(const QList<BleScanResult>& results)> scanResultsChanged;
  std::function<void(bool scanning)> scanningChanged;
  std::function<void(const QString& remoteId, BleConnectionState state)> connectionStateChanged;
  std::function<void(const QString& remoteId, const QString& characteristic, const QByteArray& value)> notified;
  std::function<void(const QString& remoteId, const QString& characteristic, const QString& error)> notifyError;
};

// BleClient's calls, with the same meaning and the same BleError failures.
class Central {
 public:
  virtual ~Central() = default;

  virtual bool isSupported() const = 0;
  virtual BleAdapterState adapterState() const = 0;
  virtual QCoro::Task<void> turnOn() = 0;
  virtual QCoro::Task<void> startScan(qint64 timeoutMs) = 0;
  virtual QCoro::Task<void> stopScan() = 0;
  virtual bool isScanning() const = 0;
  virtual BleConnectionState connectionState(const QString& remoteId) const = 0;
  virtual QCoro::Task<void> connectDevice(const QString& remoteId, qint64 timeoutMs) = 0;
  virtual QCoro::Task<QList<BleService>> discoverServices(const QString& remoteId) = 0;
  virtual QCoro::Task<int> requestMtu(const QString& remoteId, int mtu) = 0;
  virtual std::optional<int> mtu(const QString& remoteId) const = 0;
  virtual QCoro::Task<void> setNotify(const QString& remoteId, const QString& service, const QString& characteristic,
                                      bool enable) = 0;
  virtual QCoro::Task<void> write(const QString& remoteId, const QString& service, const QString& characteristic,
                                  const QByteArray& value, bool withoutResponse) = 0;
  virtual QCoro::Task<void> disconnectDevice(const QString& remoteId) = 0;
};

class Stack {
 public:
  virtual ~Stack() = default;

  virtual std::unique_ptr<Central> makeCentral(CentralEvents events) = 0;
};

// The module's one entry point, a C function of this name returning Stack*.
inline constexpr char kEntryPoint[] = "vn_bluetooth";
// The module's base name (lib<name>.so beside the program).
inline constexpr char kModuleName[] = "vn_bluetooth";

// The stack, its module loaded on the first call; none when the module is missing or cannot be
// loaded (loadError() says why), which the product central reports as an unavailable adapter.
// Later calls give the same answer. GUI thread only.
Stack* stack();
QString loadError();

// Opens the module from the first of `paths` that holds one and gives its stack; none, with
// `error` saying why, when none does. stack() opens the usual places with it, once.
Stack* openModule(const QStringList& paths, QString* error);

}  // namespace vn::platform::bluetooth
