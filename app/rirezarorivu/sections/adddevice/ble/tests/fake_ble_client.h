/*
 * Stands in for the Bluetooth client entirely in memory. No coroutine here awaits anything, so
 * each finishes within the call that starts it. A test scripts its devices by id before
 * connecting; connection changes then go through one setter that stores and signals them, while
 * notifications and scan reports are emitted just as the test hands them over.
 */
#pragma once

#include "ble_client.h"
#include "time_source.h"

#include <QtCore/QHash>

#include <functional>
#include <optional>

namespace vn::test {

// A BLE central without a radio: devices are scripted, every write is kept with its time, and
// the test plays the device by answering writes with notifications.
class FakeBleClient final : public vn::platform::BleClient {
 public:
  // These defaults also describe an id the test never inserted, since lookups fall back to a
  // default Device: it connects, has an MTU of 185 and offers no services.
  struct Device {
    QList<vn::platform::BleService> services;
    std::optional<int> mtu = 185;
    bool connectCompletes = true;
    bool mtuRequestFails = false;
  };
  struct Write {
    QString remoteId;
    QString characteristic;
    QByteArray value;
    bool withoutResponse = false;
    qint64 atMs = 0;
  };

  // The ids are the full 128-bit forms of the short ids ffff, ff01 and ff02 on the Bluetooth base
  // UUID.
  static vn::platform::BleService standardService() {
    return {QStringLiteral("0000ffff-0000-1000-8000-00805f9b34fb"),
            {{QStringLiteral("0000ff01-0000-1000-8000-00805f9b34fb"), true, false, false},
             {QStringLiteral("0000ff02-0000-1000-8000-00805f9b34fb"), false, false, true}}};
  }

  bool supported = true;
  vn::platform::BleAdapterState adapter = vn::platform::BleAdapterState::on;
  QHash<QString, Device> devices;
  QHash<QString, vn::platform::BleConnectionState> states;
  QList<Write> writes;
  QStringList notifyEnabled;
  int disconnects = 0;
  int scansStarted = 0;
  bool scanning = false;
  std::function<void(const Write&)> onWrite;

  bool isSupported() const override { return supported; }
  vn::platform::BleAdapterState adapterState() const override { return adapter; }
  QCoro::Task<void> turnOn() override { co_return; }
  QCoro::Task<void> startScan(qint64) override {
    ++scansStarted;
    scanning = true;
    co_return;
  }
  QCoro::Task<void> stopScan() override {
    scanning = false;
    co_return;
  }
  bool isScanning() const override { return scanning; }
  vn::platform::BleConnectionState connectionState(const QString& id) const override {
    return states.value(id, vn::platform::BleConnectionState::disconnected);
  }
  QCoro::Task<void> connectDevice(const QString& id, qint64) override {
    setState(id, vn::platform::BleConnectionState::connecting);
    // With connectCompletes false the task still ends normally and the state stays connecting, so
    // a test can play a link that never comes up or finish it later with setState.
    if (devices.value(id).connectCompletes) {
      setState(id, vn::platform::BleConnectionState::connected);
    }
    co_return;
  }
  QCoro::Task<QList<vn::platform::BleService>> discoverServices(const QString& id) override {
    co_return devices.value(id).services;
  }
  QCoro::Task<int> requestMtu(const QString& id, int) override {
    if (devices.value(id).mtuRequestFails) {
      throw vn::platform::BleError("mtu refused");
    }
    // Without a scripted MTU the request answers 23, the BLE default, while mtu() keeps returning
    // nullopt.
    co_return devices.value(id).mtu.value_or(23);
  }
  std::optional<int> mtu(const QString& id) const override { return devices.value(id).mtu; }
  QCoro::Task<void> setNotify(const QString&, const QString&, const QString& characteristic, bool enable) override {
    // Only enabling is recorded; switching notifications off leaves no trace in the list.
    if (enable) {
      notifyEnabled.append(characteristic);
    }
    co_return;
  }
  QCoro::Task<void> write(const QString& id, const QString&, const QString& characteristic, const QByteArray& value,
                          bool withoutResponse) override {
    // The write is recorded before the hook runs, so a handler finds it as the last entry and can
    // answer before the caller's write returns.
    writes.append({id, characteristic, value, withoutResponse, vn::toolkit::monotonicMs()});
    if (onWrite) {
      onWrite(writes.last());
    }
    co_return;
  }
  QCoro::Task<void> disconnectDevice(const QString& id) override {
    ++disconnects;
    setState(id, vn::platform::BleConnectionState::disconnected);
    co_return;
  }

  void setState(const QString& id, vn::platform::BleConnectionState state) {
    // Stored before the signal, so a slot that asks for the connection state already reads the new
    // one. The signal goes out even when the state is unchanged.
    states.insert(id, state);
    Q_EMIT connectionStateChanged(id, state);
  }
  void notifyFrame(const QString& id, const QString& characteristic, const QByteArray& value) {
    Q_EMIT notified(id, characteristic, value);
  }
  // Does not look at the scanning flag, which lets a test deliver a report after the scan was
  // stopped.
  void reportScan(const QList<vn::platform::BleScanResult>& results) { Q_EMIT scanResultsChanged(results); }
};

}  // namespace vn::test
