// The USB window's view model on the real feature manager and the stand-in core: the redirection
// of a device the service marked, the core's outcome written back, the speed limit, and the close
// that unmaps through the core and lets the feature go. The service's table is played in-process.

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>

#include "model/usbip/vn_plugin_usbip_control.h"
#include "plugin_mgr_fixture.h"
#include "remote_usbip_vm.h"
#include "remote_usbip_vm_services.h"
#include "scoped_env.h"
#include "usbip_test_doubles.h"
#include "vn_plugin_connector_mgr.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::UsbipTable;
using S = UsbipDeviceStatus;

namespace {

const QString kStandinHost = u"USBHOST"_s;

class RemoteUsbipVMStandinTest : public vn::test::PluginMgrTest {
 protected:
  void SetUp() override {
    PluginMgrTest::SetUp();
    UsbipIpcClient::install(table);
    auto services = RemoteUsbipVMServices::standard();
    services->checkInstallStubDriver = []() -> QCoro::Task<> { co_return; };
    services->loginUsageStats = [](const QString&) {};
    services->processId = [] { return qint64(4242); };
    RemoteUsbipVMServices::install(services);
  }
  void TearDown() override {
    if (vm) vm->dispose();
    vm.reset();
    UsbipIpcClient::install(nullptr);
    RemoteUsbipVMServices::install(nullptr);
    PluginMgrTest::TearDown();
  }
  void advance(qint64 ms) {
    for (qint64 passed = 0; passed < ms; passed += 100) {
      clock->advance(100);
      QCoreApplication::processEvents();
    }
  }
  // Posts one event of the USB feature to the connector's plug-in, as the core does.
  static void post(const VNPluginConnector& connector, int type, const QJsonArray& args, const QString& text) {
    const QJsonObject command{{u"cmd"_s, u"post"_s},
                              {u"header"_s, QJsonObject{{u"scope"_s, 6},
                                                        {u"type"_s, type},
                                                        {u"id"_s, *connector._pluginId()},
                                                        {u"reserved"_s, 0},
                                                        {u"args"_s, args}}},
                              {u"payload"_s, QJsonArray{QJsonObject{{u"text"_s, text}}}}};
    ASSERT_TRUE(harness().command(command));
  }
  std::shared_ptr<UsbipTable> table = std::make_shared<UsbipTable>();
  std::shared_ptr<RemoteUsbipVM> vm;
  int windowsDestroyed = 0;
};

TEST_F(RemoteUsbipVMStandinTest, AMarkedDeviceIsMappedThroughTheCoreAndTheCloseUnmapsIt) {
  ASSERT_EQ(connect(vn::test::makeHost(kStandinHost), PluginType::usbip), 0);
  ASSERT_TRUE(vn::test::StandinHarness::waitFor(
      [] { return VNPluginMgr::share().state(PluginType::usbip, kStandinHost) == PluginState::success; }));
  const auto usb = VNPluginMgr::share().usbipInterface(kStandinHost);
  ASSERT_TRUE(usb);
  const qint64 pid = *usb->_pluginId();

  // Bus ids other than the stand-in's own first event ("1-1" at none).
  table->devices = {UsbipTable::device(u"2-1"_s, kStandinHost, S::waitMap, 4242),
                    UsbipTable::device(u"2-2"_s, u"OTHER"_s, S::waitMap, 77)};
  vm = RemoteUsbipVM::create(kStandinHost, {[] {}, [this] { ++windowsDestroyed; }});
  // No access address in the stand-in's answer: the limit is switched off.
  EXPECT_EQ(coreArgs(u"control_usbip_set_speed_limit"_s).value(0), (QJsonArray{pid, 0, 0}));
  vm->onUsbipMsgNotify(1261, {QVariant(), 1});
  const QList<QJsonArray> maps = coreArgs(u"control_usbip_map_device"_s);
  ASSERT_EQ(maps.size(), 1);
  EXPECT_EQ(maps.at(0).at(0).toInteger(), pid);
  const QJsonObject sent = QJsonDocument::fromJson(maps.at(0).at(1).toString().toUtf8()).object();
  EXPECT_EQ(sent.value(u"Detail"_s).toObject().value(u"busid"_s).toString(), u"2-1"_s);
  EXPECT_EQ(maps.at(0).at(2).toInteger(), 0);
  EXPECT_EQ(table->find(u"2-1"_s)->status, S::mapping);
  EXPECT_EQ(table->find(u"2-2"_s)->status, S::waitMap);

  // The core's outcome reaches the service's table through the control's listener.
  post(*usb, 1, QJsonArray{QJsonObject{{u"h"_s, 3}, {u"l"_s, 0}}}, u"2-1"_s);
  ASSERT_TRUE(vn::test::StandinHarness::waitFor([&] {
    QCoreApplication::processEvents();
    return table->find(u"2-1"_s)->status == S::mapped;
  }));

  advance(1000);  // the next refresh lists it as mapped
  ASSERT_EQ(vm->deviceItems().value(0).status, S::mapped);
  vm->onWindowClose();
  ASSERT_TRUE(vn::test::StandinHarness::waitFor([&] {
    QCoreApplication::processEvents();
    return table->find(u"2-1"_s)->status == S::none;
  })) << "status " << int(table->find(u"2-1"_s)->status) << ", unmaps "
      << coreArgs(u"control_usbip_unmap_device_async"_s).size();
  EXPECT_EQ(coreArgs(u"control_usbip_unmap_device_async"_s).value(0).at(1).toString(), u"2-1"_s);
  advance(1000);
  EXPECT_TRUE(vm->isDestroyed());
  ASSERT_TRUE(vn::test::StandinHarness::waitFor([&] {
    QCoreApplication::processEvents();
    return windowsDestroyed == 1;
  }));
  EXPECT_NE(VNPluginMgr::share().state(PluginType::usbip, kStandinHost), PluginState::success);
}

TEST_F(RemoteUsbipVMStandinTest, TheCoresOwnAnswersCarryADeviceToMappedAndBack) {
  const vn::test::ScopedEnv automatic("VN_STANDIN_USBIP_AUTO", "1");
  ASSERT_EQ(connect(vn::test::makeHost(kStandinHost), PluginType::usbip), 0);
  ASSERT_TRUE(vn::test::StandinHarness::waitFor(
      [] { return VNPluginMgr::share().state(PluginType::usbip, kStandinHost) == PluginState::success; }));
  table->devices = {UsbipTable::device(u"3-1"_s, kStandinHost, S::waitMap, 4242)};
  vm = RemoteUsbipVM::create(kStandinHost, {[] {}, [this] { ++windowsDestroyed; }});
  vm->onUsbipMsgNotify(1261, {QVariant(), 1});
  // The core answers the map request by itself.
  ASSERT_TRUE(vn::test::StandinHarness::waitFor([&] {
    QCoreApplication::processEvents();
    return table->find(u"3-1"_s)->status == S::mapped;
  }));
  advance(1000);
  vm->onWindowClose();
  ASSERT_TRUE(vn::test::StandinHarness::waitFor([&] {
    QCoreApplication::processEvents();
    return table->find(u"3-1"_s)->status == S::none && windowsDestroyed == 0 && vm->isClosing();
  })) << int(table->find(u"3-1"_s)->status);
  advance(1000);
  EXPECT_TRUE(vm->isDestroyed());
}

TEST_F(RemoteUsbipVMStandinTest, TheCoreCountsAMappedDevicesTrafficAndFollowsItsScriptPerBusId) {
  const vn::test::ScopedEnv automatic("VN_STANDIN_USBIP_AUTO", "1");
  ASSERT_TRUE(harness().command({{u"cmd"_s, u"usbip"_s}, {u"busid"_s, u"4-2"_s}, {u"outcome"_s, u"error"_s}}));
  ASSERT_TRUE(harness().command({{u"cmd"_s, u"usbip"_s}, {u"busid"_s, u"4-3"_s}, {u"outcome"_s, u"silent"_s}}));
  // A script the core cannot follow is refused.
  EXPECT_FALSE(harness().command({{u"cmd"_s, u"usbip"_s}, {u"busid"_s, u"4-4"_s}, {u"outcome"_s, u"later"_s}}));
  ASSERT_EQ(connect(vn::test::makeHost(kStandinHost), PluginType::usbip), 0);
  ASSERT_TRUE(vn::test::StandinHarness::waitFor(
      [] { return VNPluginMgr::share().state(PluginType::usbip, kStandinHost) == PluginState::success; }));
  table->devices = {UsbipTable::device(u"4-1"_s, kStandinHost, S::waitMap, 4242),
                    UsbipTable::device(u"4-2"_s, kStandinHost, S::waitMap, 4242),
                    UsbipTable::device(u"4-3"_s, kStandinHost, S::waitMap, 4242)};
  vm = RemoteUsbipVM::create(kStandinHost, {[] {}, [this] { ++windowsDestroyed; }});
  vm->onUsbipMsgNotify(1261, {QVariant(), 1});
  ASSERT_TRUE(vn::test::StandinHarness::waitFor([&] {
    QCoreApplication::processEvents();
    return table->find(u"4-1"_s)->status == S::mapped && table->find(u"4-2"_s)->status == S::error;
  })) << int(table->find(u"4-1"_s)->status) << " " << int(table->find(u"4-2"_s)->status);

  // Once a second the mapped device's counters, growing; the others are not counted.
  QList<QJsonObject> reports;
  ASSERT_TRUE(vn::test::StandinHarness::waitFor([&] {
    QCoreApplication::processEvents();
    reports.clear();
    for (const QJsonArray& call : table->calls) {
      if (call.at(0).toString() != u"update_dev_perf"_s) continue;
      for (const QJsonValue& report : QJsonDocument::fromJson(call.at(1).toString().toUtf8()).array()) {
        reports << report.toObject();
      }
    }
    return reports.size() >= 2;
  }, 10000));
  EXPECT_EQ(reports.at(0).value(u"busid"_s).toString(), u"4-1"_s);
  EXPECT_EQ(reports.at(1).value(u"busid"_s).toString(), u"4-1"_s);
  EXPECT_GT(reports.at(1).value(u"tick"_s).toInteger(), reports.at(0).value(u"tick"_s).toInteger());
  EXPECT_GT(reports.at(1).value(u"recv.size"_s).toInteger(), reports.at(0).value(u"recv.size"_s).toInteger());
  EXPECT_GT(reports.at(1).value(u"send.count"_s).toInteger(), reports.at(0).value(u"send.count"_s).toInteger());
  // The silent one got no answer from the core: still on its way.
  EXPECT_EQ(table->find(u"4-3"_s)->status, S::mapping);
}

}  // namespace
