// The tray's window-close hooks of the helper mode reach the USB window's view model.

#include <gtest/gtest.h>

#include "manual_time_source.h"
#include "remote_usbip_vm.h"
#include "tray_services.h"
#include "usbip_test_doubles.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::UsbipOwners;
using vn::test::UsbipTable;

TEST(UsbipTrayHooksTest, TheCloseEndsTheRedirectionsOnlyWhileTheWindowAndItsFeatureStand) {
  // Time moves only through advance(), so the wait during the close lasts exactly as long as the
  // test decides.
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scopedClock(clock);
  auto table = std::make_shared<UsbipTable>();
  table->devices = {UsbipTable::device(u"1-1"_s, u"R1"_s, UsbipDeviceStatus::mapped, 4242)};
  UsbipOwners owners;
  UsbipIpcClient::install(table);
  RemoteUsbipVMServices::install(owners.services());
  TrayServices& tray = TrayServices::instance();
  // Before the window exists the close has nothing to end first.
  EXPECT_FALSE(tray.usbipConnected());

  const auto vm = RemoteUsbipVM::create(u"R1"_s);
  vm->onUsbipMsgNotify(1261, {QVariant(), 1});
  EXPECT_TRUE(tray.usbipConnected());
  // The window still exists here; the loss of the feature alone is enough to make the tray report
  // no connection.
  vm->pluginMgrStateModify(PluginState::disconnect, std::nullopt);
  EXPECT_FALSE(tray.usbipConnected());
  vm->pluginMgrStateModify(PluginState::success, std::nullopt);

  tray.notifyUsbipWindowCloseFromTray();
  // Either state is accepted, as the close may still be waiting on the clock. The single unmap
  // call matches the one device mapped by this process.
  EXPECT_TRUE(vm->isClosing() || vm->isDestroyed());
  EXPECT_EQ(owners.callsOf(u"control_usbip_unmap_device_async"_s).size(), 1);
  clock->advance(1000);
  EXPECT_TRUE(vm->isDestroyed());
  EXPECT_FALSE(tray.usbipConnected());
  vm->dispose();
  // The installed callbacks point at the local owners, so they are removed before it goes out of
  // scope.
  UsbipIpcClient::install(nullptr);
  RemoteUsbipVMServices::install(nullptr);
}
