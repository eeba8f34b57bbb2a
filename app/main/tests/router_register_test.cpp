#include <QtCore/QPointer>
#include <QtCore/QVariantMap>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include "add_device_page.h"
#include "scan_code_widget.h"
#include "scan_code_add_page.h"
#include "scan_code_add_vm.h"
#include "active_sim_activating_page.h"
#include "active_sim_list_page.h"
#include "manually_add_device.h"
#include "scanned_smart_device.h"
#include "smart_device_scan_page.h"
#include "app_page_config.h"
#include "auth_verification_page.h"
#include "feedback_page.h"
#include "global.h"
#include "index_page.h"
#include "launch_page.h"
#include "pc_login_page.h"
#include "pexa_normal_page.h"
#include "pexa_router_delegate.h"
#include "pexa_theme.h"
#include "pexa_router_view.h"
#include "plugin_connect_widget.h"
#include "qrcode_auth_login_widget.h"
#include "register_page.h"
#include "router_register.h"
#include "theme_utils.h"
#include "usbip_login_info.h"
#include "version_switch_startup.h"
#include "miltiple_tab_plugin_connect_widget.h"
#include "vn_host.h"
#include "vn_unknown_page.h"
#include "wait_until.h"
#include "non_wireless_ble_network_page.h"
#include "scoped_env.h"
#include "sim_device_ble_add_page.h"
#include "smart_device_network_configure_page.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class RouterRegisterTest : public ::testing::Test {
 protected:
  void SetUp() override { RouterRegister::init(); }
  void TearDown() override {
    RouterRegister::clearComponentsForTest();
    PexaRoutersList::setRouters({});
  }

  // Pushes `name` on a fresh delegate shown in a window and gives the top page's screen.
  QWidget* show(const QString& name, const QVariant& arguments = {}, bool themed = false) {
    window = std::make_unique<QWidget>();
    if (themed) {
      new PexaTheme(window.get(), ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(), PexaThemeMode::light, true);
    }
    auto root = std::make_shared<PexaMaterialPage>([](QWidget* parent) { return new QLabel(u"root"_s, parent); },
                                                   u"/root"_s);
    delegate = std::make_unique<PexaRouterDelegate>(QList<PexaPagePtr>{root}, u"rootDelegate"_s);
    delegate->build(window.get())->resize(600, 400);
    window->resize(600, 400);
    window->show();
    QCoro::Task<QVariant> pushed = delegate->pushNamed(name, arguments);
    Q_UNUSED(pushed);
    QCoreApplication::processEvents();
    return window.get();
  }
  QString topName() const { return delegate->getPages().last()->name(); }

  std::unique_ptr<QWidget> window;
  std::unique_ptr<PexaRouterDelegate> delegate;
};

TEST_F(RouterRegisterTest, TheTableHoldsTheFiftyEightPagesInOrder) {
  QStringList names;
  for (const AppPageConfig& config : PexaRoutersList::routers()) names << config.name;
  const QStringList expected = {
      u"/feedback"_s, u"/authverify"_s, u"/accountRcRule"_s, u"camera"_s, u"/ssh"_s, u"/cmd"_s, u"/rdp"_s,
      u"/index"_s, u"/pluginConnectRouter"_s, u"/desktop"_s, u"/file"_s, u"/hardwareMall"_s, u"/myWelfare"_s,
      u"/taskCenter"_s, u"/vornshop"_s, u"/register"_s, u"/myOrder"_s, u"/unlockApp"_s, u"/appSetup"_s,
      u"/appSetupAccountMgr"_s, u"/appModifyNick"_s, u"/appSetupAccountRcRules"_s, u"/appSwitchAccount"_s,
      u"/appSetupGeneral"_s, u"/appSetupRemote"_s, u"/appSetupSafe"_s, u"/appDeviceGrant"_s,
      u"/appRemoteBacklist"_s, u"/appThemeChange"_s, u"/appDisplayLanguage"_s, u"/appSetupMessage"_s,
      u"/appSetupPrivacy"_s, u"/appPermissionMgr"_s, u"/addAccount"_s, u"/home"_s, u"/toolkit"_s, u"/download"_s,
      u"/about"_s, u"/contactUs"_s, u"/problemFeedback"_s, u"/pcMessageCenter"_s, u"/info"_s, u"/authLogin"_s,
      u"/webLogin"_s, u"/loginRoute"_s, u"/launch"_s, u"/mybenefits"_s, u"/pexaActivityVorn"_s,
      u"/portforward"_s, u"/hardware"_s, u"/addShortcut"_s, u"/hardwareDetail"_s, u"/personalCreditReview"_s,
      u"/creditQrResult"_s, u"/addDevice"_s, u"/scanCodeWidget"_s, u"/smartSocketScanAdd"_s, u"/activeSimList"_s,
      u"/activeSimActivating"_s, u"/nonWirelessBleConfigure"_s, u"/bleNetworkConfigure"_s, u"/smartDeviceBindMethod"_s,
      u"/manuallyAddDevice"_s, u"/manuallyAddDeviceScan"_s};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(names.size(), 64);
}

TEST_F(RouterRegisterTest, ANameOutsideTheTableShowsTheUnknownPage) {
  show(u"/camera"_s);
  EXPECT_EQ(topName(), u"/unknown"_s);
  show(u"camera"_s);
  EXPECT_EQ(topName(), u"camera"_s);
}

TEST_F(RouterRegisterTest, TheAddDeviceRouteLiesOverItsOpenerWithTheCallersTabs) {
  QWidget* shown = show(u"/addDevice"_s, QVariantMap{{u"tab"_s, 1}, {u"width"_s, 600}, {u"height"_s, 438},
                                                      {u"types"_s, QStringList{u"pcDevice"_s, u"mobileDevice"_s}}},
                         true);
  EXPECT_EQ(topName(), u"/addDevice"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return shown->findChild<AddDevicePage*>() != nullptr; }, 2000));
  const AddDevicePage* page = shown->findChild<AddDevicePage*>();
  EXPECT_EQ(page->params().allowed, (QList<AddedType>{AddedType::pcDevice, AddedType::mobileDevice}));
  EXPECT_EQ(page->currentType(), AddedType::pcDevice);
  EXPECT_EQ(page->card()->size(), QSize(600, 438));
  QLabel* opener = nullptr;
  for (QLabel* label : shown->findChildren<QLabel*>()) {
    if (label->text() == u"root"_s) opener = label;
  }
  ASSERT_NE(opener, nullptr);
  EXPECT_TRUE(opener->isVisible()) << "the opener stays in view under the page";
  EXPECT_EQ(shown->findChild<VNUnknownPage*>(), nullptr);
}

TEST_F(RouterRegisterTest, TheScannerRouteShowsTheScannerAndTheSimRoutesShowTheirPagesWithTheLabelsValues) {
  QWidget* shown = show(u"/scanCodeWidget"_s);
  EXPECT_EQ(topName(), u"/scanCodeWidget"_s);
  EXPECT_TRUE(vn::test::waitUntil([&] { return shown->findChild<ScanCodeWidget*>() != nullptr; }, 2000));
  // No card on the list and activating pages: nothing is sent, the pages only show.
  QWidget* add = show(u"/smartSocketScanAdd"_s, QVariantMap{{u"sn"_s, u" J7-1 "_s}, {u"imei"_s, u"86"_s},
                                                             {u"iccId"_s, u"8986"_s}, {u"plugType"_s, u"J7"_s}});
  ASSERT_TRUE(vn::test::waitUntil([&] { return add->findChild<ScanCodeAddPage*>() != nullptr; }, 2000));
  const ScanCodeAddVm* vm = add->findChild<ScanCodeAddPage*>()->viewModel();
  EXPECT_EQ(vm->sn(), u"J7-1"_s);
  EXPECT_EQ(vm->iccid(), u"8986"_s);
  EXPECT_EQ(vm->plugType(), u"J7"_s);
  QWidget* list = show(u"/activeSimList"_s, QVariantMap{{u"sn"_s, u"J7-1"_s}});
  ASSERT_TRUE(vn::test::waitUntil([&] { return list->findChild<ActiveSimListPage*>() != nullptr; }, 2000));
  EXPECT_EQ(list->findChild<ActiveSimListPage*>()->viewModel()->sn(), u"J7-1"_s);
  QWidget* activating = show(u"/activeSimActivating"_s, QVariantMap{{u"sn"_s, u"J7-1"_s}, {u"model"_s, u"J7"_s}});
  ASSERT_TRUE(vn::test::waitUntil([&] { return activating->findChild<ActiveSimActivatingPage*>() != nullptr; }, 2000));
  EXPECT_FALSE(activating->findChild<ActiveSimActivatingPage*>()->viewModel()->started());
  EXPECT_EQ(activating->findChild<VNUnknownPage*>(), nullptr);
}

TEST_F(RouterRegisterTest, TheSmartHardwareModelRoutesShowTheirPagesForACatalogueEntryOnly) {
  SmartDevice j7;
  j7.info = DeviceInfo{u"J7"_s, QString(), u"J7 power strip"_s, u"4"_s};
  j7.hardwareName = u"J7"_s;
  QWidget* bind = show(u"/smartDeviceBindMethod"_s, QVariant::fromValue(j7));
  ASSERT_TRUE(vn::test::waitUntil([&] { return bind->findChild<SmartDeviceBindMethodPage*>() != nullptr; }, 2000));
  EXPECT_EQ(bind->findChild<SmartDeviceBindMethodPage*>()->device().hardwareName, u"J7"_s);
  QWidget* manual = show(u"/manuallyAddDevice"_s, QVariant::fromValue(j7));
  ASSERT_TRUE(vn::test::waitUntil([&] { return manual->findChild<ManuallyAddDevicePage*>() != nullptr; }, 2000));
  // Anything but a catalogue entry: the unknown page.
  QWidget* wrong = show(u"/manuallyAddDeviceScan"_s, QVariantMap{{u"model"_s, u"J7"_s}});
  ASSERT_TRUE(vn::test::waitUntil([&] { return wrong->findChild<VNUnknownPage*>() != nullptr; }, 2000));
  EXPECT_EQ(wrong->findChild<SmartDeviceScanPage*>(), nullptr);
}

TEST_F(RouterRegisterTest, TheIdentityVerificationRouteShowsItsPage) {
  QWidget* shown = show(u"/authverify"_s);
  EXPECT_EQ(topName(), u"/authverify"_s);
  EXPECT_TRUE(vn::test::waitUntil([&] { return shown->findChild<AuthVerificationPage*>() != nullptr; }, 2000));
  EXPECT_EQ(shown->findChild<VNUnknownPage*>(), nullptr);
}

TEST_F(RouterRegisterTest, TheRegistrationRouteShowsItsPageWithTheRoutesLayout) {
  QWidget* shown = show(u"/register"_s, QVariantMap{{u"isHandset"_s, false}});
  EXPECT_EQ(topName(), u"/register"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return shown->findChild<RegisterPage*>() != nullptr; }, 2000));
  EXPECT_FALSE(shown->findChild<RegisterPage*>()->isHandset());
}

TEST_F(RouterRegisterTest, TheQrAuthorisationAndLaunchRoutesShowTheirPages) {
  QWidget* shown = show(u"/authLogin"_s, QVariantMap{{u"platform"_s, u"Android"_s}, {u"authCode"_s, u"c"_s}});
  ASSERT_TRUE(vn::test::waitUntil([&] { return shown->findChild<QrcodeAuthLoginWidget*>() != nullptr; }, 2000));
  const QrcodeLoginQuery query = shown->findChild<QrcodeAuthLoginWidget*>()->query();
  EXPECT_EQ(query.platform, u"Android"_s);
  EXPECT_EQ(query.authCode, u"c"_s);
  EXPECT_EQ(query.key, std::nullopt);
  // Arguments of another kind hand the screen nothing rather than a wrong value.
  shown = show(u"/authLogin"_s, QVariantMap{{u"platform"_s, 5}});
  ASSERT_TRUE(vn::test::waitUntil([&] { return shown->findChild<QrcodeAuthLoginWidget*>() != nullptr; }, 2000));
  EXPECT_EQ(shown->findChild<QrcodeAuthLoginWidget*>()->query().platform, std::nullopt);
  shown = show(u"/launch"_s);
  EXPECT_TRUE(vn::test::waitUntil([&] { return shown->findChild<LaunchPage*>() != nullptr; }, 2000));
}

// The sign-in window of "/loginRoute" runs a web view, which the offscreen platform cannot host:
// the route's screen test opens it under a virtual display.
TEST_F(RouterRegisterTest, TheWebSignInRouteShowsTheWaitingPcPage) {
  QWidget* shown = show(u"/webLogin"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return shown->findChild<PcLoginPage*>() != nullptr; }, 2000));
  EXPECT_FALSE(shown->findChild<PcLoginPage*>()->isShowingLogin()) << "empty until a sign-in request";
}

TEST_F(RouterRegisterTest, TheConnectRouteRunsAStandaloneConnectScreenWithItsArguments) {
  auto host = VNHost::toClassOfMap(std::nullopt, QCborMap{{u"remote_id"_s, u"R5"_s}});
  QWidget* shown = show(u"/pluginConnectRouter"_s, QVariantMap{{u"host"_s, QVariant::fromValue(host)},
                                                               {u"pluginType"_s, QVariant::fromValue(PluginType::file)}});
  EXPECT_EQ(topName(), u"/pluginConnectRouter"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return shown->findChild<MiltipleTabPluginConnectWidget*>() != nullptr; }, 2000));
  const auto* page = shown->findChild<MiltipleTabPluginConnectWidget*>();
  ASSERT_TRUE(page->connectScreen());
  EXPECT_EQ(page->connectScreen()->host(), host);
  EXPECT_EQ(page->connectScreen()->pluginType(), PluginType::file);
  EXPECT_EQ(shown->findChild<VNUnknownPage*>(), nullptr);
}

TEST_F(RouterRegisterTest, TheUsbIpHelpersScreenConnectsTheFeatureOfItsHostUnderItsKey) {
  UsbIpLoginInfo::parse({u"--mod=remote_plugin"_s, u"--remoteid=R9"_s, u"--hostname=PC-9"_s, u"--pluginname=usbip"_s});
  Global::setRemotePlugin(true);
  auto page = std::make_unique<IndexPage>();
  Global::setRemotePlugin(false);
  auto* screen = page->findChild<PluginConnectWidget*>();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(vn::test::waitUntil([&] { return screen->host() != nullptr; }, 2000));
  EXPECT_EQ(screen->host()->remoteId(), u"R9"_s);
  EXPECT_EQ(screen->pluginType(), PluginType::usbip);
  EXPECT_EQ(page->findChild<VNUnknownPage*>(), nullptr);
  page.reset();
  UsbIpLoginInfo::current() = {};
}

TEST_F(RouterRegisterTest, TheCreditResultNeedsAMapOfTexts) {
  int built = 0;
  RouterRegister::setComponent(u"/creditQrResult"_s, [&](QWidget* parent, const QVariant&) {
    ++built;
    return new QLabel(u"credit"_s, parent);
  });
  for (const QVariant& bad : {QVariant(), QVariant(u"text"_s), QVariant(QVariantList{1, 2}), QVariant(5)}) {
    QWidget* shown = show(u"/creditQrResult"_s, bad);
    EXPECT_EQ(topName(), u"/creditQrResult"_s);
    vn::test::waitUntil([&] { return shown->findChild<VNUnknownPage*>() != nullptr; }, 2000);
    EXPECT_NE(shown->findChild<VNUnknownPage*>(), nullptr) << qPrintable(bad.toString());
  }
  EXPECT_EQ(built, 0);
  show(u"/creditQrResult"_s, QVariantMap{{u"status"_s, 1}});
  vn::test::waitUntil([&] { return built == 1; }, 2000);
  EXPECT_EQ(built, 1);
}

// The classic switch pushes the feedback page over the main window, which stays visible below.
TEST_F(RouterRegisterTest, TheFeedbackPageLeavesThePageBelowItShown) {
  // As the start-up registers it, so the named route is there too.
  RouterRegister::setComponent(u"/feedback"_s, [](QWidget* parent, const QVariant&) { return new FeedbackPage(parent); });
  window = std::make_unique<QWidget>();
  new PexaTheme(window.get(), ThemeUtils::getSubLightTheme(), ThemeUtils::getSubDarkTheme(), PexaThemeMode::light, true);
  QPointer<QLabel> below;
  auto root = std::make_shared<PexaMaterialPage>(
      [&below](QWidget* parent) {
        below = new QLabel(u"root"_s, parent);
        return below.data();
      },
      u"/root"_s);
  delegate = std::make_unique<PexaRouterDelegate>(QList<PexaPagePtr>{root}, u"rootDelegate"_s);
  delegate->build(window.get())->resize(600, 400);
  window->resize(600, 400);
  window->show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(below);
  QCoro::Task<bool> pushed = vn::app::pushFeedbackPage(below);
  Q_UNUSED(pushed);
  ASSERT_TRUE(vn::test::waitUntil([this] { return topName() == u"/feedback"_s; }, 2000));
  QCoreApplication::processEvents();
  auto* feedback = window->findChild<FeedbackPage*>();
  ASSERT_NE(feedback, nullptr);
  EXPECT_TRUE(feedback->isVisible());
  ASSERT_TRUE(below);
  EXPECT_TRUE(below->isVisible()) << "the main window's page is not hidden under the feedback page";
  auto* top = dynamic_cast<PexaNormalPage*>(delegate->getPages().last().get());
  ASSERT_NE(top, nullptr);
  EXPECT_FALSE(top->opaque());
}

TEST_F(RouterRegisterTest, TheDeviceGrantPassesOnlyAnInteger) {
  QList<QVariant> handed;
  RouterRegister::setComponent(u"/appDeviceGrant"_s, [&](QWidget* parent, const QVariant& arguments) {
    handed << arguments;
    return new QLabel(u"grant"_s, parent);
  });
  for (const QVariant& arguments : {QVariant(42), QVariant(u"42"_s), QVariant(QVariantMap{{u"id"_s, 1}}), QVariant(4.5)}) {
    show(u"/appDeviceGrant"_s, arguments);
    vn::test::waitUntil([&] { return !handed.isEmpty(); }, 2000);
    ASSERT_EQ(handed.size(), 1);
    if (arguments.typeId() == QMetaType::Int) {
      EXPECT_EQ(handed.first(), QVariant(42));
    } else {
      EXPECT_FALSE(handed.first().isValid()) << qPrintable(arguments.toString());
    }
    handed.clear();
  }
}

}  // namespace

TEST_F(RouterRegisterTest, TheBluetoothPagesTakeTheFoundDeviceAndSendTheJ7ToTheCellularAdd) {
  // No radio here: the pages' device reads fail and are only logged.
  vn::test::ScopedEnv radio("VN_BLE_STANDIN", QByteArray("/nonexistent/ble.sock"));
  const auto found = [](const QString& name) {
    ScannedSmartDevice device;
    device.name = name;
    return QVariant::fromValue(device);
  };
  QWidget* j7 = show(u"/nonWirelessBleConfigure"_s, found(u"J7-V2-J7AB00007201"_s));
  ASSERT_TRUE(vn::test::waitUntil([&] { return j7->findChild<NonWirelessBleNetworkPage*>() != nullptr; }, 2000));
  EXPECT_NE(j7->findChild<SimDeviceBleAddPage*>(), nullptr);
  EXPECT_EQ(j7->findChild<SmartDeviceNetworkConfigurePage*>(), nullptr);
  QWidget* j9 = show(u"/nonWirelessBleConfigure"_s, found(u"J9Pro-J9PR00007203"_s));
  ASSERT_TRUE(vn::test::waitUntil([&] { return j9->findChild<SmartDeviceNetworkConfigurePage*>() != nullptr; }, 2000));
  EXPECT_FALSE(j9->findChild<SmartDeviceNetworkConfigurePage*>()->isH6());
  QWidget* h6 = show(u"/bleNetworkConfigure"_s, found(u"h6-H6SC00007202"_s));
  ASSERT_TRUE(vn::test::waitUntil([&] { return h6->findChild<SmartDeviceNetworkConfigurePage*>() != nullptr; }, 2000));
  EXPECT_TRUE(h6->findChild<SmartDeviceNetworkConfigurePage*>()->isH6()) << "any letter case of h6";
  QWidget* bare = show(u"/bleNetworkConfigure"_s, QVariantMap{{u"name"_s, u"H6"_s}});
  EXPECT_TRUE(vn::test::waitUntil([&] { return bare->findChild<VNUnknownPage*>() != nullptr; }, 2000))
      << "without a found device there is nothing to configure";
}
