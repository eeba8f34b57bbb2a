#pragma once

#include <QtCore/QQueue>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <qcoro/qcorotimer.h>

#include <chrono>
#include <memory>

#include "bluetooth_permission.h"
#include "bt_device_manager.h"
#include "fake_ble_client.h"
#include "scanned_smart_device.h"
#include "smart_device_catalog.h"
#include "smart_scan_services.h"

namespace smart_scan_test {

// The system permission, scripted: `status` answers until a request, which answers `afterRequest`.
class FakePermission final : public vn::platform::BluetoothPermission {
 public:
  // Both answers start as granted, so a test that scripts nothing gets past the permission step.
  vn::platform::PermissionStatus current = vn::platform::PermissionStatus::granted;
  vn::platform::PermissionStatus afterRequest = vn::platform::PermissionStatus::granted;
  int statusCalls = 0;
  int requests = 0;
  int settingsOpened = 0;

  QCoro::Task<vn::platform::PermissionStatus> status() override {
    ++statusCalls;
    co_return current;
  }
  QCoro::Task<vn::platform::PermissionStatus> request() override {
    ++requests;
    // The answer sticks: with `current` set to a refusal and `afterRequest` left alone, status()
    // gives the refusal, request() gives granted, and status() gives granted from then on.
    current = afterRequest;
    co_return current;
  }
  QCoro::Task<bool> shouldShowRationale() override { co_return false; }
  QCoro::Task<bool> openAppSettings() override {
    ++settingsOpened;
    co_return true;
  }
};

// Every dialog, toast and push leaves a line in `calls`; a push stays open until `popAll`.
class RecordingScanServices final : public SmartScanServices {
 public:
  QStringList calls;
  QList<QVariant> arguments;
  int openPushes = 0;
  int popsRequested = 0;
  // Empty until a permission dialog was asked for. The callback is kept and not run, so a test
  // calls it to play the tap on OK; a later dialog replaces it.
  std::function<void()> permissionOk;

  void showPermissionDialog(std::function<void()> onOk) override {
    calls << QStringLiteral("permissionDialog");
    permissionOk = std::move(onOk);
  }
  // Finishes at once, as if the dialog had been dismissed; the two forms differ in the recorded
  // line.
  QCoro::Task<> showNotFoundDialog(bool withCancel) override {
    calls << (withCancel ? QStringLiteral("notFoundDialog cancel+ok") : QStringLiteral("notFoundDialog ok"));
    co_return;
  }
  void toast(QWidget*, const QString& text) override { calls << QStringLiteral("toast ") + text; }
  QCoro::Task<QVariant> pushNamed(const QWidget*, QString name, QVariant argument) override {
    calls << QStringLiteral("push ") + name;
    arguments << argument;
    ++openPushes;
    // A counter and not a flag: a push waits for the count to move on from what it saw on entry.
    // One opened at 0 ends when popAll makes it 1, while one opened after that sees 1 and stays
    // open until the next popAll.
    const int seen = popsRequested;
    while (popsRequested == seen) co_await QCoro::sleepFor(std::chrono::milliseconds(10));
    --openPushes;
    co_return QVariant();
  }
  // Records the request without releasing a suspended push; popAll does that.
  void pop(const QWidget*) override { calls << QStringLiteral("pop"); }
  // Returns before the pushes do. They wake on their 10 ms timers, so the event loop has to run
  // before openPushes falls.
  void popAll() { ++popsRequested; }
  QCoro::Task<> openBrowser(QString url) override {
    calls << QStringLiteral("browser ") + url;
    co_return;
  }
  // Ends at once and leaves openPushes alone, unlike pushNamed.
  QCoro::Task<> pushSimQrScan(QWidget*) override {
    calls << QStringLiteral("simQrScan");
    co_return;
  }
};

// The model's picture is our asset of the model, as the back end would serve it.
inline DeviceInfo info(const QString& model, const QString& name, const QString& type) {
  QString picture;
  for (const SocketModel& row : builtInSocketModels()) {
    // Letter case is ignored; a model without a built-in row keeps an empty picture.
    if (row.modelCode.compare(model, Qt::CaseInsensitive) == 0) picture = row.image;
  }
  return DeviceInfo{model, picture, name, type};
}

// Two "smartplug" categories: power strips (J7, H6, J9, J9Pro) and sockets (H3Pro BLE, J5Pro).
inline ADHostGroup catalogue() {
  ADHostGroup group;
  group.products << Products{QStringLiteral("smartplug"), QStringLiteral("Power strips"),
                             DeviceModel{{info(QStringLiteral("J7"), QStringLiteral("J7 power strip"), QStringLiteral("4")),
                                          info(QStringLiteral("H6"), QStringLiteral("H6 outlet"), QStringLiteral("6")),
                                          info(QStringLiteral("J9"), QStringLiteral("J9 PDU"), QStringLiteral("4")),
                                          info(QStringLiteral("J9Pro"), QStringLiteral("J9Pro PDU"), QStringLiteral("4"))}}};
  group.products << Products{QStringLiteral("smartplug"), QStringLiteral("Sockets"),
                             DeviceModel{{info(QStringLiteral("H3Pro BLE"), QStringLiteral("H3Pro"), QStringLiteral("4")),
                                          info(QStringLiteral("J5Pro"), QStringLiteral("J5Pro socket"), QStringLiteral("1"))}}};
  return group;
}

// `local` is the name in the advertisement and is empty unless given, so a test can tell it apart
// from the platform's name. The result is stamped with the current time and therefore counts as
// just seen.
inline vn::platform::BleScanResult seen(const QString& id, const QString& platformName, const QString& local = {}) {
  vn::platform::BleScanResult result;
  result.device = {id, platformName};
  result.advertisedName = local;
  result.lastSeen = QDateTime::currentDateTimeUtc();
  return result;
}

// The fake radio, the fake permission and the recording services installed for one test.
struct Rig {
  // Neither pointer owns its object: both are taken before the unique_ptr is handed over and are
  // for use while the Rig lives.
  vn::test::FakeBleClient* client = nullptr;
  FakePermission* permission = nullptr;
  std::shared_ptr<RecordingScanServices> services = std::make_shared<RecordingScanServices>();

  Rig() {
    auto fake = std::make_unique<vn::test::FakeBleClient>();
    client = fake.get();
    vn::platform::BleClient::installShared(std::move(fake));
    // The manager is built on the fake client, so the client has to exist first.
    BTDeviceManager::resetInstance(std::make_unique<BTDeviceManager>(*client));
    auto perm = std::make_unique<FakePermission>();
    permission = perm.get();
    vn::platform::BluetoothPermission::installShared(std::move(perm));
    SmartScanServices::install(services);
  }
  // The manager is reset before the client it was built on is replaced.
  ~Rig() {
    SmartScanServices::install(nullptr);
    BTDeviceManager::resetInstance();
    vn::platform::BluetoothPermission::installShared(nullptr);
    vn::platform::BleClient::installShared(nullptr);
  }
  // The platform's scan ends by itself.
  void scanEnds() {
    // Set before the signal, so a slot that runs inside the emit and reads the flag already finds
    // the scan stopped.
    client->scanning = false;
    Q_EMIT client->scanningChanged(false);
  }
};

}  // namespace smart_scan_test
