// The ID and code panel driven through its real widgets.
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtCore/QVariantAnimation>

#include <gtest/gtest.h>

#include "client_connect_view_model.h"
#include "home_fastcode_widget.h"
#include "home_view_model.h"
#include "kit_test_support.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "recording_fastcode_services.h"
#include "recording_home_services.h"
#include "home_permission_widget.h"
#include "input_method_standin.h"
#include "pexa_material_page.h"
#include "pexa_router.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "show_guide_notifier.h"
#include "wait_until.h"
#include "shell_events.h"
#include "sys_future_support.h"
#include "vn_event_bus.h"

using namespace Qt::Literals::StringLiterals;
namespace fc = HomeFastCodeViewModel;

namespace {

VnrcLoginInfo withFastcode(const QString& fastcode) {
  VnrcLoginInfo info;
  info.fastcode = fastcode;
  return info;
}

class HomeFastcodeWidgetTest : public vn::kit::test::KitTest {
 protected:
  void SetUp() override {
    KitTest::SetUp();
    HomeServices::install(homeServices);
    HomeFastcodeServices::install(services);
    services->held = withFastcode(u"x123456789"_s);
    fc::_errorPriority = ErrorPriority::none;
    fc::clickErrorTextGenerate = false;
    fc::submitFailCount = 0;
    home = std::make_unique<HomeViewModel>();
    home->viCode = u"4829ab"_s;
    connectVm = std::make_unique<ClientConnectViewModel>();
    connectVm->rpcStatus = RpcConnectStatus::success;
    root()->resize(900, 220);
    panel = new HomeFastcodeWidget(*home, *connectVm, root());
    panel->resize(880, 200);
    showRoot();
  }
  void TearDown() override {
    delete panel;
    connectVm.reset();
    home->dispose();
    home.reset();
    HomeFastcodeServices::install(nullptr);
    HomeServices::install(nullptr);
    KitTest::TearDown();
  }
  void refresh() { Q_EMIT home->changed(); }
  bool shown(QWidget* w) const { return w->isVisibleTo(root()); }
  void openCustom() {
    click(panel->eye());
    panel->editor().chooseEditItem(ViCodeUpdateType::custom);
    ASSERT_TRUE(shown(panel->input()));
  }

  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  std::shared_ptr<RecordingHomeServices> homeServices = std::make_shared<RecordingHomeServices>();
  std::shared_ptr<FakeFastcodeServices> services = std::make_shared<FakeFastcodeServices>();
  std::unique_ptr<HomeViewModel> home;
  std::unique_ptr<ClientConnectViewModel> connectVm;
  HomeFastcodeWidget* panel = nullptr;
};

TEST_F(HomeFastcodeWidgetTest, IdIsGroupedAndCopiedWithTheInvitation) {
  services->held = withFastcode(u"123456789"_s);
  refresh();
  EXPECT_TRUE(shown(panel->idText()));
  EXPECT_EQ(panel->idText()->text(), u"123 456 789"_s);
  ASSERT_TRUE(shown(panel->idCopy()));
  EXPECT_EQ(panel->idCopy()->toolTip(), u"Copy"_s);
  click(panel->idCopy());
  const QStringList lines = QGuiApplication::clipboard()->text().split(u'\n');
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], u"My ID: 123456789"_s);
  EXPECT_EQ(lines[1], u"Use Tarvel to remote assist me"_s);
  EXPECT_TRUE(lines[2].startsWith(u"Download Tarvel"_s));
  EXPECT_EQ(services->toasts, QStringList{u"Copied"_s});
  EXPECT_EQ(services->tracks.last().first, u"首页_本机识别码_复制识别码"_s);
}

TEST_F(HomeFastcodeWidgetTest, FirstFrameReadsTheCodeAndTheSignInInformation) {
  services->config = {{u"base/encry_pwd"_s, u"K:77xy"_s}, {u"base/encry_password_key"_s, u"K"_s}};
  auto* second = new HomeFastcodeWidget(*home, *connectVm, root());
  QCoreApplication::processEvents();
  EXPECT_EQ(home->viCode, u"77xy"_s);
  ASSERT_TRUE(home->loginInfo);
  EXPECT_EQ(home->loginInfo->fastcode, u"x123456789"_s);
  delete second;
}

TEST_F(HomeFastcodeWidgetTest, EmptyAndMissingIds) {
  services->held = withFastcode(QString());
  refresh();
  EXPECT_EQ(panel->idText()->text(), u"--- --- ---"_s);
  EXPECT_FALSE(shown(panel->idCopy()));
  services->held.reset();
  refresh();
  EXPECT_FALSE(shown(panel->idText()));
  EXPECT_TRUE(shown(panel->idDots()));
  EXPECT_EQ(panel->idDots()->count(), 9);
  EXPECT_FALSE(panel->ruleLink()->isEnabled());
}

TEST_F(HomeFastcodeWidgetTest, CodeRevealWithTheEyeAndHiddenAgain) {
  EXPECT_TRUE(shown(panel->codeDots()));
  EXPECT_EQ(panel->codeDots()->count(), 6);
  EXPECT_EQ(panel->eye()->toolTip(), u"View Code"_s);
  EXPECT_FALSE(shown(panel->codeCopy()));
  EXPECT_FALSE(shown(panel->edit()));
  click(panel->eye());
  EXPECT_EQ(panel->codeText()->text(), u"4829ab"_s);
  EXPECT_TRUE(shown(panel->codeText()));
  EXPECT_EQ(panel->eye()->toolTip(), u"Hide Code"_s);
  EXPECT_TRUE(shown(panel->codeCopy()));
  EXPECT_TRUE(shown(panel->edit()));
  advance(5000);
  EXPECT_TRUE(shown(panel->codeDots()));
  EXPECT_FALSE(shown(panel->edit()));

  // The link has failed: six dots, no icons.
  connectVm->rpcStatus = RpcConnectStatus::failed;
  refresh();
  EXPECT_TRUE(shown(panel->codeDots()));
  EXPECT_FALSE(shown(panel->eye()));
}

// The edit menu holds the revealed code while it is open; the 5 s run again from its close.
TEST_F(HomeFastcodeWidgetTest, TheEditMenuHoldsTheRevealUntilItCloses) {
  click(panel->eye());
  advance(3000);
  panel->openEditMenu();
  ASSERT_TRUE(panel->editMenu()->isVisible());
  advance(9000);
  EXPECT_TRUE(panel->editMenu()->isVisible()) << "the menu closed under the pointer";
  EXPECT_TRUE(shown(panel->codeText()));
  panel->editMenu()->hide();
  advance(4900);
  EXPECT_TRUE(shown(panel->codeText()));
  advance(100);
  EXPECT_FALSE(shown(panel->codeText()));
  EXPECT_TRUE(shown(panel->codeDots()));
}

TEST_F(HomeFastcodeWidgetTest, AssistanceOffShowsWeakDotsAndADisabledRule) {
  home->setEnableAssistance(false);
  refresh();
  EXPECT_TRUE(shown(panel->idDots()));
  EXPECT_TRUE(panel->idDots()->weak());
  EXPECT_TRUE(shown(panel->codeDots()));
  EXPECT_FALSE(panel->ruleLink()->isEnabled());
  EXPECT_FALSE(shown(panel->ruleArrow()));
  EXPECT_FALSE(shown(panel->eye()));
  EXPECT_FALSE(shown(panel->idCopy()));
}

TEST_F(HomeFastcodeWidgetTest, RuleLinkReadsTheRuleAndTheMenuChoosesOne) {
  EXPECT_TRUE(panel->ruleLink()->text().startsWith(u"One-time Code"_s));
  panel->openRuleMenu();
  EXPECT_TRUE(home->showVicodePopup);
  const auto actions = panel->ruleItems();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_TRUE(shown(panel->ruleMenu()));
  EXPECT_EQ(actions[0]->text(), u"Long-term Code"_s);
  click(actions[1]);
  EXPECT_TRUE(services->calls.contains(u"setVcodeRefreshRules 1"_s));
  EXPECT_EQ(services->toasts, QStringList{u"Set, code updates daily"_s});
  EXPECT_FALSE(home->showVicodePopup);
  EXPECT_TRUE(panel->ruleLink()->text().startsWith(u"Today's Code"_s));

  int guides = 0;
  panel->loginGuideOverride = [&] { ++guides; };
  services->signedIn = false;
  panel->openRuleMenu();
  click(actions[0]);
  EXPECT_EQ(guides, 1);
  EXPECT_TRUE(home->showVicodePopup);
  EXPECT_TRUE(shown(panel->ruleMenu()));
  EXPECT_EQ(services->count(u"setVcodeRefreshRules"_s), 1);

  // A change of the main destination closes it.
  panel->openRuleMenu();
  NavigationViewModel::notifyListeners(DestinationHandlerType::device);
  EXPECT_FALSE(shown(panel->ruleMenu()));
  EXPECT_FALSE(home->showVicodePopup);

  // A press elsewhere closes it.
  panel->openRuleMenu();
  click(panel->idText());
  EXPECT_FALSE(shown(panel->ruleMenu()));
  EXPECT_FALSE(home->showVicodePopup);
}

// Half a turn in 300 ms while the menu is open, back when it closes, from wherever it stood.
TEST_F(HomeFastcodeWidgetTest, RuleArrowTurnsHalfATurnWhileTheMenuIsOpen) {
  FastcodeRuleArrow* arrow = panel->ruleArrow();
  ASSERT_TRUE(shown(arrow));
  EXPECT_EQ(arrow->angle(), 0.0);
  click(arrow);  // a press on the arrow opens the menu as the link does
  EXPECT_TRUE(home->showVicodePopup);
  EXPECT_TRUE(shown(panel->ruleMenu()));
  QVariantAnimation* turn = arrow->animation();
  EXPECT_EQ(turn->state(), QAbstractAnimation::Running);
  EXPECT_EQ(turn->duration(), 300);
  turn->setCurrentTime(150);
  EXPECT_GT(arrow->angle(), 0.0);
  EXPECT_LT(arrow->angle(), 180.0);
  turn->setCurrentTime(300);
  EXPECT_EQ(arrow->angle(), 180.0);

  click(panel->ruleLink());
  EXPECT_FALSE(home->showVicodePopup);
  EXPECT_FALSE(shown(panel->ruleMenu()));
  turn->setCurrentTime(150);
  const qreal halfway = arrow->angle();
  EXPECT_GT(halfway, 0.0);
  // Opened again mid-turn: it turns on from where it is, not from a jump.
  panel->openRuleMenu();
  EXPECT_EQ(turn->startValue().toReal(), halfway);
  turn->setCurrentTime(300);
  EXPECT_EQ(arrow->angle(), 180.0);
  // Any other close turns it back too.
  panel->callbackMainNavigatioChange(DestinationHandlerType{});
  turn->setCurrentTime(300);
  EXPECT_EQ(arrow->angle(), 0.0);
}

// English while the code input has the focus, the previous input method after; leaving "/home"
// takes the focus from the input, which then settles as on a blur.
TEST_F(HomeFastcodeWidgetTest, TheInputSwitchesTheInputMethodAndLosesTheFocusWhenHomeIsLeft) {
  vn::plugins::input_method::install();
  PexaRouterDelegate::clearEngineCallbacks();
  QList<PexaPagePtr> pages;
  for (const QString& name : {u"/home"_s, u"/device"_s})
    pages << std::make_shared<PexaMaterialPage>([](QWidget* parent) { return new QWidget(parent); }, name);
  auto* delegate = new PexaRouterDelegate(pages, u"rootDelegate"_s, root());
  delegate->build(root())->setGeometry(0, 200, 10, 10);
  // The panel registered before the engine's callbacks were cleared; a fresh one registers now.
  delete panel;
  panel = new HomeFastcodeWidget(*home, *connectVm, root());
  panel->resize(880, 200);
  panel->show();
  openCustom();
  EXPECT_TRUE(panel->input()->hasFocus());
  vn::test::waitUntil([] { return vn::plugins::input_method::calls().size() >= 1; });
  ASSERT_TRUE(vn::test::waitUntil([] { return vn::plugins::input_method::calls().size() == 1; }, 200)) << vn::plugins::input_method::calls().join(u',').toStdString();
  EXPECT_EQ(vn::plugins::input_method::calls(), QStringList{u"setEnglishInputMethod"_s});

  panel->input()->setText(u"4829ab"_s);
  panel->editor().onChanged(u"4829ab"_s);
  PexaRouter::changeIndexRouter(delegate, u"/device"_s);
  EXPECT_FALSE(panel->input()->hasFocus());
  ASSERT_TRUE(vn::test::waitUntil([] { return vn::plugins::input_method::calls().size() == 2; }));
  EXPECT_EQ(vn::plugins::input_method::calls().last(), u"restoreInputMethod"_s);
  // The blur's wait: the text is the current code, so the input closes without a request.
  advance(300);
  QCoreApplication::processEvents();
  EXPECT_FALSE(home->isEditVIcode);
  EXPECT_FALSE(services->calls.join(u'|').contains(u"checkVerifyCode"_s));

  // A panel that is gone no longer answers the page's leaving.
  delete panel;
  panel = nullptr;
  PexaRouter::changeIndexRouter(delegate, u"/home"_s);
  PexaRouter::changeIndexRouter(delegate, u"/device"_s);
  delete delegate;
  PexaRouterDelegate::clearEngineCallbacks();
  vn::plugins::input_method::uninstall();
}

TEST_F(HomeFastcodeWidgetTest, LoginGuideButtonsAskForTheSignInOrRegistrationPage) {
  QList<LoginMode> modes;
  VNEventBus::registerSubscription<LoginRequestEvent>(u"fastcode-test"_s,
                                                      [&](const LoginRequestEvent& e) { modes << e.loginMode; });
  panel->loginGuideChoice(true);
  panel->loginGuideChoice(false);
  QCoreApplication::processEvents();
  VNEventBus::unregisterSubscription(u"fastcode-test"_s);
  EXPECT_EQ(modes, (QList<LoginMode>{LoginMode::login, LoginMode::register_}));
  ASSERT_GE(services->tracks.size(), 2);
  EXPECT_EQ(services->tracks[services->tracks.size() - 2],
            std::make_pair(u"首页_本机识别码_未登录时显示长期验证码"_s, u"账号登录"_s));
  EXPECT_EQ(services->tracks.last(), std::make_pair(u"首页_本机识别码_未登录时显示长期验证码"_s, u"免费注册"_s));
}

TEST_F(HomeFastcodeWidgetTest, TheInputFiltersAndShowsTheRuleLine) {
  openCustom();
  EXPECT_EQ(panel->input()->text(), u"4829ab"_s);
  EXPECT_EQ(panel->input()->width(), 180);
  panel->input()->clear();
  panel->editor().inputText.clear();
  QTest::keyClicks(panel->input(), u"abcd"_s);
  EXPECT_TRUE(shown(panel->errorText()));
  EXPECT_EQ(panel->errorText()->text(), u"4-8 chars, 2+ types: digits/letters/symbols"_s);
  EXPECT_FALSE(shown(panel->generateLink()));
  QTest::keyClicks(panel->input(), u"12"_s);
  EXPECT_FALSE(shown(panel->errorText()));
  for (const QString& text : {u" "_s, u"é"_s}) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(panel->input(), &press);
  }
  EXPECT_EQ(panel->input()->text(), u"abcd12"_s);
  QTest::keyClicks(panel->input(), u"!#9"_s);
  EXPECT_EQ(panel->input()->text(), u"abcd12!#"_s);
}

// Each real loss of the input's focus with a rule error counts one failure: the stronger hint
// comes with the fifth, and a blur never sends the code to the weak-code check.
TEST_F(HomeFastcodeWidgetTest, EachFocusLossWithARuleErrorCountsOnce) {
  auto* elsewhere = new QLineEdit(root());
  elsewhere->move(0, 190);
  elsewhere->show();
  openCustom();
  panel->input()->clear();
  QTest::keyClicks(panel->input(), u"abcd"_s);
  ASSERT_TRUE(shown(panel->errorText()));
  const QString rule = u"4-8 chars, 2+ types: digits/letters/symbols"_s;
  const QString guide = u"Trouble setting password? Generate a random password with one click"_s;
  for (int blur = 1; blur <= 5; ++blur) {
    panel->input()->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(panel->input()->hasFocus()) << blur;
    elsewhere->setFocus(Qt::MouseFocusReason);
    ASSERT_FALSE(panel->input()->hasFocus()) << blur;
    EXPECT_EQ(fc::submitFailCount, blur);
    EXPECT_EQ(panel->errorText()->text(), blur < 5 ? rule : guide) << blur;
  }
  advance(300);
  QCoreApplication::processEvents();
  EXPECT_EQ(services->weakChecks, 0);
  EXPECT_TRUE(home->isEditVIcode);
}

TEST_F(HomeFastcodeWidgetTest, WeakAnswerShowsTheWeakLineWithGenerate) {
  services->weak = true;
  openCustom();
  panel->input()->clear();
  QTest::keyClicks(panel->input(), u"ab12"_s);
  QTest::keyClick(panel->input(), Qt::Key_Return);
  EXPECT_EQ(services->weakChecks, 1);
  ASSERT_TRUE(shown(panel->errorText()));
  EXPECT_EQ(panel->errorText()->text(), u"This password is weak. Generate a random password with one click"_s);
  EXPECT_TRUE(shown(panel->generateLink()));
  click(panel->generateLink());
  EXPECT_EQ(panel->input()->text(), home->viCode);
  EXPECT_EQ(home->viCode.size(), 6);
  EXPECT_TRUE(shown(panel->errorText()));
}

}  // namespace

namespace {

class SysFutureSupportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SysFutureSupport::setTipsPresenter([this](const SysFutureSupport::TipsDialog& tips) { shown << tips; });
  }
  void TearDown() override { SysFutureSupport::setTipsPresenter(nullptr); }
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  QList<SysFutureSupport::TipsDialog> shown;
};

TEST_F(SysFutureSupportTest, UnsupportedFeatureAnswersFalseWithTheSwitchDialog) {
  EXPECT_FALSE(SysFutureSupport::checkPlugin(PluginType::extendScreen));
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(shown[0].title, u"Current version does not support Extended Display"_s);
  EXPECT_EQ(shown[0].content, u"Please switch to classic version to start control"_s);
  EXPECT_EQ(shown[0].cancelText, u"Cancel"_s);
  EXPECT_EQ(shown[0].sureText, u"Switch to classic version"_s);
  EXPECT_FALSE(shown[0].showCloseButton);
  EXPECT_TRUE(shown[0].onSure);

  EXPECT_FALSE(SysFutureSupport::checkPlugin(PluginType::audio));
  EXPECT_EQ(SysFutureSupport::getPluginNameByPluginType(PluginType::audio), QString());
  EXPECT_EQ(shown.size(), 2);
}

TEST_F(SysFutureSupportTest, SupportedFeaturesAndEverySystemPassWithoutADialog) {
  for (PluginType type : {PluginType::desktop, PluginType::file, PluginType::portforward, PluginType::restart,
                          PluginType::shutdown, PluginType::camera, PluginType::cmd, PluginType::ssh,
                          PluginType::rdp, PluginType::desktopWatch})
    EXPECT_TRUE(SysFutureSupport::checkPlugin(type)) << int(type);
  for (PluginType type : {PluginType::foldShare, PluginType::cameraAudio, PluginType::chatAudio,
                          PluginType::auxchannel, PluginType::audioV1, PluginType::usbip,
                          PluginType::fastcodeProject, PluginType::unknown})
    EXPECT_FALSE(SysFutureSupport::isSupportPlugin(type)) << int(type);
  for (SystemType type : {SystemType::windows, SystemType::linux, SystemType::macos, SystemType::ios,
                          SystemType::android, SystemType::harmony, SystemType::kvm, SystemType::pexaw7})
    EXPECT_TRUE(SysFutureSupport::checkPlatforms(type)) << int(type);
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_EQ(SysFutureSupport::getSystemNameBySystemType(SystemType::macos), u"macOs"_s);
  EXPECT_EQ(SysFutureSupport::getSystemNameBySystemType(SystemType::kvm), u"DRIX device"_s);
  EXPECT_EQ(SysFutureSupport::getSystemNameBySystemType(SystemType::pexaw7), u"DRIX device"_s);
  EXPECT_EQ(SysFutureSupport::getPluginNameByPluginType(PluginType::cmd), u"CMD"_s);
}

}  // namespace

namespace {

class HomePermissionWidgetTest : public vn::kit::test::KitTest {};

TEST_F(HomePermissionWidgetTest, DrawsNothingAndRunsOneSeriesOfThreePulses) {
  HomePermissionWidget panel(root());
  showRoot();
  EXPECT_TRUE(panel.items().isEmpty());
  EXPECT_FALSE(panel.isVisibleTo(root()));

  panel.startFlash();
  EXPECT_TRUE(panel.isPulsing());
  advance(600);
  EXPECT_EQ(panel.pulsesRun(), 1);
  EXPECT_TRUE(panel.highlighted());
  advance(300);
  EXPECT_FALSE(panel.highlighted());
  panel.startFlash();  // within the series: ignored
  advance(300);
  EXPECT_EQ(panel.pulsesRun(), 2);
  advance(600);
  EXPECT_EQ(panel.pulsesRun(), 3);
  EXPECT_TRUE(panel.isPulsing());
  advance(600);  // the fourth tick, 2.4 s after the start, ends the series
  EXPECT_FALSE(panel.isPulsing());
  advance(1200);
  EXPECT_EQ(panel.pulsesRun(), 3);

  panel.startFlash();
  advance(600);
  EXPECT_EQ(panel.pulsesRun(), 4);
}

// "permission_change" and the guide flags reload the list; on this platform it stays empty and
// the panel hidden. A removed panel gets nothing of what was still queued for it.
TEST_F(HomePermissionWidgetTest, PermissionChangeAndTheGuideFlagsReloadTheList) {
  ShowGuideNotifier guide;
  auto* panel = new HomePermissionWidget(root(), &guide);
  showRoot();
  const int start = panel->reloadCount();
  VNEventBus::publish(HomePermissionEvent(1));
  ASSERT_TRUE(vn::test::waitUntil([&] { return panel->reloadCount() == start + 1; }));
  Q_EMIT guide.changed();
  EXPECT_EQ(panel->reloadCount(), start + 2);
  EXPECT_TRUE(panel->items().isEmpty());
  EXPECT_FALSE(panel->isVisibleTo(root()));
  EXPECT_EQ(VNEventBus::subscriptionCount(u"permission_change"_s), 1);

  VNEventBus::publish(HomePermissionEvent(0));
  delete panel;
  EXPECT_EQ(VNEventBus::subscriptionCount(u"permission_change"_s), 0);
  vn::test::waitUntil([] { return VNEventBus::pendingCount() == 0; }, 500);
  Q_EMIT guide.changed();
  SUCCEED();
}

}  // namespace
