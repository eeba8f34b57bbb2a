#include <gtest/gtest.h>

#include "cable_configuration.h"
#include "hosts_model_fixture.h"

using namespace Qt::Literals::StringLiterals;
using hosts_test::hardwareHost;
using hosts_test::setStatus;

namespace {

QStringList names(const CableConfiguration::Groups& groups) {
  QStringList list;
  for (const auto& group : groups) {
    EXPECT_EQ(group.size(), 1) << "every group holds one cable";
    for (const VNHardwareCable& cable : group) list.append(cable.name);
  }
  return list;
}

struct Expected {
  QStringList connect;
  QStringList output;
  QStringList extra;
};

void expectConfiguration(const CableConfiguration& configuration, const Expected& expected,
                         const char* label) {
  EXPECT_EQ(names(configuration.connectCables), expected.connect) << label;
  EXPECT_EQ(names(configuration.outputCables), expected.output) << label;
  EXPECT_EQ(names(configuration.extraOutputCables), expected.extra) << label;
}

constexpr char kEveryPort[] =
    R"({"device":{"hdmiin":1,"hdmiout":1,"usb1":1,"usb2":1,"typeb":1,"typec":1,"tf":1}})";

TEST(CableConfigurationTest, EachModelPlacesItsPortsPerPanel) {
  struct Case {
    const char* label;
    QString platform;
    QString model;
    QByteArray status;
    bool isPluginPanel;
    Expected expected;
  };
  const Case cases[] = {
      {"W7 detail", u"pexaw7"_s, {}, kEveryPort, false,
       {{u"HDMI-IN"_s, u"USB-B"_s}, {u"HDMI-OUT"_s, u"USB-A1"_s}, {u"USB-A2"_s, u"USB-C"_s}}},
      {"W7 feature panel", u"pexaw7"_s, {}, kEveryPort, true,
       {{u"HDMI-IN"_s, u"USB-B"_s}, {u"HDMI-OUT"_s, u"USB-A1"_s, u"USB-A2"_s, u"USB-C"_s}, {}}},
      {"V5 with both usb values", u"pexakvm"_s, u"V5-V1"_s,
       R"({"device":{"hdmiin":1,"hdmiout":1,"usb1":1,"usb2":1,"typeb":1}})", false,
       {{u"HDMI-IN"_s, u"USB-B"_s}, {u"HDMI-OUT"_s}, {}}},
      {"V5 with one usb value", u"pexakvm"_s, u"V5-V1"_s,
       R"({"device":{"hdmiin":1,"hdmiout":1,"usb1":1,"typeb":1}})", false,
       {{u"HDMI-IN"_s, u"USB-B"_s}, {u"HDMI-OUT"_s, u"USB-A"_s}, {}}},
      {"V4uzi detail", u"pexakvm"_s, u"V4uzi-V3"_s,
       R"({"device":{"hdmiin":1,"hdmiout":1,"usb1":1,"typeb":1,"tf":0}})", false,
       {{u"HDMI-IN"_s, u"USB-B"_s}, {u"HDMI-OUT"_s, u"USB-A"_s}, {u"TF"_s}}},
      {"V4uzi feature panel", u"pexakvm"_s, u"V4uzi-V3"_s,
       R"({"device":{"hdmiin":1,"hdmiout":1,"usb1":1,"typeb":1,"tf":0}})", true,
       {{u"HDMI-IN"_s, u"USB-B"_s}, {u"HDMI-OUT"_s, u"USB-A"_s, u"TF"_s}, {}}},
      {"W2", u"pexakvm"_s, u"W2-A"_s, kEveryPort, false, {{u"HDMI-IN"_s, u"USB-C"_s}, {}, {}}},
      {"another model", u"pexakvm"_s, u"X9"_s, kEveryPort, false, {}},
      {"a computer", u"windows"_s, {}, kEveryPort, false, {}},
  };
  for (const Case& c : cases) {
    const auto host = hardwareHost(u"30"_s, c.platform, c.model);
    setStatus(*host, c.status);
    expectConfiguration(CableConfiguration::forHost(*host, c.isPluginPanel), c.expected, c.label);
  }
}

TEST(CableConfigurationTest, NewerProtocolSortsByInputAndTfPorts) {
  constexpr char kNewer[] = R"({"version":2,"device":{
      "in":[{"status":1,"display":"HDMI IN"},{"status":0,"display":"USB host"}],
      "out":[{"status":1,"display":"HDMI OUT"},{"status":0,"display":"TF slot"},{"status":1,"display":"USB A"}]}})";
  for (const QString& model : {u"W2-A"_s, u"V5-V1"_s, u"V4uzi-RV1126"_s}) {
    const auto host = hardwareHost(u"31"_s, u"pexakvm"_s, model);
    setStatus(*host, kNewer);
    expectConfiguration(CableConfiguration::forHost(*host, false),
                        {{u"HDMI IN"_s, u"USB host"_s}, {u"HDMI OUT"_s, u"USB A"_s}, {u"TF slot"_s}},
                        "detail");
    expectConfiguration(CableConfiguration::forHost(*host, true),
                        {{u"HDMI IN"_s, u"USB host"_s}, {u"HDMI OUT"_s, u"TF slot"_s, u"USB A"_s}, {}},
                        "feature panel");
  }
  // W7 never takes the newer configuration: its fixed names do not match the device's own.
  const auto w7 = hardwareHost(u"32"_s, u"pexaw7"_s);
  setStatus(*w7, kNewer);
  EXPECT_TRUE(CableConfiguration::forHost(*w7, false).isEmpty());
}

TEST(CableConfigurationTest, AHostWithoutStatusHasTheEmptyConfiguration) {
  EXPECT_TRUE(CableConfiguration::forHost(*hardwareHost(u"33"_s, u"pexaw7"_s), false).isEmpty());
}

}  // namespace
