#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include "device_wakeup_widget.h"
#include "firmware_upgrade_detect_throttle_store.h"
#include "hardware_setting_loaders.h"
#include "host_panels_fixture.h"
#include "manual_time_source.h"
#include "shared_preferences_utils.h"
#include "time_source.h"
#include "vn_hardware_mgr.h"
#include "wait_until.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;
using hosts_test::hardwareHost;

namespace {

// The hardware manager's devices by remote id, each lookup logged.
class FakeHardwareSource final : public IHostHardwareSource {
 public:
  QCoro::Task<bool> loadWakeupDevices() override { co_return true; }
  std::shared_ptr<WakeupDeviceItem> hardwareInfo(const QString& remoteId) const override {
    lookups.append(remoteId);
    return items.value(remoteId);
  }
  QHash<QString, std::shared_ptr<WakeupDeviceItem>> items;
  mutable QStringList lookups;
};

std::shared_ptr<WakeupDeviceItem> device(const char* json) {
  return std::make_shared<WakeupDeviceItem>(
      WakeupDeviceItem::fromJson(hosts_test::cborObject(json)));
}

PlugUpgradeInfo offer() {
  return PlugUpgradeInfo::fromJson(
      hosts_test::cborObject(R"({"code":0,"data":{"isupgrade":1,"downloadurl":"https://x/fw"}})"));
}

class DeviceWakeupWidgetTest : public hosts_test::HostPanelsTest {
 protected:
  void SetUp() override {
    HostPanelsTest::SetUp();
    host_sources::setHardwareSource(hardware);
    HardwareSettingLoaders::setUpgradeInfoLoader(
        [this](QString sn) -> QCoro::Task<std::optional<PlugUpgradeInfo>> {
          loads.append(sn);
          // A copy: co_return moves from a named value, which would empty the scripted answer.
          std::optional<PlugUpgradeInfo> given = answer;
          co_return given;
        });
  }
  void TearDown() override {
    HardwareSettingLoaders::setUpgradeInfoLoader({});
    host_sources::setHardwareSource(nullptr);
    HostPanelsTest::TearDown();
  }

  // A panel whose first check has ended.
  std::unique_ptr<DeviceWakeupWidget> checkedPanel(const std::shared_ptr<VNHost>& host) {
    auto panel = std::make_unique<DeviceWakeupWidget>(host, &manager);
    settle(*panel);
    return panel;
  }
  // Lets the started checks end.
  static void settle(DeviceWakeupWidget& panel) {
    EXPECT_TRUE(vn::test::waitUntil([&panel] { return !panel.isChecking(); }));
  }

  std::shared_ptr<FakeHardwareSource> hardware = std::make_shared<FakeHardwareSource>();
  VNHardwareMgr manager;
  QStringList loads;
  std::optional<PlugUpgradeInfo> answer = offer();
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock =
      std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource clockScope{clock};
};

TEST_F(DeviceWakeupWidgetTest, AnEnabledDeviceIsCheckedAtMostOnceAnHour) {
  hardware->items.insert(id(1), device(R"({"device_id":1,"isenable":true,"sn":" S1 ","name":"Box"})"));
  const auto host = hardwareHost(id(1), u"windows"_s);
  const auto first = checkedPanel(host);
  EXPECT_EQ(loads, QStringList{u" S1 "_s});
  EXPECT_TRUE(first->isUpgrade());
  EXPECT_EQ(host_panel_rows::rowTexts(first.get(), u"upgradeHint"_s),
            (QStringList{u"New Firmware Detected"_s, u"Update Now"_s}));
  EXPECT_EQ(awaitTask(SharedPreferencesUtils::getData(u"firmware_upgrade_detect_time_S1"_s)).toLongLong(),
            clock->nowMs());

  clock->advance(FirmwareUpgradeDetectThrottleStore::kThrottleWindowMs - 1'000);
  const auto second = checkedPanel(host);
  EXPECT_EQ(loads.size(), 1) << "within the hour nothing is loaded";
  EXPECT_FALSE(second->isUpgrade());
  EXPECT_TRUE(host_panel_rows::rowTexts(second.get(), u"upgradeHint"_s).isEmpty());

  clock->advance(1'000);
  const auto third = checkedPanel(host);
  EXPECT_EQ(loads.size(), 2);
  EXPECT_TRUE(third->isUpgrade());
}

TEST_F(DeviceWakeupWidgetTest, AChangeOfTheSameDeviceChecksAtOnceAndOthersDoNot) {
  const auto bound = device(R"({"device_id":7,"isenable":true,"sn":"S7"})");
  hardware->items.insert(id(2), bound);
  const auto panel = checkedPanel(hardwareHost(id(2), u"pexaw7"_s));
  ASSERT_EQ(loads.size(), 1);

  struct Case {
    const char* label;
    std::shared_ptr<WakeupDeviceItem> item;
    bool same;
  };
  const Case cases[] = {
      {"the same object", bound, true},
      {"the same trimmed serial", device(R"({"device_id":99,"sn":" S7 "})"), true},
      {"the same device id", device(R"({"device_id":7,"sn":"other"})"), true},
      {"another device", device(R"({"device_id":8,"sn":"S8"})"), false},
      {"no serial, no id", device(R"({})"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(panel->_isSameBoundHardware(c.item), c.same) << c.label;
    const qsizetype before = loads.size();
    manager._notifyListenersHardwareDetailChanged(c.item);
    if (c.same) settle(*panel);
    EXPECT_EQ(loads.size(), before + (c.same ? 1 : 0)) << c.label;
  }
}

TEST_F(DeviceWakeupWidgetTest, ADisabledDeviceClearsTheHint) {
  const auto bound = device(R"({"device_id":3,"isenable":true,"sn":"S3"})");
  hardware->items.insert(id(3), bound);
  const auto host = hardwareHost(id(3), u"pexaw7"_s);
  const auto panel = checkedPanel(host);
  ASSERT_TRUE(panel->isUpgrade());

  bound->isEnable = false;
  manager._notifyListenersHardwareDetailChanged(bound);
  EXPECT_FALSE(panel->isUpgrade());
  EXPECT_TRUE(panel->upgradeInfo()) << "the kept information stays";
  EXPECT_EQ(loads.size(), 1);
  EXPECT_TRUE(host_panel_rows::rowTexts(panel.get(), u"upgradeHint"_s).isEmpty());
}

TEST_F(DeviceWakeupWidgetTest, AnotherBoundObjectChecksAgainAndAFailedLoadShowsNoHint) {
  hardware->items.insert(id(4), device(R"({"device_id":4,"isenable":true,"sn":""})"));
  const auto host = hardwareHost(id(4), u"pexaw7"_s);
  answer.reset();
  const auto panel = checkedPanel(host);
  EXPECT_EQ(loads.size(), 1);
  EXPECT_FALSE(panel->isUpgrade());
  // An empty serial is never throttled, and nothing is recorded for it.
  EXPECT_FALSE(awaitTask(SharedPreferencesUtils::getData(u"firmware_upgrade_detect_time_"_s)).isValid());

  panel->setHost(host);
  EXPECT_EQ(loads.size(), 1) << "the same bound object";
  answer = offer();
  hardware->items.insert(id(4), device(R"({"device_id":4,"isenable":true,"sn":""})"));
  panel->setHost(host);
  settle(*panel);
  EXPECT_EQ(loads.size(), 2);
  EXPECT_TRUE(panel->isUpgrade());

  // A panel gone before its check ends takes no answer (and does not crash).
  auto gone = std::make_unique<DeviceWakeupWidget>(host, &manager);
  gone.reset();
  QTest::qWait(100);
  EXPECT_EQ(loads.size(), 3);
}

}  // namespace
