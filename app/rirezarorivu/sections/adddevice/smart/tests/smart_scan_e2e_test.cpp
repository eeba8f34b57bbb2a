// The smart-hardware list on the real owners: the catalogue from the stand-in back end, the scan
// and the connect through the app's Bluetooth manager over the socket central against the demo
// stack's Bluetooth stand-in.

#include "host_standin_fixture.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QTest>

#include "ble_loading.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "notice/notification_bar.h"
#include "recording_logger.h"
#include "smart_device_list.h"
#include "smart_device_list_controller.h"
#include "smart_device_widgets.h"
#include "smart_scan_fakes.h"
#include "socket_ble_client.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Drives the list end to end: a separate radio process answers over a socket in a temporary
// directory, and the shared client, permission and device manager all run on that one socket
// client. The set-up order matters, because the permission and the manager are both built from a
// reference to the client.
class SmartScanE2eTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    VNHttpConfig::setBaseUrl(HostType::vnApi, standin().authority(u"api"_s));
    VnLogger::setImpl(&log);
    socketPath = dir.path() + u"/ble"_s;
    radio.start(QString::fromUtf8(VN_BLE_STANDIN_PATH), {u"--socket"_s, socketPath, u"--log"_s, dir.path() + u"/ble.log"_s});
    ASSERT_TRUE(radio.waitForStarted());
    // waitForStarted tells that the process was launched, not that it is listening. The control
    // path shows up a little later, so it is polled every 10 ms for up to 5 s before a client
    // connects.
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(socketPath + u".ctl"_s) && waited.elapsed() < 5000) QThread::msleep(10);
    ASSERT_TRUE(QFileInfo::exists(socketPath + u".ctl"_s));
    auto client = std::make_unique<vn::platform::SocketBleClient>(socketPath);
    // Keep the raw pointer now: the unique_ptr is moved away below, but the object stays at the
    // same address.
    central = client.get();
    // This has to come before the move of `client`, which would leave nothing here to dereference.
    vn::platform::BluetoothPermission::installShared(std::make_unique<vn::platform::SocketBluetoothPermission>(*client));
    vn::platform::BleClient::installShared(std::move(client));
    BTDeviceManager::resetInstance(std::make_unique<BTDeviceManager>(*central));
    SmartScanServices::install(services);
  }
  void TearDown() override {
    // Taken down in reverse: the services, the manager and the permission go before the client
    // that the last two refer to, and the radio process is stopped after its users.
    SmartScanServices::install(nullptr);
    BTDeviceManager::resetInstance();
    vn::platform::BluetoothPermission::installShared(nullptr);
    vn::platform::BleClient::installShared(nullptr);
    radio.kill();
    radio.waitForFinished();
    VnLogger::setImpl(nullptr);
    HostStandinTest::TearDown();
  }
  // Runs the control tool to its end, so the radio has been given the command when this returns. A
  // failed ASSERT leaves this helper and marks the test failed, but the caller carries on.
  void ctl(const QStringList& args) {
    QProcess tool;
    tool.start(QString::fromUtf8(VN_BLE_CTL_PATH), QStringList{u"--socket"_s, socketPath} + args);
    ASSERT_TRUE(tool.waitForFinished(5000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardOutput().constData();
  }

  QTemporaryDir dir;
  QString socketPath;
  QProcess radio;
  // Does not own the client; ownership went to installShared.
  vn::platform::SocketBleClient* central = nullptr;
  vn::test::RecordingLogger log;
  // Shared with the installed services, so the test can read the recorded calls while the page
  // makes them.
  std::shared_ptr<smart_scan_test::RecordingScanServices> services =
      std::make_shared<smart_scan_test::RecordingScanServices>();
};

// The names in result order, for the checks and their failure messages.
QStringList foundNames(const SmartDeviceVM& vm) {
  QStringList names;
  for (const ScannedSmartDevice& found : vm.results()) names << found.name;
  return names;
}

}  // namespace

TEST_F(SmartScanE2eTest, TheListFindsTheStandinsDevicesAndAJ7ConnectsAndOpensTheCellularPage) {
  const LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  NotificationBarController bar;
  SmartDeviceListController controller;
  // Declared after the bar and the controller, so the window and its child list are destroyed
  // before the two objects the list was given pointers to.
  QWidget window;
  window.resize(520, 720);
  auto* list = new SmartDeviceList(&bar, &controller, &window);
  list->resize(520, 720);
  window.show();
  SmartDeviceVM* vm = list->page()->viewModel();
  // qWaitFor runs the event loop while it waits; the catalogue request and the socket traffic need
  // that to make progress.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !vm->isLoading(); }, 10000));
  ASSERT_FALSE(vm->errorText().has_value()) << vm->errorText()->toStdString();
  ASSERT_FALSE(vm->categories().isEmpty());
  ASSERT_TRUE(QTest::qWaitFor([&] { return vm->results().size() >= 2; }, 10000)) << foundNames(*vm).join(u',').toStdString();
  const QStringList names = foundNames(*vm);
  EXPECT_TRUE(names.contains(u"J7-V2-J7AB00007201"_s)) << names.join(u',').toStdString();
  // One row widget for each result: the view has to keep up with the model, not just the model
  // with the radio.
  EXPECT_EQ(list->findChildren<QWidget*>(u"smartFoundItem"_s).size(), vm->results().size());

  ScannedSmartDevice j7;
  for (const ScannedSmartDevice& found : vm->results()) {
    if (found.name.startsWith(u"J7"_s)) j7 = found;
  }
  // Enters at the page's connect handler instead of clicking the row. The loading overlay has to
  // be up as soon as the call returns, before the radio has answered.
  list->page()->_onConnectDevice(j7);
  EXPECT_TRUE(BleLoading::isShown());
  // openPushes rises when the page pushes the next route and stays at 1, because the recorded push
  // does not return until popAll. The paused state checked below depends on the push still being
  // open.
  ASSERT_TRUE(QTest::qWaitFor([&] { return services->openPushes == 1; }, 15000)) << services->calls.join(u'|').toStdString();
  EXPECT_EQ(services->calls.last(), u"push /nonWirelessBleConfigure"_s);
  // The scanned device travels as the route's argument; its remoteId shows that the J7 picked
  // above was passed on and not another result.
  EXPECT_EQ(services->arguments.last().value<ScannedSmartDevice>().device.remoteId, j7.device.remoteId);
  EXPECT_TRUE(log.contains(u"[bt_device_manager] [connectAndPrepare] mtu=185 postPackageLimit=128"_s));
  EXPECT_TRUE(vm->isPaused());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !BleLoading::isShown(); }, 5000));

  // Back from the network page: the link closes and the list looks again a second later.
  services->popAll();
  // popAll lets the suspended push return, which is what the page sees when the user comes back.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !vm->isPaused() && vm->isScanning(); }, 5000));

  // The adapter switched off: the card that asks to switch it on, and no results.
  ctl({u"adapter"_s, u"off"_s});
  // The switch-off comes from outside the app, so the card appears once the radio's event has come
  // through the socket and the event loop.
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->findChild<QWidget*>(u"smartAdapterCard"_s) != nullptr; }, 5000));
  EXPECT_TRUE(vm->results().isEmpty());
  EXPECT_EQ(vm->bluetoothOn(), false);
  // A tap on it asks the radio to switch on; the scan starts again by itself.
  list->findChild<smart_widgets::Tappable*>(u"smartAdapterCard"_s)->tap();
  ASSERT_TRUE(QTest::qWaitFor([&] { return vm->bluetoothOn() == true; }, 5000));
  // Either state will do: by the time of the check a restarted scan may already have delivered
  // results.
  ASSERT_TRUE(QTest::qWaitFor([&] { return vm->isScanning() || vm->hasResults(); }, 5000));
}
