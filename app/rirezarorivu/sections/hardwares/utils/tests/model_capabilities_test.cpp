#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "hardware_item_utils.h"
#include "hardware_runtime_cache.h"
#include "l10n.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "socket_request_utils.h"
#include "wakeup_device_item.h"
#include "wakeup_device_item_extension.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Utils = HardwareItemUtils;
using Ext = WakeupDeviceItemExtension;

std::shared_ptr<WakeupDeviceItem> record(const QString& model, qint64 type = 5, bool powerboard = false) {
  auto item = std::make_shared<WakeupDeviceItem>();
  item->model = model;
  item->type = type;
  item->powerboardFlag = powerboard;
  item->isEnable = true;
  return item;
}

TEST(SocketRequestUtilsTest, ExactListsByModel) {
  // census, LED, memory, timing, MQTT, H3Pro series
  struct Case {
    QString model;
    bool census, led, memory, timing, mqtt, h3pro;
  };
  const Case cases[] = {
      {u"H3-2"_s, true, true, true, false, false, false},
      {u"H3Pro"_s, false, true, true, true, false, true},
      {u"H3Pro-BLE"_s, false, true, true, true, false, true},
      {u"H3Pro-BLE-V2"_s, false, true, true, true, false, true},
      {u"H3Pro-BLE-V3"_s, false, true, true, true, true, true},
      {u"H4"_s, true, true, true, true, false, false},
      {u"H4-BLE"_s, true, true, true, true, false, false},
      {u"H4-BLE-V2"_s, true, true, true, true, false, false},
      {u"H4-BLE-V3"_s, true, true, true, true, true, false},
      {u"H4-BLE-JP"_s, true, false, false, false, false, false},
      {u"H4-US"_s, true, false, false, false, false, false},
      {u"H4-JP"_s, true, false, false, false, false, false},
      {u"H4-EU"_s, true, false, false, false, false, false},
      {u"H4-JP(BT)"_s, false, false, false, false, false, false},
      {u"H6"_s, true, true, true, true, true, false},
      {u"H6-V2"_s, true, true, true, true, false, false},
      {u"J5"_s, true, true, true, false, false, false},
      {u"J5Pro"_s, true, true, true, true, false, false},
      {u"J5Pro-V3"_s, true, true, true, true, true, false},
      {u"J6"_s, false, false, true, true, false, false},
      {u"J7"_s, false, true, true, true, true, false},
      {u"J9"_s, false, false, true, true, true, false},
      {u"J9Pro"_s, false, false, true, true, true, false},
      {u"h4-ble-v2"_s, true, true, true, true, false, false},
      {u" H4"_s, false, false, false, false, false, false},
      {QString(), false, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    const std::string name = c.model.toStdString();
    EXPECT_EQ(SocketRequestUtils::isCensusQuantityModel(c.model), c.census) << name;
    EXPECT_EQ(SocketRequestUtils::isSupportLedModel(c.model), c.led) << name;
    EXPECT_EQ(SocketRequestUtils::isPowerMemoryModel(c.model), c.memory) << name;
    EXPECT_EQ(SocketRequestUtils::isSupportTiming(c.model), c.timing) << name;
    EXPECT_EQ(SocketRequestUtils::isSupportMqttServer(c.model), c.mqtt) << name;
    EXPECT_EQ(SocketRequestUtils::isSmartPlugH3ProSeries(c.model), c.h3pro) << name;
  }
  // The record getters trim first.
  EXPECT_TRUE(Ext::isCensusQuantityModel(*record(u" H4 "_s)));
}

TEST(HardwareItemUtilsTest, RuleBasedTestsByModel) {
  // PDU, strip census, current and voltage, today alarm count, temperature and humidity,
  // network way, J7/H6-like, power-strip-like
  struct Case {
    QString model;
    bool pdu, stripCensus, currentVoltage, alarmCount, temperature, netWay, simLike, stripLike;
  };
  const Case cases[] = {
      {u"H3-2"_s, false, false, false, false, false, false, false, false},
      {u"H3Pro-BLE-V3"_s, false, false, false, false, false, false, false, false},
      {u"H4"_s, false, false, true, false, false, false, false, false},
      {u"H4-BLE"_s, false, false, false, false, false, false, false, false},
      {u"H6"_s, false, false, true, true, false, false, true, false},
      {u"H6-V2"_s, false, false, true, true, false, false, true, false},
      {u"J5"_s, false, true, false, false, false, false, false, true},
      {u"J5Pro"_s, false, true, true, false, false, false, false, true},
      {u"J5Pro-V3"_s, false, true, true, false, false, false, false, true},
      {u"J6"_s, false, false, false, false, false, false, false, true},
      {u"J7"_s, false, true, true, false, false, false, true, true},
      {u"J9"_s, true, false, true, true, false, true, false, true},
      {u"J9Pro"_s, true, false, true, false, true, true, false, true},
      {u"pdu-x1"_s, true, false, true, false, false, false, false, false},
  };
  for (const Case& c : cases) {
    const auto item = record(c.model);
    const std::string name = c.model.toStdString();
    EXPECT_EQ(Ext::isPduModel(*item), c.pdu) << name;
    EXPECT_EQ(Utils::isPowerStripElectricCensusModel(*item), c.stripCensus) << name;
    EXPECT_EQ(Utils::isSupportCurrentVoltageByModel(*item), c.currentVoltage) << name;
    EXPECT_EQ(Utils::isSupportTodayAlarmCount(*item), c.alarmCount) << name;
    EXPECT_EQ(Utils::isSupportTemperatureHumidityByModel(*item), c.temperature) << name;
    EXPECT_EQ(Utils::isSupportNetWaySetting(*item), c.netWay) << name;
    EXPECT_EQ(Utils::isJ7OrH6Like(*item), c.simLike) << name;
    EXPECT_EQ(Utils::isPowerStripLike(*item), c.stripLike) << name;
  }
}

TEST(SocketRequestUtilsTest, BluetoothNames) {
  struct Case {
    QString name;
    QString model;
    bool etherOrSim;
  };
  const Case cases[] = {
      {u"VN-J9Pro-J7-01"_s, u"J9Pro"_s, true}, {u"VN-J9-01"_s, u"J9"_s, true},
      {u"VN-J7"_s, u"J7"_s, true},             {u"box-V4Uzi"_s, u"V4Uzi"_s, true},
      {u"VN-V5-V1"_s, u"V5"_s, true},          {u"VN-V5"_s, QString(), false},
      {u"W2-abc"_s, u"W2"_s, true},            {u"vn-j9"_s, QString(), false},
      {QString(), QString(), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SocketRequestUtils::getModelByBleName(c.name), c.model) << c.name.toStdString();
    EXPECT_EQ(SocketRequestUtils::isSupportEtherOrSim(c.name), c.etherOrSim) << c.name.toStdString();
  }
  EXPECT_TRUE(SocketRequestUtils::isBleKvm(u"VN-V5-V"_s));
  EXPECT_FALSE(SocketRequestUtils::isBleKvm(u"VN-J9"_s));
  EXPECT_TRUE(SocketRequestUtils::isModeReady(u"VALID"_s, u"J7"_s));
  EXPECT_FALSE(SocketRequestUtils::isModeReady(std::nullopt, u"j7"_s));
  EXPECT_TRUE(SocketRequestUtils::isModeReady(u"other"_s, u"J5"_s));
}

TEST(WakeupDeviceItemExtensionTest, FamiliesFollowTheTypeAndTheStripFlag) {
  EXPECT_TRUE(Ext::isSocket(*record(u"J5Pro"_s, 5, false)));
  EXPECT_TRUE(Ext::isPowerboard(*record(u"H4"_s, 5, true)));
  EXPECT_FALSE(Ext::isSocket(*record(u"H4"_s, 6, true)));
  EXPECT_FALSE(Ext::isPowerboard(*record(u"H4"_s, 6, true)));
  auto twoOutlets = record(u"H4"_s);
  twoOutlets->outletCount = 2;
  EXPECT_TRUE(Ext::isMultiOutletHardware(*twoOutlets));
  EXPECT_FALSE(Ext::isMultiOutletHardware(*record(u"H4"_s)));
  EXPECT_TRUE(Ext::isPwk(*record(u"W2"_s, 8)));
  EXPECT_FALSE(Ext::isPwk(*record(u"V4Uzi"_s, 9)));

  const LocalizationScope english(vn::l10n::Locale(u"en"));
  EXPECT_EQ(Ext::classifyName(*record(u"J5Pro"_s, 5, true), l10n()), u"Smart power strip"_s);
  EXPECT_EQ(Utils::displayModelName(*record(u"H4"_s), l10n()), u"Smart socketH4"_s);
  EXPECT_EQ(Ext::classifyName(*record(u"W2"_s, 8), l10n()), u"Boot device"_s);
  auto described = record(u"H4"_s);
  described->remoteIds = {u"1"_s, u"2"_s};
  EXPECT_EQ(Ext::getHardwareDetailItemString(*described, HardwareColumnType::description), u"-"_s);
  EXPECT_EQ(Ext::getHardwareDetailItemString(*described, HardwareColumnType::hostCount), u"2"_s);
}

TEST(HardwareItemUtilsTest, FirmwareVersionsSameDevicesAndOnlineState) {
  struct Case {
    QString version;
    bool first;
  };
  for (const Case& c : {Case{u" V1.0.0 "_s, true}, Case{u"1.0.0"_s, true}, Case{u"1.0.0.1"_s, false},
                        Case{QString(), false}}) {
    auto item = record(u"H4"_s);
    item->version = c.version;
    EXPECT_EQ(Utils::isFirstVersionFirmware(*item), c.first) << c.version.toStdString();
    EXPECT_EQ(Utils::shouldShowCheckNetworkEntry(*item, false), !c.first);
  }

  auto a = record(u"H4"_s);
  auto b = record(u"H4"_s);
  a->deviceId = 1;
  b->deviceId = 2;
  a->sn = b->sn = u"S"_s;
  EXPECT_TRUE(Utils::isSameHardware(*a, *b));
  b->sn.clear();
  EXPECT_FALSE(Utils::isSameHardware(*a, *b));

  // A fresh record is as online as the list says; the cache wins once it knows.
  auto device = record(u"J9Pro"_s);
  EXPECT_TRUE(Utils::shouldShowTemperatureHumidityEntry(device));
  HardwareRuntimeCache::of(device)->online = false;
  EXPECT_FALSE(Utils::isOnline(device));
  EXPECT_FALSE(Utils::shouldShowTemperatureHumidityEntry(device));
  // A new record object starts with an empty cache.
  auto reloaded = std::make_shared<WakeupDeviceItem>(*device);
  EXPECT_TRUE(Utils::isOnline(reloaded));
  EXPECT_FALSE(Utils::isTemperatureHumidityConnected(std::nullopt));
  EXPECT_FALSE(Utils::isTemperatureHumidityConnected(PlugElectricInfo{{}, {}, {}, u"21"_s, u" -- "_s, 0}));
  EXPECT_TRUE(Utils::isTemperatureHumidityConnected(PlugElectricInfo{{}, {}, {}, u"21"_s, u"40"_s, 0}));
}

}  // namespace
