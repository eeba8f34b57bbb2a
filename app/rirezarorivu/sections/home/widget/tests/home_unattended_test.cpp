// Unattended access: the home panel, the switching and the settings switch, driven through the
// real widgets and dialogs on the root router with the outside recorded.
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <optional>

#include "home_unattended.h"
#include "home_unattended_widget.h"
#include "recording_unattended_services.h"
#include "root_dialog_fixture.h"
#include "switch/pexa_switch.h"
#include "unattended_switch_widget.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QCoro::Task<> askHostLimit(QWidget* context, std::optional<bool>* answer) {
  auto showing = UnattendedDialogs::showUnattendedModeNumLimitDialog(context);
  *answer = co_await std::move(showing);
}

class HomeUnattendedTest : public RootDialogFixture {
 protected:
  void SetUp() override {
    RootDialogFixture::SetUp();
    HomeUnattendedServices::install(services);
    HomeUnattended::installSwitchHooks();
  }
  void TearDown() override {
    delete panel;
    UnattendedSwitchWidget::hooks() = {};
    HomeUnattendedServices::install(nullptr);
    RootDialogFixture::TearDown();
  }
  HomeUnattendedWidget* makePanel(HomeUnattendedWidget::SignInCallback signIn = {}) {
    panel = new HomeUnattendedWidget(std::move(signIn), root());
    panel->move(400, 300);
    panel->show();
    return panel;
  }
  void tapPanel() {
    click(panel->button());
    router_test::settle();
    passLock();
  }
  QString alertTitle() const {
    PexaAlertDialog* dialog = alert();
    return dialog != nullptr && dialog->options().title ? *dialog->options().title : QString();
  }
  QString alertContent() const {
    PexaAlertDialog* dialog = alert();
    return dialog != nullptr && dialog->options().content ? *dialog->options().content : QString();
  }
  void openVerified() {
    services->bound = true;
    services->methods.useCustomPassword = true;
  }

  std::shared_ptr<RecordingUnattendedServices> services = std::make_shared<RecordingUnattendedServices>();
  HomeUnattendedWidget* panel = nullptr;
};

TEST_F(HomeUnattendedTest, PanelTipAndColoursFollowSignInAndTheMode) {
  services->signedIn = false;
  makePanel();
  EXPECT_EQ(panel->tipText(), u"Log in and turn on unattended mode to allow remote access when no one is at the device."_s);
  EXPECT_FALSE(panel->tipHasLink());
  EXPECT_FALSE(panel->button()->isOpen());

  services->signedIn = true;
  panel->rebuild();
  EXPECT_TRUE(panel->tipText().startsWith(u"Turn on unattended mode to add this device"_s));
  EXPECT_FALSE(panel->tipHasLink());

  openVerified();
  services->configChanged();
  EXPECT_EQ(panel->tipText(), u"Unattended mode allows remote access when no one is at the device."_s);
  EXPECT_TRUE(panel->tipHasLink());
  EXPECT_TRUE(panel->button()->isOpen());
  EXPECT_EQ(panel->button()->glyphColor(), QColor::fromRgba(0xFFFFD359));
  EXPECT_EQ(panel->button()->leftColor(), QColor::fromRgba(0xFF8080FF));
  EXPECT_EQ(panel->button()->rightColor(), QColor::fromRgba(0xFF3F3DCC));
  QTest::mouseMove(panel->button());
  router_test::settle();
  EXPECT_TRUE(panel->button()->hovered());
  EXPECT_EQ(panel->button()->leftColor(), QColor::fromRgba(0xFFA6A6FF));
  EXPECT_EQ(panel->button()->rightColor(), QColor::fromRgba(0xFF5C5CCC));
  ASSERT_NE(panel->tip(), nullptr);
  EXPECT_TRUE(panel->tip()->isVisible());
  EXPECT_TRUE(panel->tip()->text().contains(u"#5991f7"_s));
  EXPECT_TRUE(panel->tip()->text().contains(u"View how to remote"_s));
  Q_EMIT panel->tip()->linkActivated(u"help"_s);
  EXPECT_EQ(services->calls, QStringList{u"openHelpPage"_s});
  EXPECT_EQ(services->tracks, QStringList{u"导航_首页 | 首页_无人值守_查看如何远控"_s});

  // Bound without a verification method does not count as open.
  services->methods = {};
  services->configChanged();
  EXPECT_FALSE(panel->button()->isOpen());
}

TEST_F(HomeUnattendedTest, SignedOutTapOpensSignInAndNeverReachesTheService) {
  services->signedIn = false;
  QList<bool> signIns;
  makePanel([&signIns](bool value) { signIns << value; });
  tapPanel();
  EXPECT_EQ(signIns, QList<bool>{true});
  EXPECT_TRUE(services->calls.isEmpty());
  EXPECT_EQ(services->tracks, QStringList{u"导航_首页 | 首页_本机识别码_无人值守"_s});
}

TEST_F(HomeUnattendedTest, LinkDownShowsTheServiceDialogOncePerTapAndBindsNothing) {
  services->linkUp = false;
  makePanel();
  tapPanel();
  ASSERT_EQ(openDialogs().size(), 1);
  EXPECT_EQ(services->calls, QStringList{u"addBindCallBack"_s});
  // Closing it unbinds with the defaults and tracks the cancel.
  pressClose();
  router_test::settle();
  EXPECT_TRUE(openDialogs().isEmpty());
  EXPECT_TRUE(services->calls.contains(u"unBindClient"_s));
  EXPECT_TRUE(services->tracks.contains(u"导航_首页 | 首页_绑定主机失败 | 取消"_s));
  tapPanel();
  EXPECT_EQ(openDialogs().size(), 1);
  pressSure();
  router_test::settle();
  EXPECT_TRUE(services->calls.contains(u"bindClient"_s));
  EXPECT_TRUE(services->tracks.contains(u"导航_首页 | 首页_绑定主机失败 | 重新绑定"_s));
  EXPECT_FALSE(services->calls.join(u' ').contains(u"updateBindDeviceList"_s));
}

TEST_F(HomeUnattendedTest, UnboundTapBindsThenOffersTheSettingsAtThisPc) {
  makePanel();
  tapPanel();
  EXPECT_EQ(services->calls, (QStringList{u"updateBindDeviceList(true,true)"_s, u"setNeedAutoBindDeviceSP(true)"_s,
                                          u"selectLocalHost"_s}));
  ASSERT_EQ(openDialogs().size(), 1) << log.lines().join(u'\n').toStdString();
  EXPECT_EQ(alertTitle(), u"Unattended mode is on"_s);
  EXPECT_EQ(alertContent(), u"More options are available in Settings - Local Settings"_s);
  pressSure();
  router_test::settle();
  ASSERT_EQ(services->tabs.size(), 1);
  EXPECT_EQ(services->tabs[0].first, DestinationHandlerType::setup);
  ASSERT_EQ(services->anchors.size(), 1);
  EXPECT_EQ(services->anchors[0], (SetupAnchor{SetupNavigationHandlerType::thisHost, SetupAnchorNames::none}));
}

TEST_F(HomeUnattendedTest, TheSettingsDialogMovesNothingWhileTheSettingsAreShown) {
  services->tab = DestinationHandlerType::setup;
  makePanel();
  tapPanel();
  pressSure();
  router_test::settle();
  EXPECT_TRUE(services->tabs.isEmpty());
  EXPECT_TRUE(services->anchors.isEmpty());
}

TEST_F(HomeUnattendedTest, BoundTapGoesToTheDeviceTabWithoutBinding) {
  for (const bool verified : {true, false}) {
    SCOPED_TRACE(verified);
    services->tabs.clear();
    services->calls.clear();
    services->bound = true;
    services->methods.useAppAuth = verified;
    delete panel;
    makePanel();
    tapPanel();
    EXPECT_TRUE(services->calls.isEmpty());
    ASSERT_EQ(services->tabs.size(), 1);
    EXPECT_EQ(services->tabs[0].first, DestinationHandlerType::device);
    EXPECT_EQ(services->tabs[0].second.toMap(), (QVariantMap{{u"addLocalHost"_s, true}, {u"isAdd"_s, true}}));
  }
}

TEST_F(HomeUnattendedTest, BindFailuresByCodeAndNetwork) {
  struct Case {
    const char* name;
    std::variant<int, bool> answer;
    bool network;
    bool special;
    QString expectTitle;
    QString expectCall;
  };
  const QList<Case> cases{
      {"negative code, no network, from home", -5, false, true, u"Failed to enable Unattended Mode"_s, {}},
      {"negative code with network", -5, true, true, {}, u"showAddHostFailed(-5)"_s},
      {"negative code, no network, elsewhere", -5, false, false, {}, u"showAddHostFailed(-5)"_s},
      {"positive code", 7, false, true, {}, u"showAddHostFailed(7)"_s},
      {"false flag", false, false, true, {}, u"showAddHostFailed(0)"_s},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    services->calls.clear();
    services->bindAnswer = c.answer;
    services->network = c.network;
    makePanel();
    HomeUnattended::handleUnattendedSwitch(panel, true, {.goToList = true, .specialUnattended = c.special});
    router_test::settle();
    passLock();
    EXPECT_EQ(alertTitle(), c.expectTitle);
    if (!c.expectTitle.isEmpty()) {
      EXPECT_EQ(alertContent(), u"Poor network. Please try again"_s);
      pressSure();
    }
    if (!c.expectCall.isEmpty()) {
      EXPECT_TRUE(services->calls.contains(c.expectCall)) << services->calls.join(u' ').toStdString();
    }
    EXPECT_FALSE(services->calls.contains(u"setNeedAutoBindDeviceSP(true)"_s));
    EXPECT_TRUE(services->tabs.isEmpty());
    delete panel;
    panel = nullptr;
  }
}

TEST_F(HomeUnattendedTest, ARowBindWithGoToListSwitchesToTheDeviceTab) {
  makePanel();
  HomeUnattended::handleUnattendedSwitch(panel, true, {.goToList = true});
  router_test::settle();
  ASSERT_EQ(services->tabs.size(), 1);
  EXPECT_EQ(services->tabs[0].first, DestinationHandlerType::device);
  EXPECT_TRUE(openDialogs().isEmpty());
  services->tabs.clear();
  HomeUnattended::handleUnattendedSwitch(panel, true, {});
  router_test::settle();
  EXPECT_TRUE(services->tabs.isEmpty());
}

TEST_F(HomeUnattendedTest, AFailedUnbindToastsCloseFailed) {
  makePanel();
  services->bound = true;
  services->bindAnswer = false;
  HomeUnattended::handleUnattendedSwitch(panel, false, {.clearPasswordData = false});
  router_test::settle();
  EXPECT_EQ(services->calls, (QStringList{u"updateBindDeviceList(false,false)"_s, u"toast(Close Failed)"_s}));
}

TEST_F(HomeUnattendedTest, TheSettingsSwitchFollowsTheOnRuleAndAsksBeforeSwitchingOff) {
  struct Rule {
    bool bound, sysPwd, systemUser, custom, appAuth, on;
  };
  for (const Rule& r : {Rule{true, true, true, false, false, true}, Rule{true, false, true, false, false, false},
                        Rule{true, false, false, true, false, true}, Rule{true, false, false, false, true, true},
                        Rule{false, true, true, true, true, false}}) {
    services->bound = r.bound;
    services->methods = {.useSystemUser = r.systemUser, .curUserHavePwd = r.sysPwd, .useCustomPassword = r.custom,
                         .useAppAuth = r.appAuth};
    EXPECT_EQ(HomeUnattended::switchOnState(), r.on);
    UnattendedSwitchWidget row(root());
    EXPECT_EQ(row.value(), r.on);
  }

  for (const bool partner : {false, true}) {
    SCOPED_TRACE(partner);
    services->bound = true;
    services->methods = {.useAppAuth = true};
    services->partnerPlugin = partner;
    services->unbindAnswer = std::nullopt;
    services->calls.clear();
    services->tracks.clear();
    services->confirmTexts.clear();
    UnattendedSwitchWidget row(root());
    UnattendedSwitchWidget::hooks().closeUnattendedMode(&row);
    router_test::settle();
    ASSERT_EQ(services->confirmTexts.size(), 1);
    EXPECT_EQ(services->confirmTexts[0].startsWith(u"Disable Unattended Mode / After disabling, enabled"_s), partner);
    EXPECT_TRUE(services->calls.isEmpty());

    services->unbindAnswer = false;
    UnattendedSwitchWidget::hooks().closeUnattendedMode(&row);
    router_test::settle();
    EXPECT_EQ(services->calls.value(0), u"updateBindDeviceList(false,false)"_s);
    EXPECT_EQ(services->tracks, QStringList{u"设置_本机信息 | 无人值守模式 | 关闭"_s});
  }
}

// After an automatic sign-in whose bind hit the host limit: only "View Device List" sends the
// user on.
TEST_F(HomeUnattendedTest, TheHostLimitDialogAnswersWhetherTheUserChoseTheDeviceList) {
  for (const bool viewList : {true, false}) {
    SCOPED_TRACE(viewList ? "view the list" : "close");
    std::optional<bool> answer;
    QCoro::Task<> asking = askHostLimit(root(), &answer);
    router_test::settle();
    ASSERT_EQ(openDialogs().size(), 1);
    EXPECT_EQ(alertTitle(), u"Failed to enable Unattended Mode"_s);
    EXPECT_EQ(alertContent(), u"Failed to add device to list. Only 100 devices supported. Delete unused devices"_s);
    if (viewList) {
      pressSure();
    } else {
      pressCancel();
    }
    router_test::settle();
    EXPECT_TRUE(openDialogs().isEmpty());
    EXPECT_EQ(answer, std::optional<bool>(viewList));
  }
}

}  // namespace
