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
#include "device_presence.h"
#include "media_devices_port.h"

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

// The media module's places: one without it, or with a file that is no such module, is an error
// to tell (and no camera or microphone), never a crash.
TEST(DevicePresenceTest, PlacesWithoutTheMediaModuleGiveNoDevicesAndSayWhy) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString missing = folder.filePath(u"libvn_media_devices.so"_s);
  const QString notALibrary = folder.filePath(u"text/libvn_media_devices.so"_s);
  ASSERT_TRUE(QDir().mkpath(folder.filePath(u"text"_s)));
  QFile text(notALibrary);
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("not a library\n");
  text.close();

  struct Case {
    const char* name;
    QStringList paths;
    const char* said;
  };
  for (const Case& c : {Case{"nothing there", {missing}, "missing"}, Case{"no place at all", {}, "missing"},
                        Case{"a file that is no library", {notALibrary}, "libvn_media_devices.so"},
                        Case{"the missing one first", {missing, notALibrary}, "libvn_media_devices.so"}}) {
    QString error;
    EXPECT_EQ(vn::platform::media::openModule(c.paths, &error), nullptr) << c.name;
    EXPECT_TRUE(error.contains(QString::fromLatin1(c.said))) << c.name << ": " << error.toStdString();
  }
}
