#include <QtTest/QSignalSpy>

#include "cables_info_widget.h"
#include "device_cables_widget.h"
#include "device_list_refresh_notice.h"
#include "device_list_view_model.h"
#include "extension_w7pro_on_vn_host.h"
#include "host_panels_fixture.h"
#include "pexa_theme_extension.h"
#include "kit/kit_theme.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using hosts_test::hardwareHost;

namespace {

const QJsonObject kEveryPort{
    {u"version"_s, 1},
    {u"device"_s, QJsonObject{{u"hdmiin"_s, 1}, {u"hdmiout"_s, 0}, {u"usb1"_s, 1}, {u"usb2"_s, 0},
                              {u"typeb"_s, 1}, {u"typec"_s, 0}}},
    {u"network"_s, QJsonObject{}}};

// The notice as the device list holds it, counting how often its listeners were told.
class FakeRefreshNotice final : public DeviceListRefreshNotice {
 public:
  bool deviceListRefreshNotice() const override { return notice; }
  void clearDeviceListRefreshNotice() override {
    ++clears;
    raise(false);
  }
  void raise(bool value) {
    if (notice == value) return;
    notice = value;
    Q_EMIT changed();
  }
  bool notice = false;
  int clears = 0;
};

class DeviceCablesWidgetTest : public hosts_test::HostPanelsTest {
 protected:
  // A panel whose first load has ended.
  std::unique_ptr<DeviceCablesWidget> loadedPanel(const std::shared_ptr<VNHost>& host, bool isWide,
                                                  DeviceListRefreshNotice* notice = nullptr) {
    auto panel = std::make_unique<DeviceCablesWidget>(host, isWide, notice);
    EXPECT_TRUE(vn::test::waitUntil([&] { return !panel->isLoading(); }));
    return panel;
  }
  QString statusPath() const { return u"/wakeup/device-status"_s; }
  static QList<CablesInfoWidget*> items(const QWidget* panel, const QString& row) {
    const auto* box = panel->findChild<QWidget*>(row);
    return box ? box->findChildren<CablesInfoWidget*>() : QList<CablesInfoWidget*>();
  }
  static QStringList names(const QWidget* panel, const QString& row) {
    QStringList list;
    for (const CablesInfoWidget* item : items(panel, row)) list.append(item->name());
    return list;
  }
};

TEST_F(DeviceCablesWidgetTest, AW7HostShowsItsPortsInBothForms) {
  script(id(1), {{u"device_status"_s, kEveryPort}});
  const auto host = hardwareHost(id(1), u"pexaw7"_s);
  const auto wide = loadedPanel(host, true);
  const auto* hint = wide->findChild<QLabel*>(u"cablesHeading"_s);
  ASSERT_TRUE(hint);
  EXPECT_EQ(hint->text(), u"Connect to remote host and ensure correct connections"_s);
  EXPECT_EQ(hint->font().pixelSize(), 14);
  EXPECT_EQ(names(wide.get(), u"hostSideRow"_s), (QStringList{u"HDMI-IN"_s, u"USB-B"_s}));
  EXPECT_EQ(names(wide.get(), u"outputFirstRow"_s),
            (QStringList{u"HDMI-OUT"_s, u"USB-A1"_s, u"USB-A2"_s, u"USB-C"_s}));
  EXPECT_TRUE(names(wide.get(), u"outputSecondRow"_s).isEmpty());
  for (const CablesInfoWidget* item : wide->findChildren<CablesInfoWidget*>()) {
    EXPECT_EQ(item->width(), 124);
    EXPECT_EQ(item->fontPixelSize(), 14);
  }
  EXPECT_EQ(calls().filter(statusPath()),
            QStringList{u"GET /wakeup/device-status?remote_id="_s + id(1)});

  const auto compact = loadedPanel(host, false);
  EXPECT_EQ(compact->findChild<QLabel*>(u"cablesHeading"_s)->font().pixelSize(), 12);
  EXPECT_EQ(names(compact.get(), u"outputFirstRow"_s), (QStringList{u"HDMI-OUT"_s, u"USB-A1"_s}));
  EXPECT_EQ(names(compact.get(), u"outputSecondRow"_s), (QStringList{u"USB-A2"_s, u"USB-C"_s}));
  for (const CablesInfoWidget* item : compact->findChildren<CablesInfoWidget*>()) {
    EXPECT_EQ(item->width(), 110);
  }
}

TEST_F(DeviceCablesWidgetTest, APluggedPortIsGreenAndAFreeOneGrey) {
  script(id(2), {{u"device_status"_s, kEveryPort}});
  const auto panel = loadedPanel(hardwareHost(id(2), u"pexaw7"_s), true);
  const PexaThemeExtension& colors = vn::kit::theme(panel.get());
  for (const CablesInfoWidget* item : panel->findChildren<CablesInfoWidget*>()) {
    const bool plugged = item->name() == u"HDMI-IN"_s || item->name() == u"USB-B"_s ||
                         item->name() == u"USB-A1"_s;
    EXPECT_EQ(item->isConnected(), plugged) << item->name().toStdString();
    EXPECT_EQ(item->dotColor(), plugged ? QColor::fromRgba(0xFF00B42A) : colors.grey2);
    EXPECT_EQ(item->textColor(), plugged ? colors.text1 : colors.text2);
  }
}

TEST_F(DeviceCablesWidgetTest, AW2OnTheOlderProtocolHasNoOutputBox) {
  script(id(3), {{u"device_status"_s,
                  QJsonObject{{u"version"_s, 1},
                              {u"device"_s, QJsonObject{{u"hdmiin"_s, 1}, {u"typec"_s, 0}}}}}});
  const auto panel = loadedPanel(hardwareHost(id(3), u"pexakvm"_s, u"W2-A"_s), true);
  EXPECT_EQ(names(panel.get(), u"hostSideRow"_s), (QStringList{u"HDMI-IN"_s, u"USB-C"_s}));
  EXPECT_FALSE(panel->findChild<QWidget*>(u"outputSection"_s));

  script(id(4), {{u"device_status"_s, kEveryPort}});
  const auto other = loadedPanel(hardwareHost(id(4), u"pexakvm"_s, u"X9"_s), false);
  EXPECT_TRUE(other->configuration()->isEmpty());
  EXPECT_FALSE(other->findChild<QWidget*>(u"cableSection"_s));
}

TEST_F(DeviceCablesWidgetTest, ASetRefreshNoticeReloadsOnceAndIsCleared) {
  script(id(5), {{u"device_status"_s, kEveryPort}});
  FakeRefreshNotice notice;
  const auto host = hardwareHost(id(5), u"pexaw7"_s);
  const auto panel = loadedPanel(host, true, &notice);
  ASSERT_EQ(callCount(statusPath()), 1);

  panel->setHost(host, true);
  EXPECT_EQ(callCount(statusPath()), 1) << "the same host and form";

  QSignalSpy told(&notice, &DeviceListRefreshNotice::changed);
  notice.raise(true);
  EXPECT_FALSE(notice.notice) << "the panel clears the notice";
  EXPECT_EQ(notice.clears, 1);
  EXPECT_EQ(told.count(), 2) << "raised, then cleared";
  EXPECT_TRUE(vn::test::waitUntil([&] { return !panel->isLoading(); }));
  EXPECT_EQ(callCount(statusPath()), 2);

  // A notice raised before a panel exists is cleared by it; its first load is the reload.
  notice.raise(true);
  EXPECT_TRUE(vn::test::waitUntil([&] { return !panel->isLoading(); }));
  const auto late = loadedPanel(host, false, &notice);
  EXPECT_EQ(callCount(statusPath()), 4);

  // Without a device list the panel keeps a notice of its own.
  InMemoryDeviceListRefreshNotice own;
  own.setDeviceListRefreshNotice(true);
  const auto third = loadedPanel(host, true, &own);
  EXPECT_FALSE(own.deviceListRefreshNotice());
}

TEST_F(DeviceCablesWidgetTest, TheDeviceListsRefreshButtonReloadsThePanelThroughItsViewModel) {
  script(id(5), {{u"device_status"_s, kEveryPort}});
  auto viewModel = std::make_unique<DeviceListViewModel>();
  DeviceListViewModelRefreshNotice notice(viewModel.get());
  const auto panel = loadedPanel(hardwareHost(id(5), u"pexaw7"_s), true, &notice);
  ASSERT_EQ(callCount(statusPath()), 1);

  viewModel->setDeviceListRefreshNotice(true);
  EXPECT_FALSE(viewModel->deviceListRefreshNotice()) << "the panel clears the view model's own notice";
  EXPECT_TRUE(vn::test::waitUntil([&] { return !panel->isLoading(); }));
  EXPECT_EQ(callCount(statusPath()), 2);

  viewModel->setCableListRefreshNotice(true);
  EXPECT_TRUE(vn::test::waitUntil([&] { return !panel->isLoading(); }));
  EXPECT_EQ(callCount(statusPath()), 2) << "another change of the view model is no refresh";

  viewModel.reset();
  EXPECT_FALSE(notice.deviceListRefreshNotice());
  notice.clearDeviceListRefreshNotice();
}

TEST_F(DeviceCablesWidgetTest, AFailedLoadShowsNothing) {
  const auto host = hardwareHost(id(6), u"pexaw7"_s);
  hosts_test::setStatus(*host, R"({"device":{"hdmiin":1,"typeb":0}})");
  answer(u"GET"_s, statusPath(), 503, QJsonObject{}, 1);
  const auto panel = loadedPanel(host, true);
  EXPECT_FALSE(panel->configuration());
  EXPECT_TRUE(panel->findChildren<QWidget*>().isEmpty());
  // The last status stays on the host for the next load to replace.
  ASSERT_TRUE(ExtensionW7proOnVNHost::wakeUpState(*host));
  EXPECT_EQ(ExtensionW7proOnVNHost::wakeUpState(*host)->device.hdmiin, 1);
}

}  // namespace
