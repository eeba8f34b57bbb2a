// The wake-up panel's layouts and links, and the shutdown/restart button, in offscreen widgets.

#include <QtTest/QTest>
#include <QtWidgets/QMenu>

#include "device_wakeup_icon_widget.h"
#include "device_wakeup_widget.h"
#include "hardware_setting_loaders.h"
#include "host_panels_fixture.h"
#include "host_wakeup_services.h"
#include "manual_time_source.h"
#include "panel_link_label.h"
#include "power_glyph.h"
#include "theme_config.h"
#include "time_source.h"
#include "vn_hardware_mgr.h"
#include "wait_until.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace wakeup_panel_test {
namespace {

class BoundHardware final : public IHostHardwareSource {
 public:
  QCoro::Task<bool> loadWakeupDevices() override { co_return true; }
  std::shared_ptr<WakeupDeviceItem> hardwareInfo(const QString& remoteId) const override {
    return items.value(remoteId);
  }
  QHash<QString, std::shared_ptr<WakeupDeviceItem>> items;
};

std::shared_ptr<VNHost> hostOn(const QString& remoteId, const QString& platform) {
  return hosts_test::hardwareHost(remoteId, platform);
}

class WakeupPanelTest : public hosts_test::HostPanelsTest {
 protected:
  void SetUp() override {
    HostPanelsTest::SetUp();
    host_sources::setHardwareSource(hardware);
    HardwareSettingLoaders::setUpgradeInfoLoader([this](QString) -> QCoro::Task<std::optional<PlugUpgradeInfo>> {
      std::optional<PlugUpgradeInfo> given = upgrade;
      co_return given;
    });
    HostWakeupServices services;
    services.isServiceConnected = [this] { return serviceConnected; };
    services.rediscoveryWakeup = [this] {
      recorded.append(u"rediscoveryWakeup"_s);
      return true;
    };
    services.showDetectBootStickDialog = [this](QPointer<QWidget>) { recorded.append(u"detectDialog"_s); };
    services.pluginItemConnect = [this](QPointer<QWidget>, std::shared_ptr<VNHost> host, QString feature) {
      recorded.append(u"pluginItemConnect "_s + feature + u' ' + host->remoteId());
    };
    HostWakeupServices::install(std::move(services));
  }
  void TearDown() override {
    HostWakeupServices::reset();
    HardwareSettingLoaders::setUpgradeInfoLoader({});
    host_sources::setHardwareSource(nullptr);
    HostPanelsTest::TearDown();
  }
  std::unique_ptr<DeviceWakeupWidget> panelFor(const std::shared_ptr<VNHost>& host,
                                               DeviceWakeupWidget::Options options = {}) {
    auto panel = std::make_unique<DeviceWakeupWidget>(host, std::move(options), &manager);
    EXPECT_TRUE(vn::test::waitUntil([&] { return !panel->isChecking(); }));
    panel->resize(360, panel->sizeHint().height());
    return panel;
  }
  static QLabel* label(const QWidget* panel, const QString& text) {
    for (QLabel* found : panel->findChildren<QLabel*>()) {
      if (found->text() == text) return found;
    }
    return nullptr;
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource clockScope{clock};
  std::shared_ptr<BoundHardware> hardware = std::make_shared<BoundHardware>();
  VNHardwareMgr manager;
  std::optional<PlugUpgradeInfo> upgrade;
  bool serviceConnected = true;
  QStringList recorded;
};

TEST_F(WakeupPanelTest, AnAccountHostWithoutHardwareOffersTheHardwareHint) {
  const auto panel = panelFor(hostOn(id(1), u"windows"_s));
  const QLabel* caption = panel->findChild<QLabel*>(u"wakeupCaption"_s);
  ASSERT_TRUE(caption);
  EXPECT_EQ(caption->text(), u"With Startup Hardware"_s);
  EXPECT_EQ(caption->font().pixelSize(), 12);
  const QWidget* box = panel->findChild<QWidget*>(u"wakeupBox"_s);
  ASSERT_TRUE(box);
  EXPECT_EQ(host_panel_rows::rowTexts(box, u"hardwareRow"_s), QStringList{u"Hardware"_s});
  EXPECT_TRUE(box->findChild<PowerGlyph*>());
  EXPECT_FALSE(panel->findChild<PanelLinkLabel*>(u"detectLink"_s));
}

TEST_F(WakeupPanelTest, ThisPcOffersTheStickAndItsDetection) {
  const auto panel = panelFor(hostOn(u"-1"_s, u"windows"_s));
  EXPECT_EQ(host_panel_rows::rowTexts(panel->findChild<QWidget*>(u"wakeupBox"_s), u"stickRow"_s),
            (QStringList{u"With Devi Vev"_s, u"Detect"_s}));
  auto* link = panel->findChild<PanelLinkLabel*>(u"detectLink"_s);
  ASSERT_TRUE(link);
  link->resize(link->sizeHint());
  QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
  EXPECT_EQ(recorded, (QStringList{u"rediscoveryWakeup"_s, u"detectDialog"_s}));
  serviceConnected = false;
  recorded.clear();
  QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
  EXPECT_EQ(recorded, QStringList{u"detectDialog"_s}) << "no search without the local service";
}

TEST_F(WakeupPanelTest, BoundHardwareShowsNameDescriptionAndTheFirmwareNotice) {
  hardware->items.insert(id(2), std::make_shared<WakeupDeviceItem>(WakeupDeviceItem::fromJson(hosts_test::cborObject(
                                    R"({"device_id":9,"isenable":true,"sn":"P1","name":"Plug-1","description":"Desk socket"})"))));
  upgrade = PlugUpgradeInfo::fromJson(
      hosts_test::cborObject(R"({"code":0,"data":{"isupgrade":1,"downloadurl":"https://x/fw","version":"2.0.1"}})"));
  int updates = 0;
  const PexaThemeMode before = PexaThemeConfig::currentThemeMode();
  PexaThemeConfig::setCurrentThemeMode(PexaThemeMode::light);
  const auto panel = panelFor(hostOn(id(2), u"windows"_s), {.updateNow = [&updates] { ++updates; }, .bordered = true});
  EXPECT_EQ(host_panel_rows::rowTexts(panel.get(), u"hardwareRow"_s), QStringList{u"Plug-1"_s});
  const auto* description = panel->findChild<QLabel*>(u"hardwareDescription"_s);
  ASSERT_TRUE(description);
  EXPECT_EQ(description->font().pixelSize(), 12);
  EXPECT_EQ(description->contentsMargins().left(), 24);
  EXPECT_EQ(host_panel_rows::rowTexts(panel.get(), u"upgradeHint"_s),
            (QStringList{u"New Firmware Detected2.0.1"_s, u"Update Now"_s}));
  auto* link = panel->findChild<PanelLinkLabel*>(u"updateNowLink"_s);
  ASSERT_TRUE(link);
  EXPECT_EQ(link->currentColor(), QColor::fromRgba(0xFFDD6C00));
  QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
  QCoreApplication::sendEvent(link, &enter);
  // Under the pointer the link darkens on the light panel: a lighter orange would not read there.
  EXPECT_EQ(link->currentColor(), QColor::fromRgba(0xFFC05E00));
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(link, &leave);
  EXPECT_EQ(link->currentColor(), QColor::fromRgba(0xFFDD6C00));
  PexaThemeConfig::setCurrentThemeMode(before);
  link->resize(link->sizeHint());
  QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
  EXPECT_EQ(updates, 1);
}

TEST_F(WakeupPanelTest, PartnerIdAndOtherPlatformHostsShowNothing) {
  const auto partner = VNHost::fromRecentFastCodeJson(u"123456789"_s,
                                                      hosts_test::cborObject(R"({"osname":{"platform":"windows"}})"));
  ASSERT_TRUE(partner->fcStateInfo);
  for (const auto& host : {partner, hostOn(id(3), u"macos"_s)}) {
    const auto panel = panelFor(host);
    EXPECT_FALSE(panel->isShown());
    EXPECT_TRUE(panel->findChildren<QWidget*>().isEmpty());
  }
  HostWakeupServices::install({.isShowSmartHardware = [] { return false; }});
  EXPECT_FALSE(panelFor(hostOn(id(4), u"windows"_s))->isShown()) << "the app hides smart hardware";
}

TEST_F(WakeupPanelTest, TheHeaderButtonTipsAfterHalfASecondAndOffersBothActions) {
  QWidget window;
  window.resize(200, 100);
  auto* button = new DeviceWakeupIconWidget(hostOn(u"77"_s, u"windows"_s),
                                            DeviceWakeupIconWidget::MenuPosition::rightBelow, &window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  EXPECT_EQ(button->size(), QSize(32, 32));
  QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
  QCoreApplication::sendEvent(button, &enter);
  clock->advance(499);
  EXPECT_TRUE(button->shownTooltip().isEmpty());
  clock->advance(1);
  EXPECT_EQ(button->shownTooltip(), u"Shutdown/Restart"_s);

  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  ASSERT_TRUE(button->menu());
  const QList<QAction*> actions = button->menu()->actions();
  ASSERT_EQ(actions.size(), 2);
  EXPECT_EQ(actions.at(0)->text(), u"Remote Shutdown"_s);
  EXPECT_EQ(actions.at(1)->text(), u"Remote Restart"_s);
  actions.at(0)->trigger();
  QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
  button->menu()->actions().at(1)->trigger();
  EXPECT_EQ(recorded, (QStringList{u"pluginItemConnect powerOff 77"_s, u"pluginItemConnect powerRestart 77"_s}));
}

}  // namespace
}  // namespace wakeup_panel_test
