#include <gtest/gtest.h>

#include "app_list_mixin.h"
#include "extension_hardware_on_vn_host.h"
#include "hosts_model_fixture.h"
#include "kvm_cable_new_version.h"
#include "wake_up_deive_state.h"

using namespace Qt::Literals::StringLiterals;
using namespace ExtensionHardwareOnVNHost;
using hosts_test::hardwareHost;
using hosts_test::setStatus;

namespace {

QStringList names(const QList<VNHardwareCable>& cables) {
  QStringList list;
  for (const VNHardwareCable& cable : cables) list.append(cable.name);
  return list;
}

TEST(HardwareModelTest, TheEnvironmentsModelDecidesTheKvmLine) {
  struct Case {
    QString model;
    bool w2, v5, v4uzi;
  };
  const Case cases[] = {
      {u"W2-Pro"_s, true, false, false},  {u"V5-V2"_s, false, true, false},
      {u"V5"_s, false, false, false},     {u"V4uzi-RV1126"_s, false, false, true},
      {u"V4uzi-V3"_s, false, false, true}, {u"V4uzi-V2"_s, false, false, false},
      {u""_s, false, false, false},
  };
  for (const Case& c : cases) {
    const auto host = hardwareHost(u"1"_s, u"pexakvm"_s, c.model);
    EXPECT_EQ(hardwareModel(*host), c.model);
    EXPECT_EQ(isKvmW2(*host), c.w2) << c.model.toStdString();
    EXPECT_EQ(isKvmV5(*host), c.v5) << c.model.toStdString();
    EXPECT_EQ(isKvmV4uziNewVersion(*host), c.v4uzi) << c.model.toStdString();
    EXPECT_EQ(isSupportCables(*host), c.w2 || c.v5 || c.v4uzi) << c.model.toStdString();
  }
  const auto w7 = hardwareHost(u"2"_s, u"pexaw7"_s);
  EXPECT_TRUE(isPexaW7(*w7));
  EXPECT_TRUE(isSupportCables(*w7));
  EXPECT_FALSE(isPexaW7(*hardwareHost(u"3"_s, u"windows"_s)));
}

TEST(CableListTest, OlderProtocolPortsFollowTheModelRules) {
  struct Case {
    const char* label;
    QString platform;
    QString model;
    QByteArray device;
    QStringList expected;
  };
  const Case cases[] = {
      {"W2 without typec", u"pexakvm"_s, u"W2-A"_s, R"({"hdmiin":1,"hdmiout":1,"usb1":1})",
       {u"HDMI-IN"_s}},
      {"W2 with typec", u"pexakvm"_s, u"W2-A"_s, R"({"hdmiin":1,"typec":0,"typeb":1})",
       {u"HDMI-IN"_s, u"USB-C"_s}},
      {"both usb", u"pexaw7"_s, {}, R"({"hdmiin":1,"hdmiout":0,"usb1":1,"usb2":0})",
       {u"HDMI-IN"_s, u"HDMI-OUT"_s, u"USB-A1"_s, u"USB-A2"_s}},
      {"usb2 alone", u"pexaw7"_s, {}, R"({"hdmiin":1,"hdmiout":0,"usb2":1})",
       {u"HDMI-IN"_s, u"HDMI-OUT"_s, u"USB-A2"_s}},
      {"usb1 alone", u"pexaw7"_s, {}, R"({"hdmiin":1,"hdmiout":0,"usb1":1})",
       {u"HDMI-IN"_s, u"HDMI-OUT"_s, u"USB-A"_s}},
      {"every port", u"pexaw7"_s, {},
       R"({"hdmiin":1,"hdmiout":1,"usb1":1,"usb2":1,"typeb":1,"typec":1,"tf":1})",
       {u"HDMI-IN"_s, u"HDMI-OUT"_s, u"USB-A1"_s, u"USB-A2"_s, u"USB-B"_s, u"USB-C"_s, u"TF"_s}},
      {"nothing reported", u"pexaw7"_s, {}, R"({})", {u"HDMI-IN"_s, u"HDMI-OUT"_s}},
      {"newer protocol, empty lists", u"pexaw7"_s, {}, R"({"in":[],"out":[]})",
       {u"HDMI-IN"_s, u"HDMI-OUT"_s}},
      {"newer protocol W2, empty lists", u"pexakvm"_s, u"W2-A"_s, R"({"in":[],"out":[]})",
       {u"HDMI-IN"_s}},
  };
  for (const Case& c : cases) {
    const auto host = hardwareHost(u"10"_s, c.platform, c.model);
    // Version 2 makes the newer protocol; it still falls back when its lists are empty.
    const QByteArray version = c.device.contains("\"in\"") ? "2" : "1";
    setStatus(*host, "{\"version\":" + version + ",\"device\":" + c.device + "}");
    const QList<VNHardwareCable> cables = cableList(*host);
    EXPECT_EQ(names(cables), c.expected) << c.label;
    for (const VNHardwareCable& cable : cables) EXPECT_FALSE(cable.isInput) << c.label;
  }
}

TEST(CableListTest, ConnectedMeansAValueAboveZero) {
  const auto host = hardwareHost(u"11"_s, u"pexaw7"_s);
  setStatus(*host, R"({"device":{"hdmiin":2,"hdmiout":-1,"usb1":"1"}})");
  const QList<VNHardwareCable> expected{
      {u"HDMI-IN"_s, true, false}, {u"HDMI-OUT"_s, false, false}, {u"USB-A"_s, true, false}};
  EXPECT_EQ(cableList(*host), expected);
}

TEST(CableListTest, NewerProtocolListsTheDevicesOwnPortsInputsFirst) {
  const auto host = hardwareHost(u"12"_s, u"pexakvm"_s, u"V5-V1"_s);
  setStatus(*host, R"({"version":2,"device":{"hdmiin":1,
      "out":[{"status":0,"display":"TF card","type":"tf"},{"status":1,"display":"HDMI OUT"}],
      "in":[{"status":1,"display":"HDMI IN","info":{"width":1920,"height":1080}}]}})");
  EXPECT_TRUE(isNewProtocol(*host));
  const QList<VNHardwareCable> expected{{u"HDMI IN"_s, true, true},
                                        {u"TF card"_s, false, false},
                                        {u"HDMI OUT"_s, true, false}};
  EXPECT_EQ(cableList(*host), expected);
  // Version 1 never reads the lists.
  setStatus(*host, R"({"version":1,"device":{"in":[{"status":1,"display":"HDMI IN"}]}})");
  EXPECT_FALSE(isNewProtocol(*host));
  EXPECT_EQ(names(cableList(*host)), (QStringList{u"HDMI-IN"_s, u"HDMI-OUT"_s}));
}

TEST(CableListTest, NoStatusOrNoCableModelGivesAnEmptyList) {
  EXPECT_TRUE(cableList(*hardwareHost(u"13"_s, u"pexaw7"_s)).isEmpty());
  const auto windows = hardwareHost(u"14"_s, u"windows"_s);
  setStatus(*windows, R"({"device":{"hdmiin":1}})");
  EXPECT_TRUE(cableList(*windows).isEmpty());
}

TEST(WakeUpDeiveStateTest, NewerFormDerivesUsbAndCardFromTheOutputs) {
  struct Row {
    const char* label;
    QByteArray device;
    qsizetype cables;
    std::optional<qint64> usb1, tf;
  };
  const Row rows[] = {
      {"a usb map and a text entry", R"({"out":[{"status":1,"type":"USB3"},"x"]})", 1, 1, std::nullopt},
      {"the last match wins", R"({"out":[{"status":1,"type":"usb"},{"status":0,"type":"Usb"}]})", 2, 0,
       std::nullopt},
      {"one type naming both", R"({"out":[{"status":2,"type":"usb-tf"}]})", 1, 2, 2},
      {"inputs count for nothing", R"({"in":[{"status":1,"type":"usb"}],"out":{}})", 1, std::nullopt,
       std::nullopt},
      {"old keys are ignored", R"({"hdmiin":1,"usb1":1,"typec":1,"out":[]})", 0, std::nullopt,
       std::nullopt},
  };
  for (const Row& row : rows) {
    const auto device = WakeUpDeiveState::fromJson(hosts_test::cborObject(row.device), true);
    EXPECT_TRUE(device.isNewProtocol) << row.label;
    EXPECT_EQ(device.cables.size(), row.cables) << row.label;
    EXPECT_EQ(device.usb1, row.usb1) << row.label;
    EXPECT_EQ(device.tf, row.tf) << row.label;
    EXPECT_EQ(device.hdmiin, 0) << row.label;
    EXPECT_FALSE(device.typeb || device.typec || device.usb2) << row.label;
  }
  const auto device = WakeUpDeiveState::fromJson(
      hosts_test::cborObject(R"({"out":[{"status":1,"type":"USB3"}],"in":[{"status":1}]})"), true);
  ASSERT_EQ(device.cables.size(), 2);
  EXPECT_TRUE(device.cables.at(0).isInput) << "inputs first";
  EXPECT_FALSE(device.cables.at(1).isInput);
}

TEST(WakeUpDeiveStateTest, OlderFormReadsOnlyThePortsItReports) {
  const auto device = WakeUpDeiveState::fromJson(
      hosts_test::cborObject(R"({"hdmiin":1,"typeb":"x","usb1":0,"in":[{"status":1}]})"), false);
  EXPECT_FALSE(device.isNewProtocol);
  EXPECT_EQ(device.hdmiin, 1);
  EXPECT_EQ(device.hdmiout, 0);
  EXPECT_EQ(device.typeb, 0) << "present but no number";
  EXPECT_FALSE(device.typec) << "absent is none, not 0";
  EXPECT_EQ(device.usb1, 0);
  EXPECT_FALSE(device.usb2 || device.tf);
  EXPECT_TRUE(device.cables.isEmpty());
}

TEST(KvmCableNewVersionTest, MissingKeysTakeTheirDefaults) {
  const auto full = KvmCableNewVersion::fromJson(
      hosts_test::cborObject(
          R"({"status":1,"display":"HDMI IN","type":"hdmi","info":{"width":1920,"height":1080}})"),
      true);
  EXPECT_TRUE(full.isInput);
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.width, 1920);
  EXPECT_EQ(full.height, 1080);
  EXPECT_EQ(full.display, u"HDMI IN"_s);
  EXPECT_EQ(full.type, u"hdmi"_s);
  const auto bare = KvmCableNewVersion::fromJson(
      hosts_test::cborObject(R"({"width":5,"height":6,"info":"x"})"), false);
  EXPECT_FALSE(bare.isInput);
  EXPECT_EQ(bare.status, 0);
  EXPECT_EQ(bare.width, 0) << "only inside info";
  EXPECT_EQ(bare.height, 0);
  EXPECT_TRUE(bare.display.isEmpty());
  EXPECT_TRUE(bare.type.isEmpty());
}

TEST(WakeUpStateTest, ReadsNetworksAndTakesDefaultsForMissingParts) {
  const auto state = WakeUpState::fromJson(hosts_test::cborObject(
      R"({"version":"3","network":{"wired":{"status":1,"info":{"ip":"192.0.2.7"}},"cellular":"x"}})"));
  EXPECT_EQ(state.version, 3);
  EXPECT_TRUE(state.device.isNewProtocol);
  EXPECT_TRUE(state.networks.wired.status);
  EXPECT_EQ(state.networks.wired.ip, u"192.0.2.7"_s);
  EXPECT_FALSE(state.networks.cellular.status);
  EXPECT_TRUE(state.networks.wireless.ip.isEmpty());
  EXPECT_EQ(state.device.hdmiin, 0);
  EXPECT_FALSE(state.device.usb1);
}

TEST(AppListMixinTest, OnlyWindowsHostsOfTheMergedAppVersionAreAsked) {
  struct Case {
    QString platform;
    qint64 statusCode;
    bool noNeed;
  };
  const Case cases[] = {{u"windows"_s, 0x10000, false},
                        {u"windows"_s, 0x10200, false},
                        {u"windows"_s, 0x0FFFF, true},
                        {u"linux"_s, 0x10000, true},
                        {u"macos"_s, 0x10000, true}};
  for (const Case& c : cases) {
    const auto host = hardwareHost(u"20"_s, c.platform);
    host->statusCode = c.statusCode;
    EXPECT_EQ(AppListMixin::isAppMergeNoNeedRequestData(*host), c.noNeed)
        << c.platform.toStdString() << " " << c.statusCode;
  }
}

}  // namespace
