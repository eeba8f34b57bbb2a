#include <gtest/gtest.h>

#include "app_list_mixin.h"
#include "extension_hardware_on_vn_host.h"
#include "hosts_model_fixture.h"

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
    setStatus(*host, "{\"version\":2,\"device\":" + c.device + "}");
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
      "out":[{"status":0,"name":"TF card","type":"tf"},{"status":1,"name":"HDMI OUT"}],
      "in":[{"status":1,"name":"HDMI IN","width":1920,"height":1080}]}})");
  EXPECT_TRUE(isNewProtocol(*host));
  const QList<VNHardwareCable> expected{{u"HDMI IN"_s, true, true},
                                        {u"TF card"_s, false, false},
                                        {u"HDMI OUT"_s, true, false}};
  EXPECT_EQ(cableList(*host), expected);
  // Version 1 never reads the lists.
  setStatus(*host, R"({"version":1,"device":{"in":[{"status":1,"name":"HDMI IN"}]}})");
  EXPECT_FALSE(isNewProtocol(*host));
  EXPECT_EQ(names(cableList(*host)), (QStringList{u"HDMI-IN"_s, u"HDMI-OUT"_s}));
}

TEST(CableListTest, NoStatusOrNoCableModelGivesAnEmptyList) {
  EXPECT_TRUE(cableList(*hardwareHost(u"13"_s, u"pexaw7"_s)).isEmpty());
  const auto windows = hardwareHost(u"14"_s, u"windows"_s);
  setStatus(*windows, R"({"device":{"hdmiin":1}})");
  EXPECT_TRUE(cableList(*windows).isEmpty());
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
