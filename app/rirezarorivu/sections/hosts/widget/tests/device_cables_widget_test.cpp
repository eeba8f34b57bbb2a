#include <QtTest/QSignalSpy>

#include "device_cables_widget.h"
#include "device_list_view_model.h"
#include "extension_w7pro_on_vn_host.h"
#include "host_panels_fixture.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using hosts_test::hardwareHost;

namespace {

const QJsonObject kEveryPort{
    {u"version"_s, 1},
    {u"device"_s, QJsonObject{{u"hdmiin"_s, 1}, {u"hdmiout"_s, 0}, {u"usb1"_s, 1}, {u"usb2"_s, 0},
                              {u"typeb"_s, 1}, {u"typec"_s, 0}}},
    {u"network"_s, QJsonObject{}}};

class DeviceCablesWidgetTest : public hosts_test::HostPanelsTest {
 protected:
  // A panel whose first load has been shown.
  std::unique_ptr<DeviceCablesWidget> shownPanel(const std::shared_ptr<VNHost>& host,
                                                 bool isPluginPanel,
                                                 DeviceListViewModel* devices = nullptr) {
    auto panel = std::make_unique<DeviceCablesWidget>(host, isPluginPanel, devices);
    EXPECT_TRUE(vn::test::waitUntil([&] { return panel->configuration().has_value(); }));
    return panel;
  }
  QString statusPath() const { return u"/wakeup/device-status"_s; }
};

TEST_F(DeviceCablesWidgetTest, AW7HostShowsItsPortsInTheRowsOfEachPanel) {
  script(id(1), {{u"device_status"_s, kEveryPort}});
  const auto host = hardwareHost(id(1), u"pexaw7"_s);
  const auto detail = shownPanel(host, false);
  EXPECT_EQ(detail->findChild<QLabel*>(u"cablesHeading"_s)->text(),
            u"Connect to remote host and ensure correct connections"_s);
  EXPECT_EQ(cableNames(detail.get(), u"connectRow"_s), (QStringList{u"HDMI-IN"_s, u"USB-B"_s}));
  EXPECT_EQ(cableNames(detail.get(), u"outputRow"_s), (QStringList{u"HDMI-OUT"_s, u"USB-A1"_s}));
  EXPECT_EQ(cableNames(detail.get(), u"extraOutputRow"_s), (QStringList{u"USB-A2"_s, u"USB-C"_s}));
  EXPECT_EQ(host_panel_rows::rowTexts(detail.get(), u"connectRow"_s),
            (QStringList{u"● HDMI-IN"_s, u"● USB-B"_s}));
  EXPECT_EQ(calls().filter(statusPath()),
            QStringList{u"GET /wakeup/device-status?remote_id="_s + id(1)});

  const auto feature = shownPanel(host, true);
  EXPECT_EQ(cableNames(feature.get(), u"outputRow"_s),
            (QStringList{u"HDMI-OUT"_s, u"USB-A1"_s, u"USB-A2"_s, u"USB-C"_s}));
  EXPECT_TRUE(cableNames(feature.get(), u"extraOutputRow"_s).isEmpty());
}

TEST_F(DeviceCablesWidgetTest, ModelsThatPlaceNoPortShowNothing) {
  script(id(2), {{u"device_status"_s, kEveryPort}});
  const auto v5 = shownPanel(hardwareHost(id(2), u"pexakvm"_s, u"V5-V1"_s), false);
  EXPECT_EQ(cableNames(v5.get(), u"connectRow"_s), (QStringList{u"HDMI-IN"_s, u"USB-B"_s}));
  const QStringList outputs = cableNames(v5.get(), u"outputRow"_s);
  EXPECT_EQ(outputs, QStringList{u"HDMI-OUT"_s});
  EXPECT_FALSE(outputs.contains(u"USB-A1"_s) || outputs.contains(u"USB-A2"_s));

  script(id(3), {{u"device_status"_s, kEveryPort}});
  const auto other = shownPanel(hardwareHost(id(3), u"pexakvm"_s, u"X9"_s), false);
  EXPECT_TRUE(other->configuration()->isEmpty());
  EXPECT_FALSE(other->findChild<QLabel*>(u"cablesHeading"_s));
  EXPECT_TRUE(other->findChildren<QLabel*>().isEmpty());
}

TEST_F(DeviceCablesWidgetTest, ReloadsForAnotherHostObjectAndOnceAfterAManualRefresh) {
  script(id(4), {{u"device_status"_s, kEveryPort}});
  DeviceListViewModel devices;
  const auto host = hardwareHost(id(4), u"pexaw7"_s);
  const auto panel = shownPanel(host, false, &devices);
  ASSERT_EQ(callCount(statusPath()), 1);

  panel->setHost(host, false);
  EXPECT_EQ(callCount(statusPath()), 1) << "the same host and panel kind";
  panel->setHost(hardwareHost(id(4), u"pexaw7"_s), false);
  EXPECT_FALSE(panel->configuration()) << "nothing shown while the new load runs";
  EXPECT_TRUE(vn::test::waitUntil([&] { return panel->configuration().has_value(); }));
  EXPECT_EQ(callCount(statusPath()), 2);

  QSignalSpy notified(&devices, &DeviceListViewModel::changed);
  devices.setCableListRefreshNotice(true);
  EXPECT_EQ(callCount(statusPath()), 2) << "only the device list's own flag reloads";
  devices.setDeviceListRefreshNotice(true);
  EXPECT_FALSE(devices.deviceListRefreshNotice()) << "the panel clears the flag";
  EXPECT_EQ(notified.count(), 3);
  EXPECT_TRUE(vn::test::waitUntil([&] { return panel->configuration().has_value(); }));
  EXPECT_EQ(callCount(statusPath()), 3);

  // A flag raised before a panel exists is cleared by it; its first load is the reload.
  DeviceListViewModel refreshedEarlier;
  refreshedEarlier.setDeviceListRefreshNotice(true);
  const auto late = shownPanel(host, true, &refreshedEarlier);
  EXPECT_FALSE(refreshedEarlier.deviceListRefreshNotice());
  EXPECT_EQ(callCount(statusPath()), 4);
}

TEST_F(DeviceCablesWidgetTest, AFailedStatusReadKeepsTheLastStatus) {
  const auto host = hardwareHost(id(5), u"pexaw7"_s);
  hosts_test::setStatus(*host, R"({"device":{"hdmiin":1,"typeb":0}})");
  answer(u"GET"_s, statusPath(), 200, QJsonArray{1, 2}, 1);
  EXPECT_FALSE(awaitTask(ExtensionW7proOnVNHost::loadWakeUpStatusApi(host)));
  ASSERT_TRUE(ExtensionW7proOnVNHost::wakeUpState(*host));
  EXPECT_EQ(ExtensionW7proOnVNHost::wakeUpState(*host)->device.hdmiin, 1);

  answer(u"GET"_s, statusPath(), 503, QJsonObject{}, 1);
  const auto panel = shownPanel(host, false);
  EXPECT_EQ(cableNames(panel.get(), u"connectRow"_s), (QStringList{u"HDMI-IN"_s, u"USB-B"_s}));
}

}  // namespace
