/*
 * Plays both sides that the USB view model talks to, so tests and the scene can run it without a
 * service or a driver. UsbipTable is installed as the IPC client and answers from its own device
 * list, while UsbipOwners builds a set of callbacks for the remaining calls. A test sets the
 * public fields, installs both, drives the view model and then reads the logged calls. The two
 * share no state: an unmap answered by UsbipOwners does not change a device in UsbipTable.
 */
#pragma once

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <memory>
#include <optional>

#include "plugin_type.h"
#include "remote_usbip_vm_services.h"
#include "time_source.h"
#include "usbip_device.h"
#include "usbip_ipc_client.h"

namespace vn::test {

// The service's USB-over-IP endpoint as the tests play it: a device table it answers and changes
// as the service does (map_device records waitMap and the host), and a log of every call.
class UsbipTable final : public UsbipIpcClient {
 public:
  QList<UsbipDevice> devices;
  QList<QJsonArray> calls;  // [fn, args...]
  // Status reads are counted here and leave no entry in calls, so polling does not clutter the
  // log.
  int reads = 0;
  qint64 readDelayMs = 0;  // >0: a read waits that long on the installed clock
  bool failNextRead = false;

  // The texts are derived from the bus id: "1-1" gives the name "Device 1-1" and a path ending in
  // "\1-1". Status, host and owner are taken as given, so a test can build combinations the
  // service would reach only in steps.
  static UsbipDevice device(const QString& busId, const QString& remoteId, UsbipDeviceStatus status,
                            qint64 owner = 0, bool connected = true) {
    UsbipDevice d;
    d.detail.busid = busId;
    d.detail.name = QStringLiteral("Device ") + busId;
    d.detail.clazz = QStringLiteral("Mass storage");
    d.detail.path = QStringLiteral("USB\\VID_0781&PID_5581\\") + busId;
    d.remoteId = remoteId;
    d.status = status;
    d.owerProcessId = owner;
    d.connected = connected;
    return d;
  }

  // The pointer leads into the list itself, so a write through it changes the table. Use it at
  // once: adding, removing or replacing devices can invalidate it. An unknown bus id gives
  // nullptr.
  UsbipDevice* find(const QString& busId) {
    for (UsbipDevice& d : devices) {
      if (d.busid() == busId) return &d;
    }
    return nullptr;
  }
  QList<QJsonArray> callsOf(const QString& fn) const {
    QList<QJsonArray> found;
    for (const QJsonArray& call : calls) {
      if (call.at(0).toString() == fn) found << call;
    }
    return found;
  }

  QCoro::Task<bool> start() override {
    calls << QJsonArray{QStringLiteral("start")};
    co_return true;
  }
  QCoro::Task<QList<UsbipDevice>> getDeviceStatus() override {
    // Counted before the wait, so a read still in progress is already included.
    ++reads;
    if (readDelayMs > 0) {
      QCoro::Task<> waiting = vn::toolkit::sleepFor(readDelayMs);
      co_await std::move(waiting);
    }
    if (failNextRead) {
      // Cleared before the throw, so exactly one read fails and the next one answers normally.
      failNextRead = false;
      throw UsbipDeviceDecodeError("UsbipDevice: \"Detail\" is not an object");
    }
    // Copied after the wait, so changes made to the table while a delayed read is pending appear
    // in its answer.
    QList<UsbipDevice> copy = devices;
    co_return copy;
  }
  QCoro::Task<> updateDeviceStatus(QString busId, UsbipDeviceStatus status) override {
    // The call is logged even when the bus id is unknown; only the change to the table is then
    // skipped. The other writing calls that take a bus id do the same.
    calls << QJsonArray{QStringLiteral("update_dev_status"), busId, static_cast<int>(status)};
    if (UsbipDevice* d = find(busId)) d->status = status;
    co_return;
  }
  QCoro::Task<> updateDevOwnerProcessId(QString busId, qint64 processId) override {
    calls << QJsonArray{QStringLiteral("update_dev_owner_process_id"), busId, processId};
    if (UsbipDevice* d = find(busId)) d->owerProcessId = processId;
    co_return;
  }
  QCoro::Task<> updateDevPerf(QList<UsbipDevicePerfReport> reports) override {
    // The reports are logged as one JSON string, and the speeds in the table stay as they were.
    calls << QJsonArray{QStringLiteral("update_dev_perf"), QString::fromUtf8(usbipPerfReportsJson(reports))};
    co_return;
  }
  QCoro::Task<> mapDevice(QString busId, QString remoteId) override {
    calls << QJsonArray{QStringLiteral("map_device"), busId, remoteId};
    if (UsbipDevice* d = find(busId)) {
      // Goes no further than waitMap and leaves the owner alone; a test that needs the device
      // mapped has to set that in the table itself.
      d->status = UsbipDeviceStatus::waitMap;
      d->remoteId = remoteId;
    }
    co_return;
  }
};

// The view model's other owners, recorded: the feature's control, the core's decryption, the
// stub driver and the feature's disconnect.
struct UsbipOwners {
  QList<QJsonArray> calls;  // [fn, args...]
  std::optional<QString> auth;
  std::optional<bool> unmapAnswer = true;
  qint64 unmapDelayMs = 0;
  // An entry here can only say true or false; an answer of none has to come from unmapAnswer.
  QHash<QString, bool> unmapAnswers;  // per bus id, over unmapAnswer
  qint64 pid = 4242;

  QList<QJsonArray> callsOf(const QString& fn) const {
    QList<QJsonArray> found;
    for (const QJsonArray& call : calls) {
      if (call.at(0).toString() == fn) found << call;
    }
    return found;
  }

  // The callbacks capture this object, so it must outlive the services. They read its fields when
  // called, so a test can change an answer after installing them.
  std::shared_ptr<RemoteUsbipVMServices> services() {
    auto s = std::make_shared<RemoteUsbipVMServices>();
    s->pluginState = [](const QString&) { return PluginState::success; };
    s->addStateListener = [](const std::shared_ptr<IPluginMgrStateListener>&, const QString&) {};
    s->removeStateListener = [](const std::shared_ptr<IPluginMgrStateListener>&, const QString&) {};
    s->setEventListener = [this](const QString& remoteId, const std::shared_ptr<ControlUsbipListener>&) {
      calls << QJsonArray{QStringLiteral("setUsbipEventListener"), remoteId};
    };
    s->mapDevice = [this](const QString&, const UsbipDevice& device, bool reconnect) {
      calls << QJsonArray{QStringLiteral("control_usbip_map_device"), QString::fromUtf8(device.toJsonText()),
                          reconnect ? 1 : 0};
      return true;
    };
    // The arguments are taken by value because the coroutine may outlast the caller's strings. It
    // also reads its capture after the wait, so the callback itself must stay alive until the
    // answer is given.
    s->unmapDevice = [this](QString, QString busId) -> QCoro::Task<std::optional<bool>> {
      calls << QJsonArray{QStringLiteral("control_usbip_unmap_device_async"), busId};
      if (unmapDelayMs > 0) {
        QCoro::Task<> waiting = vn::toolkit::sleepFor(unmapDelayMs);
        co_await std::move(waiting);
      }
      // Chosen after the delay, so an answer changed while the unmap is pending still counts.
      const std::optional<bool> answer = unmapAnswers.contains(busId) ? std::optional<bool>(unmapAnswers.value(busId))
                                                                       : unmapAnswer;
      co_return answer;
    };
    s->setSpeedLimit = [this](const QString&, bool enabled, qint64 value) {
      // Logs the process id ahead of the limit and leaves out the remote id it was called with.
      calls << QJsonArray{QStringLiteral("control_usbip_set_speed_limit"), pid, enabled ? 1 : 0, value};
    };
    s->speedLimitAuth = [this](const QString&) { return auth; };
    // Hands the text back unchanged, so tests can supply plain text where encrypted data is
    // expected.
    s->decryptControlled = [](const QString& text) { return text; };
    s->checkInstallStubDriver = [this]() -> QCoro::Task<> {
      calls << QJsonArray{QStringLiteral("checkInstallStubDriver")};
      co_return;
    };
    s->disconnectFeature = [this](const QString& remoteId) {
      calls << QJsonArray{QStringLiteral("disconnect"), remoteId};
    };
    s->loginUsageStats = [](const QString&) {};
    s->processId = [this] { return pid; };
    return s;
  }
};

}  // namespace vn::test
