// The list and detail view models on the real manager against the stand-in back end: scripted
// device lists and the device simulator.

#include <QtTest/QSignalSpy>

#include "hardware_detail_view_model.h"
#include "hardware_ops.h"
#include "hardware_view_model.h"
#include "host_standin_fixture.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "vn_hardware_mgr.h"
#include "smartplug_entity.pb.h"
#include "smartplug_vo.pb.h"
#include "vn_web_socket_mgr.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonArray scriptedDevices(int count) {
  QJsonArray devices;
  for (int i = 0; i < count; ++i) {
    devices.append(QJsonObject{{u"device_id"_s, 8000 + i}, {u"sn"_s, u"SN%1"_s.arg(i)}, {u"type"_s, 5},
                               {u"isenable"_s, true}, {u"name"_s, u"Plug %1"_s.arg(i, 2, 10, QChar(u'0'))}});
  }
  return devices;
}

class HardwareViewModelE2eTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    VNHttpConfig::setBaseUrl(HostType::vnApi, standin().authority(u"api"_s));
  }
  void answerDevices(const QJsonValue& body, int status = 200) {
    answer(u"GET"_s, u"/wakeup/devices"_s, status, body, 1);
  }
  int deviceListCalls() const { return static_cast<int>(calls().filter(u"/wakeup/devices"_s).size()); }

  LocalizationScope english{vn::l10n::Locale(u"en")};
  VNHardwareMgr manager;
  std::optional<bool> stored;
  int writes = 0;
  HardwareViewModel vm{manager,
                       {[this]() -> QCoro::Task<std::optional<bool>> { co_return stored; },
                        [this](bool grid) -> QCoro::Task<> {
                          stored = grid;
                          ++writes;
                          co_return;
                        }}};
};

TEST_F(HardwareViewModelE2eTest, TwentyOneScriptedDevicesMakeTwoPagesAndAReloadReturnsToAll) {
  answerDevices(QJsonObject{{u"devices"_s, scriptedDevices(21)}});
  vm.setSelectedHardwareType(vm.typeList()[2]);
  QSignalSpy spy(&vm, &HardwareViewModel::changed);
  awaitTask(vm.updateHarwareListData());
  EXPECT_TRUE(vm.isLoaded());
  EXPECT_EQ(vm.selectedNavType(), HardwareNavType::all);
  EXPECT_GE(spy.count(), 2);
  EXPECT_EQ(vm.currentHardwareList().size(), 21);
  EXPECT_EQ(vm.hardwareTotalPages(), 2);
  EXPECT_EQ(vm.currentPageHardwareList().size(), 20);
  // Six devices or more and nothing stored: the table.
  ASSERT_TRUE(vn::test::waitUntil([this] { return writes == 1; }));
  EXPECT_EQ(stored, false);
  vm.setHardwarePageSize(50);
  EXPECT_EQ(vm.hardwareTotalPages(), 1);
  EXPECT_EQ(deviceListCalls(), 1);
}

TEST_F(HardwareViewModelE2eTest, AnEmptyListAFailureAndMalformedRecordsLeaveAUsablePage) {
  answerDevices(QJsonObject{{u"devices"_s, QJsonArray{}}});
  awaitTask(vm.updateHarwareListData());
  EXPECT_TRUE(vm.isLoaded());
  EXPECT_TRUE(vm.currentPageHardwareList().isEmpty());
  EXPECT_EQ(vm.hardwareTotalPages(), 1);
  ASSERT_TRUE(vn::test::waitUntil([this] { return writes == 1; }));
  EXPECT_EQ(stored, true);

  // Records of the wrong shape: types outside every tab, fields of the wrong kind, non-records.
  answerDevices(QJsonDocument::fromJson(R"({"devices":[
    {"device_id":1,"sn":"T1","type":1,"name":"typed one"},
    {"device_id":2,"sn":"T2","type":"5","name":7,"isenable":"yes"},
    "junk", 42, null,
    {"device_id":3,"sn":"T3","type":7,"name":"  W2 box","isenable":false},
    {"device_id":4,"sn":"T4","type":5,"name":"ok"}]})").object());
  awaitTask(vm.updateHarwareListData());
  QStringList all;
  for (const auto& item : vm.currentHardwareList()) all << item->sn;
  EXPECT_FALSE(all.contains(u"T1"_s));
  EXPECT_TRUE(all.contains(u"T4"_s));
  vm.setSelectedHardwareType(vm.typeList()[2]);
  QStringList box;
  for (const auto& item : vm.currentHardwareList()) box << item->sn;
  EXPECT_TRUE(box.contains(u"T3"_s));
  EXPECT_FALSE(box.contains(u"T1"_s));
  // The non-records list no empty device in the box tab.
  EXPECT_EQ(box, QStringList{u"T3"_s});

  // A failed load keeps the list and still resets the tab.
  answerDevices(QJsonObject{{u"error"_s, u"down"_s}}, 500);
  awaitTask(vm.updateHarwareListData());
  EXPECT_EQ(vm.selectedNavType(), HardwareNavType::all);
  EXPECT_TRUE(vm.isLoaded());
  EXPECT_FALSE(vm.currentHardwareList().isEmpty());
}

TEST_F(HardwareViewModelE2eTest, TheDetailViewModelCancelsACountdownAndReadsLogsOnTheSimulator) {
  const QString strip = u"J5PA00007002"_s;
  standin().command({{u"cmd"_s, u"hardware.devices"_s}, {u"userid"_s, host_test::kUserId},
                     {u"devices"_s, QJsonDocument::fromJson(R"([
      {"device_id":7002,"sn":"J5PA00007002","model":"J5","type":5,"ispowerboard":true,"isenable":true,
       "outletcount":4,"name":"Office strip"}])").array()}});
  awaitTask(vm.updateHarwareListData());
  ASSERT_EQ(vm.currentHardwareList().size(), 1);
  const auto device = vm.currentHardwareList().first();

  HardwareDetailViewModel::Services services = HardwareDetailViewModel::defaultServices();
  services.attachOutletStatus = nullptr;
  services.attachSensor = nullptr;
  HardwareDetailViewModel detail(manager, services);
  detail.setSelectedHardware(device);

  using PlugOps = ExtensionDetailPlugOpsOnWakeupDeviceItem;
  awaitTask(PlugOps::setPlugStatus(strip, 1, 1));
  awaitTask(PlugOps::addPlugCntDown(0, 60, 1, strip));
  detail.cntDown = awaitTask(PlugOps::getPlugCntDown(1, strip));
  ASSERT_TRUE(HardwareDetailViewModel::isRunningCountdown(detail.cntDown));
  awaitTask(detail.cancelSelectedHardwarePlugCountdownIfNeeded(1));
  EXPECT_FALSE(detail.cntDown);
  EXPECT_EQ(awaitTask(PlugOps::getPlugCntDown(1, strip)).result, 11);

  // Deleting a countdown that no longer exists fails on the device; the view model still clears.
  detail.cntDown = PlugCntDown{600, 300, 1, 0};
  awaitTask(detail.cancelSelectedHardwarePlugCountdownIfNeeded(1));
  EXPECT_FALSE(detail.cntDown);

  const HardwareLogsPageResult logs = awaitTask(detail.getHardwareLogs(1, strip));
  EXPECT_GE(logs.count, 1);
  EXPECT_EQ(detail.logPageCache().size(), 1);
  const int before = static_cast<int>(calls().filter(u"get-status-logs"_s).size());
  awaitTask(detail.getHardwareLogs(1, strip));
  EXPECT_EQ(static_cast<int>(calls().filter(u"get-status-logs"_s).size()), before);
}

}  // namespace

namespace {

// The push channel's dispatcher decodes the frames' bodies and hands them to the slots the
// detail view model attached itself to, so the readings reach the selected device.
TEST_F(HardwareViewModelE2eTest, PushedFramesReachTheDetailViewModelThroughTheChannelsSlots) {
  standin().command({{u"cmd"_s, u"hardware.devices"_s}, {u"userid"_s, host_test::kUserId},
                     {u"devices"_s, QJsonDocument::fromJson(R"([
      {"device_id":7001,"sn":"H4B2A0007001","model":"H4-BLE-V2","type":5,"isenable":true,"outletcount":1},
      {"device_id":7002,"sn":"J5PA00007002","model":"J5","type":5,"ispowerboard":true,"isenable":true,
       "outletcount":4}])").array()}});
  awaitTask(vm.updateHarwareListData());
  HardwareDetailViewModel detail(manager);
  std::shared_ptr<WakeupDeviceItem> socket;
  std::shared_ptr<WakeupDeviceItem> strip;
  for (const auto& item : vm.currentHardwareList()) (item->sn == u"J5PA00007002"_s ? strip : socket) = item;
  ASSERT_TRUE(socket && strip);
  auto& dispatcher = VNWebSocketMgr::share().dispatchHandle();

  detail.setSelectedHardware(socket);
  PlugElectricInfo loaded;
  loaded.temperature = u"23"_s;
  loaded.humidity = u"41"_s;
  detail.setSelectedHardwareElectricInfo(loaded);
  pexa::vornic::smartplug::service::entity::EnergySensorMessage energy;
  energy.set_sn("H4B2A0007001");
  energy.set_sumvol(229'500);
  energy.set_sumcur(1'250);
  energy.set_sumpwr(287'000);
  const std::string energyBody = energy.SerializeAsString();
  dispatcher.dispatchMessage(1, u"smartplug/EnergySensor"_s, 0, QByteArray::fromStdString(energyBody));
  ASSERT_TRUE(detail.selectedHardwareElectricInfo());
  EXPECT_EQ(detail.selectedHardwareElectricInfo()->vol, 229'500);
  EXPECT_EQ(detail.selectedHardwareElectricInfo()->temperature, u"23"_s);
  energy.set_sn("J5PA00007002");
  energy.set_sumvol(1);
  const std::string otherBody = energy.SerializeAsString();
  dispatcher.dispatchMessage(2, u"smartplug/EnergySensor"_s, 0, QByteArray::fromStdString(otherBody));
  EXPECT_EQ(detail.selectedHardwareElectricInfo()->vol, 229'500);

  // All four outlets pushed, only the second switched: outlet 1 alone is reported.
  detail.setSelectedHardware(strip);
  PlugStatus held;
  for (qint64 i = 0; i < 4; ++i) held.response.append(PlugSocketStatus{i, i == 1 ? 0 : 1, std::nullopt, std::nullopt});
  detail.setSelectedHardwareOutletStatus(held);
  QList<qint64> switched;
  detail.onOutletSwitched = [&switched](qint64 index) { switched << index; };
  pexa::vornic::smartplug::service::vo::SmartplugOutletStatus outlets;
  outlets.set_sn("J5PA00007002");
  outlets.set_outlet(4);
  for (int i = 1; i <= 4; ++i) {
    auto* entry = outlets.add_status();
    entry->set_index(i);
    entry->set_status(1);
  }
  const std::string outletBody = outlets.SerializeAsString();
  dispatcher.dispatchMessage(3, u"smartplug/OutletStatus"_s, 0, QByteArray::fromStdString(outletBody));
  EXPECT_EQ(switched, QList<qint64>{1});
  EXPECT_EQ(detail.selectedHardwareOutletStatus()->getOutlet(1)->status, 1);
}

}  // namespace
