// The device manager over the product's socket central against the demo stack's Bluetooth
// stand-in: scan, connect, the device functions, and the stand-in's controls.

#include "bluetooth_permission.h"
#include "bt_device_manager.h"
#include "socket_ble_client.h"

#include "await_task.h"
#include "recording_logger.h"
#include "vn_logger.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QTest>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using vn::platform::BleScanResult;

namespace {

class BleStandinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VnLogger::setImpl(&log);
    socketPath = dir.path() + u"/ble"_s;
    logPath = dir.path() + u"/ble.log"_s;
    standin.start(QString::fromUtf8(VN_BLE_STANDIN_PATH), {u"--socket"_s, socketPath, u"--log"_s, logPath});
    ASSERT_TRUE(standin.waitForStarted());
    // waitForStarted() only tells that the process runs. The control socket's file is the sign
    // that it can be talked to, so it is polled for up to 5 seconds.
    QElapsedTimer waited;
    waited.start();
    while (!QFileInfo::exists(socketPath + u".ctl"_s) && waited.elapsed() < 5000) QThread::msleep(10);
    ASSERT_TRUE(QFileInfo::exists(socketPath + u".ctl"_s));
  }
  // Goes against the order of use: the manager holds a reference to the client, so it has to go
  // first, and the logger is taken away last because the steps before may still log.
  void TearDown() override {
    manager.reset();
    client.reset();
    standin.kill();
    standin.waitForFinished();
    VnLogger::setImpl(nullptr);
  }

  // Not part of SetUp(), so that a test can set controls such as the MTU or the adapter state
  // before the client exists.
  void startClient() {
    client = std::make_unique<vn::platform::SocketBleClient>(socketPath);
    manager = std::make_unique<BTDeviceManager>(*client);
  }

  // The assertions return from this helper only; after a failed control the test is marked as
  // failed but runs on.
  void ctl(const QStringList& args) {
    QProcess tool;
    tool.start(QString::fromUtf8(VN_BLE_CTL_PATH), QStringList{u"--socket"_s, socketPath} + args);
    ASSERT_TRUE(tool.waitForFinished(5000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardOutput().constData();
  }

  // Waits up to 3 seconds for two results but does not insist on them, since the callers check the
  // list themselves. The callback writes to a local, so stopScan() has to cut the subscription
  // before this returns.
  QList<BleScanResult> scanOnce() {
    QList<BleScanResult> found;
    vn::test::awaitTask(manager->scanDevicesByNames({u"J7"_s, u"H6"_s, u"J9"_s}, [&](const auto& r) { found = r; }, 5000));
    const bool seen = QTest::qWaitFor([&] { return found.size() >= 2; }, 3000);
    Q_UNUSED(seen);
    vn::test::awaitTask(manager->stopScan());
    return found;
  }

  // Looks at the advertised name because one test empties the platform name. ASSERT cannot be used
  // in a function that returns a value, so a missing device is recorded as a failure and an empty
  // result returned.
  BleScanResult j7() {
    for (const auto& r : scanOnce()) {
      if (r.advertisedName.startsWith(u"J7"_s)) return r;
    }
    ADD_FAILURE() << "no J7";
    return {};
  }

  // A member and not a local of connectAndWait(), because the session keeps the error callback and
  // may report long after the connect has returned.
  QList<QPair<int, QString>> errors;
  bool connectAndWait(const BleScanResult& device, qint64 timeoutMs = 5000) {
    bool ready = false;
    vn::test::awaitTask(manager->connect(
        device.device, [this](int code, const QString& message) { errors.append({code, message}); },
        [&ready](bool ok, const QString&, const QString&, const QString&) { ready = ok; }, timeoutMs));
    // False both when the session reported itself as not ready and when it never reported, as on a
    // time-out.
    return ready;
  }

  // Read anew on each call. A log that cannot be opened gives an empty string, so checks for
  // absent text mean something only beside a check for text that is there.
  QString standinLog() {
    QFile file(logPath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }

  QTemporaryDir dir;
  QString socketPath;
  QString logPath;
  QProcess standin;
  vn::test::RecordingLogger log;
  std::unique_ptr<vn::platform::SocketBleClient> client;
  std::unique_ptr<BTDeviceManager> manager;
};

TEST_F(BleStandinTest, ScanConnectAndTheDeviceFunctions) {
  startClient();
  EXPECT_EQ(client->adapterState(), vn::platform::BleAdapterState::on);
  const QList<BleScanResult> found = scanOnce();
  QStringList names;
  for (const auto& r : found) names << r.device.platformName;
  EXPECT_EQ(names, (QStringList{u"J7-V2-J7AB00007201"_s, u"H6-H6SC00007202"_s, u"J9Pro-J9PR00007203"_s}));

  ASSERT_TRUE(connectAndWait(found.at(0)));
  // The limit is the MTU less 3, but at most 128: 185 - 3 = 182 is cut to 128.
  EXPECT_TRUE(log.contains(u"[bt_device_manager] [connectAndPrepare] mtu=185 postPackageLimit=128"_s));
  std::optional<BlufiDevInfoResult> info;
  vn::test::awaitTask(manager->blufiGetDevInfo([&info](const BlufiDevInfoResult& r) { info = r; }), std::chrono::seconds(5));
  ASSERT_TRUE(info.has_value());
  EXPECT_EQ(info->sn, u"J7AB00007201"_s);
  EXPECT_TRUE(info->isSupport4G);
  EXPECT_EQ(info->iccid, u"89860000000000007201"_s);

  // The password comes before the username in the argument list; the serial number is the username
  // here.
  vn::test::awaitTask(manager->blufiSetClientInit(u"mq.example"_s, u"1883"_s, u"S3cretPw"_s, u"J7AB00007201"_s),
                      std::chrono::seconds(5));
  const QString logText = standinLog();
  // The first frame of the session is the app's get_dev_info request with sequence 0.
  EXPECT_TRUE(logText.contains(u"\"dir\":\"app->device\",\"hex\":\"4d1000"_s) || logText.contains(u"\"dir\":\"app->device\",\"hex\":\"4d0000"_s))
      << logText.left(2000).toStdString();
  EXPECT_TRUE(logText.contains(u"\"function\":\"set_client_init\""_s));
  EXPECT_FALSE(logText.contains(u"S3cretPw"_s));
  EXPECT_FALSE(logText.contains(QString::fromLatin1(QByteArray("S3cretPw").toHex())));
  EXPECT_FALSE(log.contains(u"S3cretPw"_s));
  vn::test::awaitTask(manager->blufiClose());
}

TEST_F(BleStandinTest, ControlsShapeTheLink) {
  // Set before the client starts, so that it holds for the connect below; 23 less 3 gives the
  // limit of 20.
  ctl({u"mtu"_s, u"23"_s});
  startClient();
  ASSERT_TRUE(connectAndWait(j7()));
  EXPECT_EQ(manager->session()->postPackageLimit, 20);
  // Fragmented replies at the smallest packets, then reordered and repeated ones, still arrive.
  for (const QString& fault : {u"none"_s, u"reorder"_s, u"repeat"_s, u"json-text"_s}) {
    // The first pass sets no fault and shows that the plain exchange works. A fault is set anew
    // before each later request.
    if (fault != u"none"_s) ctl({u"next"_s, fault});
    std::optional<BlufiDevInfoResult> info;
    vn::test::awaitTask(manager->blufiGetDevInfo([&info](const BlufiDevInfoResult& r) { info = r; }), std::chrono::seconds(5));
    ASSERT_TRUE(info.has_value()) << fault.toStdString();
    EXPECT_EQ(info->sn, u"J7AB00007201"_s) << fault.toStdString();
  }
  ctl({u"next"_s, u"error"_s, u"7"_s});
  // Left running and not awaited, as the test looks for the device's error in the session's error
  // callback. Code 7 from the device is told as 3000 + 7 = 3007.
  auto failing = manager->blufiGetUsrConf();
  EXPECT_TRUE(QTest::qWaitFor([this] { return !errors.isEmpty(); }, 3000));
  ASSERT_FALSE(errors.isEmpty());
  EXPECT_EQ(errors.first(), qMakePair(3007, u"device error"_s));
  vn::test::awaitTask(manager->blufiClose());
}

TEST_F(BleStandinTest, NoServiceConnectNeverAndTheFallbackService) {
  startClient();
  const BleScanResult device = j7();
  ctl({u"no-ff"_s, u"on"_s});
  ASSERT_TRUE(connectAndWait(device));
  EXPECT_TRUE(manager->session()->prepared());
  vn::test::awaitTask(manager->blufiClose());

  ctl({u"no-service"_s, u"on"_s});
  // The exception passes from the session through connect() and awaitTask() to the test. The
  // manager still holds the failed session, so it is closed before the next connect.
  EXPECT_THROW(connectAndWait(device), BlufiStateError);
  vn::test::awaitTask(manager->blufiClose());

  ctl({u"no-service"_s, u"off"_s});
  ctl({u"connect-never"_s, u"on"_s});
  // Emptied so that the count below covers the time-out alone.
  errors.clear();
  EXPECT_FALSE(connectAndWait(device, 300));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(errors.first(), qMakePair(-1, u"connection timeout"_s));
}

TEST_F(BleStandinTest, AdapterAndPermissionStates) {
  ctl({u"adapter"_s, u"off"_s});
  ctl({u"permission"_s, u"permanentlyDenied"_s});
  startClient();
  EXPECT_EQ(client->adapterState(), vn::platform::BleAdapterState::off);
  vn::platform::SocketBluetoothPermission permission(*client);
  EXPECT_EQ(vn::test::awaitTask(permission.status()), vn::platform::PermissionStatus::permanentlyDenied);
  ctl({u"permission"_s, u"limited"_s});
  EXPECT_TRUE(vn::platform::isGrantedOrLimited(vn::test::awaitTask(permission.request())));
  vn::test::awaitTask(client->turnOn());
  // The new adapter state reaches the client as an event, so it is waited for even though turnOn()
  // has finished.
  EXPECT_TRUE(QTest::qWaitFor([this] { return client->adapterState() == vn::platform::BleAdapterState::on; }, 3000));

  ctl({u"empty-name"_s, u"on"_s});
  ctl({u"last-seen-old"_s, u"on"_s});
  QStringList ids;
  for (const auto& r : scanOnce()) ids << r.advertisedName;
  // An age of 20 seconds is past the manager's limit of 15, so the device is left out although its
  // name matches.
  EXPECT_FALSE(ids.contains(u"J7-V2-J7AB00007201"_s)) << "seen 20 s ago";
  ctl({u"last-seen-old"_s, u"off"_s});
  const BleScanResult found = j7();
  // With no platform name the device can only have been matched through the advertised name, the
  // second choice in onScanReport().
  EXPECT_TRUE(found.device.platformName.isEmpty());
  EXPECT_EQ(found.advertisedName, u"J7-V2-J7AB00007201"_s);
}

}  // namespace
