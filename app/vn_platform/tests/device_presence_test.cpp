// The desktop's permission facts: a permission is granted where the machine has the device and
// not supported where it lacks it, for the Bluetooth flow and the permission page alike.

#include <QtBluetooth/QBluetoothLocalDevice>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtMultimedia/QAudioDevice>
#include <QtMultimedia/QCameraDevice>
#include <QtMultimedia/QMediaDevices>

#include <gtest/gtest.h>

#include "await_task.h"
#include "bluetooth_permission.h"
#include "bluetooth_port.h"
#include "device_presence.h"
#include "media_devices_port.h"
#include "qt_ble_client.h"
#include "module_places.h"

using namespace Qt::Literals::StringLiterals;
using vn::platform::BluetoothPermission;
using vn::platform::DeviceAccess;
using vn::platform::DevicePresenceSources;
using vn::platform::PermissionDevice;
using vn::platform::PermissionStatus;

TEST(DevicePresenceTest, ABluetoothAdapterCountsWhenTheKernelListsOneEvenWithoutTheBluetoothDaemon) {
  QTemporaryDir sys;
  ASSERT_TRUE(sys.isValid());
  DevicePresenceSources sources;
  sources.bluetoothClassDir = sys.filePath(u"bluetooth"_s);
  const bool stackListsOne = !QBluetoothLocalDevice::allDevices().isEmpty();

  // No class folder at all (no Bluetooth support in the kernel), then an empty one.
  EXPECT_EQ(vn::platform::devicePresent(PermissionDevice::bluetooth, sources), stackListsOne);
  ASSERT_TRUE(QDir().mkpath(sources.bluetoothClassDir));
  EXPECT_EQ(vn::platform::deviceAccess(PermissionDevice::bluetooth, sources),
            stackListsOne ? DeviceAccess::granted : DeviceAccess::notSupported);

  // The kernel's entry for an adapter is a link; a plain entry stands in for it here.
  QFile adapter(sources.bluetoothClassDir + u"/hci0"_s);
  ASSERT_TRUE(adapter.open(QIODevice::WriteOnly));
  adapter.close();
  EXPECT_TRUE(vn::platform::devicePresent(PermissionDevice::bluetooth, sources));
  EXPECT_EQ(vn::platform::deviceAccess(PermissionDevice::bluetooth, sources), DeviceAccess::granted);
}

TEST(DevicePresenceTest, CamerasAndMicrophonesAreWhatTheMediaLayerLists) {
  // Without its module the app would answer "none" whatever the machine has.
  ASSERT_NE(vn::platform::media::devices(), nullptr) << vn::platform::media::loadError().toStdString();
  EXPECT_EQ(vn::platform::devicePresent(PermissionDevice::camera), !QMediaDevices::videoInputs().isEmpty());
  EXPECT_EQ(vn::platform::devicePresent(PermissionDevice::microphone), !QMediaDevices::audioInputs().isEmpty());
}

TEST(DevicePresenceTest, TheDesktopBluetoothPermissionIsNeverDeniedAndAsksNobody) {
  BluetoothPermission::installShared(nullptr);
  BluetoothPermission& permission = BluetoothPermission::shared();
  const PermissionStatus expected =
      vn::platform::devicePresent(PermissionDevice::bluetooth) ? PermissionStatus::granted : PermissionStatus::notSupported;
  EXPECT_EQ(vn::test::awaitTask(permission.status()), expected);
  EXPECT_EQ(vn::test::awaitTask(permission.request()), expected);
  EXPECT_FALSE(vn::test::awaitTask(permission.shouldShowRationale()));
  EXPECT_EQ(vn::platform::permissionStatusName(PermissionStatus::notSupported), u"notSupported"_s);
}

// The product central comes from the Bluetooth module and answers for the machine's adapter; a
// failure it raises inside the module is the BleError the adding flows catch.
TEST(DevicePresenceTest, TheProductBluetoothCentralComesFromItsModule) {
  ASSERT_NE(vn::platform::bluetooth::stack(), nullptr) << vn::platform::bluetooth::loadError().toStdString();
  vn::platform::QtBleClient client;
  const bool adapter = QBluetoothLocalDevice().isValid();
  EXPECT_EQ(client.isSupported(), adapter);
  if (!adapter) {
    EXPECT_EQ(client.adapterState(), vn::platform::BleAdapterState::unavailable);
    QCoro::Task<void> scan = client.startScan(1000);
    EXPECT_THROW(vn::test::awaitTask(std::move(scan)), vn::platform::BleError);
    EXPECT_FALSE(client.isScanning());
  }
  const QString never = u"00:11:22:33:44:55"_s;
  QCoro::Task<void> connect = client.connectDevice(never, 100);
  EXPECT_THROW(vn::test::awaitTask(std::move(connect)), vn::platform::BleError);
  QCoro::Task<QList<vn::platform::BleService>> services = client.discoverServices(never);
  EXPECT_THROW(vn::test::awaitTask(std::move(services)), vn::platform::BleError);
  EXPECT_EQ(client.connectionState(never), vn::platform::BleConnectionState::disconnected);
  EXPECT_EQ(client.mtu(never), std::nullopt);
}

// The modules' places: one without the module, or with a file that is no such module, is an error
// to tell (and no camera, microphone or Bluetooth central), never a crash.
TEST(DevicePresenceTest, PlacesWithoutTheDeviceModulesGiveNothingAndSayWhy) {
  vn::test::expectNoModuleFromPlacesWithout(u"libvn_media_devices.so"_s, [](const QStringList& paths, QString* error) {
    return vn::platform::media::openModule(paths, error) != nullptr;
  });
  vn::test::expectNoModuleFromPlacesWithout(u"libvn_bluetooth.so"_s, [](const QStringList& paths, QString* error) {
    return vn::platform::bluetooth::openModule(paths, error) != nullptr;
  });
}
