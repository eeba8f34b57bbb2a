#include <QtCore/QCborArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include "l10n.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "plug_records.h"
#include "protect_records.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCborValue recordJson(const char* text) { return QCborValue::fromJsonValue(QJsonDocument::fromJson(text).object()); }

TEST(DownloadPartsTest, HostPortAndPathOfAPackageAddress) {
  struct Case {
    QString url;
    QString addr, port, path;
  };
  const Case cases[] = {
      {u"  https://dl.test/fw/a.bin "_s, u"dl.test"_s, u"443"_s, u"/fw/a.bin"_s},
      {u"http://dl.test/a.bin"_s, u"dl.test"_s, u"80"_s, u"/a.bin"_s},
      {u"dl.test"_s, u"dl.test"_s, u"80"_s, u"/"_s},
      // The port of the address is the one to use, and the host goes without it.
      {u"https://dl.test:8443/fw/a.bin"_s, u"dl.test"_s, u"8443"_s, u"/fw/a.bin"_s},
      {u"http://dl.test:x/a"_s, u"dl.test:x"_s, u"80"_s, u"/a"_s},
  };
  for (const Case& c : cases) {
    const SmartPlugUpgradeDownloadParts parts = SmartPlugUpgradeDownloadParts::fromDownloadUrl(c.url);
    EXPECT_EQ(parts.addr, c.addr) << c.url.toStdString();
    EXPECT_EQ(parts.port, c.port) << c.url.toStdString();
    EXPECT_EQ(parts.path, c.path) << c.url.toStdString();
  }
}

TEST(UpgradeProgressTest, StatusAndRateGiveThePercent) {
  struct Case {
    const char* body;
    std::optional<qint64> percent;
  };
  const Case cases[] = {
      {R"({"status":0})", 1},           {R"({"status":1,"rate":0})", 1},   {R"({"status":1,"rate":100})", 99},
      {R"({"status":2,"rate":50})", -1}, {R"({"status":3})", 100},         {R"({"status":7,"rate":150})", 100},
      {R"({"rate":40})", 40},            {R"({})", std::nullopt},          {R"({"result":5,"status":3})", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PlugUpgradeStatusInfo::fromJson(recordJson(c.body)).computeProgressPercent(), c.percent) << c.body;
  }
}

TEST(CountdownTipsTest, MinutesNeverBelowOneAndTheActionWraps) {
  const LocalizationScope english(vn::l10n::Locale(u"en"));
  const AppLocalizations& texts = l10n();
  PlugCntDown countdown = PlugCntDown::fromJson(recordJson(R"({"count":3600,"remain":59,"action":1})"));
  EXPECT_EQ(countdown.getCountDownTimeTips(texts), u"Turn on in 1min"_s);
  EXPECT_EQ(countdown.getCountDownTimeTips(texts, 3600), u"Turn on in 1h 1min"_s);
  EXPECT_EQ(countdown.getCountDownTimeTips(texts, 3900, true), u"Turn on in 1h5m"_s);
  countdown.action = 0;
  EXPECT_EQ(countdown.getCountDownTimeTips(texts, 600, true), u"Turn off in 10m"_s);
  EXPECT_EQ(PlugCntDown::fromJson(recordJson(R"({"action":"x"})")).action, -1);
}

TEST(SmallRecordsTest, SimFlagSignalAlarmAndConsumption) {
  EXPECT_FALSE(SimActivateStatusEntity::tryParse(QCborArray{1}));
  EXPECT_TRUE(SimActivateStatusEntity::tryParse(recordJson(R"({"datas":{"is_activated":"TRUE"}})"))->isActivated);
  EXPECT_TRUE(SimActivateStatusEntity::tryParse(recordJson(R"({"is_activated":2})"))->isActivated);
  EXPECT_FALSE(SimActivateStatusEntity::tryParse(recordJson(R"({"is_activated":"yes"})"))->isActivated);

  const LocalizationScope english(vn::l10n::Locale(u"en"));
  const auto signal = [](const char* body) { return PlugDeviceStatusInfo::fromJson(recordJson(body)).signalLevelText(l10n()); };
  EXPECT_EQ(signal("{}"), u"--"_s);
  EXPECT_EQ(signal(R"({"4G_rsrp":-101})"), u"Weak"_s);
  EXPECT_EQ(signal(R"({"4G_rsrp":-100})"), u"Medium"_s);
  EXPECT_EQ(signal(R"({"4G_rsrp":-85})"), u"Strong"_s);

  EXPECT_EQ(PlugAlarmLog::fromJson(recordJson(R"({"index":3})")).index, 2);
  EXPECT_EQ(PlugAlarmLog::fromJson(recordJson("{}")).index, -1);
  EXPECT_DOUBLE_EQ(SmartPlugElectricInfo::fromJson(recordJson(R"({"powerconsume":1234})")).powerConsumeInkWh(), 1.23);
  EXPECT_DOUBLE_EQ(SmartPlugElectricInfo::fromJson(recordJson(R"({"powerconsume":"1234"})")).powerConsumeInkWh(), 0);
  const FuncListInfo nested = FuncListInfo::fromJson(recordJson(R"({"wifi":1,"func_list":{"vol_threshold":1}})"));
  EXPECT_TRUE(nested.volThreshold);
  EXPECT_FALSE(nested.wifi);
}

}  // namespace

namespace {

QCborMap protectMapOf(const char* text) { return QCborMap::fromJsonObject(QJsonDocument::fromJson(text).object()); }

TEST(ProtectRecordsTest, MissingOrUnreadableValuesTakeTheirDefaultsAndFlagsReadFalse) {
  struct Case {
    const char* json;
    PduVdcProtect expected;
  };
  PduVdcProtect saved = PduVdcProtect::defaults();
  saved.lowerLimit = 180;
  saved.lowerOn = true;
  saved.upperLimit = 250;
  saved.upperTriggerType = 2;
  const Case cases[] = {
      {"{}", PduVdcProtect::defaults()},
      {R"({"lv":"abc","hv":null,"lv_trigger_type":[1],"is_open_hv":"no"})", PduVdcProtect::defaults()},
      {R"({"lv":"180","is_open_lv":1,"hv":250.0,"hv_trigger_type":2})", saved},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PduVdcProtect::fromJson(protectMapOf(c.json)), c.expected) << c.json;
  }
  const PduCurrentProtect current = PduCurrentProtect::fromJson(protectMapOf(R"({"hc":"12","is_open_hc":true})"));
  EXPECT_EQ(current.lowerLimit, 0);
  EXPECT_EQ(current.upperLimit, 12);
  EXPECT_TRUE(current.upperOn);
  EXPECT_EQ(current.upperTriggerType, 1);
  EXPECT_EQ(PduCurrentProtect::fromJson(current.toJson()), current);

  const PduPowerProtect rule = PduPowerProtect::fromJson(protectMapOf(R"({"id":"4","power":600,"idxs":0})"));
  EXPECT_EQ(rule, (PduPowerProtect{4, 600, u"0"_s, 1}));
  EXPECT_TRUE(rule.isTotal());
  EXPECT_FALSE(PduPowerProtect::fromJson(protectMapOf(R"({"idxs":"0,1"})")).isTotal());
}

}  // namespace

namespace {

TEST(ProtectRecordsTest, ACopyReplacesOneFieldAndLeavesTheRecordAsItWas) {
  const PduVdcProtect stored = PduVdcProtect::fromJson(protectMapOf(R"({"lv":"abc","is_open_lv":"1","hv_trigger_type":7})"));
  EXPECT_EQ(stored.lowerLimit, 190);
  EXPECT_TRUE(stored.lowerOn);
  EXPECT_EQ(stored.upperTriggerType, 7);
  const PduVdcProtect switched = stored.withOn(false, true);
  EXPECT_TRUE(switched.upperOn);
  EXPECT_FALSE(stored.upperOn);
  EXPECT_EQ(switched.withUpperOn(false), stored);
  EXPECT_EQ(stored.withOn(true, false).lowerOn, false);
  EXPECT_EQ(PduCurrentProtect::defaults().withUpperLimit(3).upperLimit, 3);
  EXPECT_EQ(PduCurrentProtect::defaults().withUpperLimit(3).lowerLimit, 0);
  const PduPowerProtect rule{1, 800, u"0"_s, 1};
  EXPECT_EQ(rule.withPower(900), (PduPowerProtect{1, 900, u"0"_s, 1}));
  EXPECT_EQ(rule.withTriggerType(2).triggerType, 2);
  EXPECT_EQ(rule.power, 800);
}

}  // namespace
