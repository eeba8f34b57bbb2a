// The session's overlays and small controls driven through their widgets: the split-screen guide,
// the restriction dialog on the kit's test router, the KVM wake-up links, the waiting view on the
// manual clock, the macOS edge buttons and the bottom-bar tooltip.

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <gtest/gtest.h>

#include <memory>

#include "dialog/pexa_alert_dialog.h"
#include "kit/kit_router.h"
#include "localization_scope.h"
#include "manual_time_source.h"
#include "recording_logger.h"
#include "subview/rd_bottom_bar_button.h"
#include "subview/rd_kvm_wake_up_widget.h"
#include "subview/rd_mac_os_desktop_switch_buttons.h"
#include "subview/rd_plugin_wakeup_loading_widget.h"
#include "subview/rd_restrict_tip_tool.h"
#include "subview/rd_split_screen_guide_widget.h"
#include "test_router.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Every text of these screens in English.
class EnglishTexts final : public ::testing::Environment {
 public:
  void SetUp() override { _scope = std::make_unique<LocalizationScope>(vn::l10n::Locale(u"en"_s)); }
  void TearDown() override { _scope.reset(); }

 private:
  std::unique_ptr<LocalizationScope> _scope;
};
const auto* const kEnglish = ::testing::AddGlobalTestEnvironment(new EnglishTexts);

void hover(QWidget* target) {
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), target->mapToGlobal(QPointF(5, 5)));
  QApplication::sendEvent(target, &enter);
}

void unhover(QWidget* target) {
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(target, &leave);
}

TEST(SplitScreenGuide, TheCardUnderTheMouseIsBlueTheOtherGreyAndATapChooses) {
  std::vector<bool> chosen;
  RdSplitScreenGuideWidget guide([&chosen](bool split) { chosen.push_back(split); });
  guide.resize(800, 600);
  EXPECT_EQ(guide.card(0)->size(), QSize(200, 169));
  EXPECT_EQ(guide.card(1)->size(), QSize(200, 169));
  const QColor blue = QColor::fromRgba(RdSplitScreenGuideWidget::kHoverBorder);
  const QColor grey = QColor::fromRgba(RdSplitScreenGuideWidget::kIdleBorder);
  EXPECT_EQ(guide.cardBorder(0), grey);
  hover(guide.card(0));
  EXPECT_EQ(guide.hoverIndex(), 0);
  EXPECT_EQ(guide.cardBorder(0), blue);
  EXPECT_EQ(guide.cardBorder(1), grey);
  unhover(guide.card(0));
  hover(guide.card(1));
  EXPECT_EQ(guide.hoverIndex(), 1);
  EXPECT_EQ(guide.cardBorder(0), grey);
  EXPECT_EQ(guide.cardBorder(1), blue);
  unhover(guide.card(1));
  EXPECT_EQ(guide.hoverIndex(), -1);
  EXPECT_EQ(guide.cardBorder(1), grey);
  QTest::mouseClick(guide.card(1), Qt::LeftButton);
  QTest::mouseClick(guide.card(0), Qt::LeftButton);
  EXPECT_EQ(chosen, (std::vector<bool>{true, false}));
}

class RestrictTip : public ::testing::Test {
 protected:
  RestrictTip() {
    router.resize(900, 600);
    router.show();
  }
  // The router's open lock runs on this clock.
  void afterTheOpenLock() { clock->advance(vn::kit::test::TestRouter::kOpenLockMs); }
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped{clock};
  vn::kit::test::TestRouter router;
  std::shared_ptr<RestrictTipTool::State> state = std::make_shared<RestrictTipTool::State>();
  QList<RestrictTipTool::Entry> entries{{0xE6BC, u"Keyboard"_s}, {0xE6BD, u"Mouse"_s}, {0xE6BE, u"Files"_s}};
};

TEST_F(RestrictTip, ShownTwiceOpensOneDialogAndAfterClosingTheNextCallOpensItAgain) {
  RestrictTipTool::showRestrictTipIfNeed(router.bottomPage(), state, u"123456789"_s, entries);
  RestrictTipTool::showRestrictTipIfNeed(router.bottomPage(), state, u"123456789"_s, entries);
  ASSERT_EQ(router.routeCount(), 1);
  EXPECT_TRUE(state->isRestrictTipShown);
  auto* dialog = router.topWidget()->findChild<PexaAlertDialog*>(u"restrictTipDialog"_s);
  ASSERT_NE(dialog, nullptr);
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog->options().title.value_or(QString()), u"Tarvel Remote Control"_s);
  auto* line = dialog->findChild<QLabel*>(u"restrictTipLine"_s);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text(), u"123456789 Limited operations"_s);
  // Three entries in one row, in list order, in red.
  int lastX = -1;
  for (int i = 0; i < 3; ++i) {
    auto* text = dialog->findChild<QLabel*>(u"restrictTipText%1"_s.arg(i));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), entries[i].text);
    EXPECT_EQ(text->palette().color(QPalette::WindowText), QColor::fromRgba(0xFFDD3A5F));
    const QPoint at = text->mapTo(dialog, QPoint(0, 0));
    EXPECT_GT(at.x(), lastX);
    lastX = at.x();
  }
  // The sure button closes it; the flag follows.
  ASSERT_TRUE(dialog->options().sureCallback);
  dialog->options().sureCallback();
  QCoreApplication::processEvents();
  EXPECT_EQ(router.routeCount(), 0);
  EXPECT_FALSE(state->isRestrictTipShown);
  afterTheOpenLock();
  RestrictTipTool::showRestrictTipIfNeed(router.bottomPage(), state, u""_s, entries);
  EXPECT_EQ(router.routeCount(), 1);
}

TEST_F(RestrictTip, AnEmptyListShowsNothingAndDismissClosesOnlyItsOwnDialog) {
  RestrictTipTool::showRestrictTipIfNeed(router.bottomPage(), state, u"1"_s, {});
  EXPECT_EQ(router.routeCount(), 0);
  EXPECT_FALSE(state->isRestrictTipShown);
  // No dialog open: nothing else is closed.
  QCoro::Task<QVariant> other =
      vn::kit::showKitDialog([](QWidget*) -> QWidget* { return new QWidget; }, router.bottomPage());
  ASSERT_EQ(router.routeCount(), 1);
  RestrictTipTool::dismissRestrictTipIfNeed(router.bottomPage(), state);
  EXPECT_EQ(router.routeCount(), 1);
  router.popTop();
  afterTheOpenLock();
  RestrictTipTool::showRestrictTipIfNeed(router.bottomPage(), state, u"1"_s, entries);
  ASSERT_EQ(router.routeCount(), 1);
  RestrictTipTool::dismissRestrictTipIfNeed(router.bottomPage(), state);
  QCoreApplication::processEvents();
  EXPECT_EQ(router.routeCount(), 0);
  EXPECT_FALSE(state->isRestrictTipShown);
}

class KvmWakeUp : public ::testing::Test {
 protected:
  KvmWakeUp() { VnLogger::setImpl(&logs); }
  ~KvmWakeUp() override {
    VnLogger::setImpl(nullptr);
    KvmWakeUpWidget::wakeUpRequest() = {};
  }
  vn::test::RecordingLogger logs;
};

TEST_F(KvmWakeUp, PowerOnWithoutAHostLogsAndSendsNothing) {
  int requests = 0;
  KvmWakeUpWidget::wakeUpRequest() = [&requests](std::shared_ptr<VNHost>) -> QCoro::Task<bool> {
    ++requests;
    co_return true;
  };
  int macCalls = 0;
  KvmWakeUpWidget widget({u"No Display"_s, nullptr, {}, [&macCalls] { ++macCalls; }});
  auto* link = widget.findChild<QLabel*>(u"kvmWakeupStartPower"_s);
  ASSERT_NE(link, nullptr);
  Q_EMIT link->linkActivated(u"#"_s);
  EXPECT_TRUE(logs.contains(
      u"[rd_kvm_wake_up_widget] [_handleWakeUpByMacAddress] host is null, cannot send wakeup message"_s));
  EXPECT_EQ(requests, 0);
  EXPECT_EQ(macCalls, 0);
}

TEST_F(KvmWakeUp, TheServersAnswerDecidesTheLogLine) {
  for (const bool answer : {true, false}) {
    logs.clear();
    KvmWakeUpWidget::wakeUpRequest() = [answer](std::shared_ptr<VNHost>) -> QCoro::Task<bool> { co_return answer; };
    int macCalls = 0;
    int mouseCalls = 0;
    KvmWakeUpWidget widget({u"No Display"_s, std::make_shared<VNHost>(), [&mouseCalls] { ++mouseCalls; },
                            [&macCalls] { ++macCalls; }});
    QCoro::Task<> waking = widget.handleWakeUpByMacAddress();
    EXPECT_EQ(macCalls, 1);
    EXPECT_EQ(logs.contains(u"[_handleWakeUpByMacAddress] wakeup message sent successfully"_s), answer);
    EXPECT_EQ(logs.contains(u"[rd_kvm_wake_up_widget] [_handleWakeUpByMacAddress] failed to send wakeup message, MAC "
                            u"address may be invalid"_s),
              !answer);
    Q_EMIT widget.findChild<QLabel*>(u"kvmWakeupNow"_s)->linkActivated(u"#"_s);
    EXPECT_EQ(mouseCalls, 1);
    EXPECT_TRUE(logs.contains(u"[_handleWakeUpNowByMouse] starting wake up by mouse"_s));
  }
}

TEST(WakeupLoading, TimesOutOnce59SecondsAfterItsFirstBuild) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped(clock);
  int timeouts = 0;
  PluginWakeupLoadingWidget view([&timeouts] { ++timeouts; }, PluginWakeUpType::kvmWakeUpByMacAddress);
  view.resize(600, 400);
  view.show();
  view.hide();
  view.show();  // shown again: no second countdown
  clock->advance(58'000);
  EXPECT_EQ(timeouts, 0);
  clock->advance(1'000);
  EXPECT_EQ(timeouts, 1);
  clock->advance(120'000);
  EXPECT_EQ(timeouts, 1);
  EXPECT_EQ(view.findChild<QLabel*>(u"wakeupTip1"_s)->text(), u"Power-on command sent, please wait"_s);
  EXPECT_TRUE(view.findChild<QLabel*>(u"powerOnGuide"_s)->text().contains(u"Power-on Guide"_s));
  EXPECT_EQ(view.findChild<QWidget*>(u"wakeupSpinner"_s)->size(), QSize(88, 88));
}

TEST(WakeupLoading, TheMouseWakeUpShowsItsOwnTextsAndNoGuideLink) {
  PluginWakeupLoadingWidget view({}, PluginWakeUpType::kvmWakeUpByMouse);
  EXPECT_EQ(view.findChild<QLabel*>(u"wakeupTip1"_s)->text(), u"Wake command sent, please wait a moment"_s);
  EXPECT_EQ(view.findChild<QLabel*>(u"powerOnGuide"_s), nullptr);
}

TEST(MacOsButtons, OnlyAMacHostGetsThemAtTheEdgesAndEachSwitchesItsWay) {
  bool mac = false;
  std::vector<bool> switched;
  QWidget area;
  area.resize(800, 500);
  auto* buttons = new MacOsDesktopSwitchButtons(
      {[&mac] { return mac; }, [&switched](bool left) { switched.push_back(left); }}, &area);
  buttons->setGeometry(area.rect());
  area.show();
  EXPECT_FALSE(buttons->leftButton()->isVisible());
  EXPECT_FALSE(buttons->rightButton()->isVisible());
  mac = true;
  buttons->refresh();
  ASSERT_TRUE(buttons->leftButton()->isVisible());
  EXPECT_EQ(buttons->leftButton()->x(), 0);
  EXPECT_EQ(buttons->rightButton()->geometry().right(), 799);
  const int middle = buttons->leftButton()->geometry().center().y();
  EXPECT_NEAR(middle, 250, 1);
  // The 16 x 36 box plus the 2-wide border outside it, but none on the window-edge side.
  EXPECT_EQ(buttons->leftButton()->size(), QSize(18, 40));
  QTest::mouseClick(buttons->leftButton(), Qt::LeftButton);
  QTest::mouseClick(buttons->rightButton(), Qt::LeftButton);
  EXPECT_EQ(switched, (std::vector<bool>{true, false}));
  // The rest of the area is left to the picture below.
  EXPECT_FALSE(buttons->mask().contains(QPoint(400, 250)));
}

TEST(BottomBarButtonTooltip, AppearsAfter500ms24BelowAndGoesWithTheMouse) {
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource scoped(clock);
  QWidget bar;
  bar.resize(300, 200);
  int taps = 0;
  auto* button = new BottomBarButton(PexaIconData(0xE6BC), u"Home"_s, [&taps] { ++taps; }, &bar);
  button->setGeometry(10, 20, 80, 40);
  bar.show();
  hover(button);
  EXPECT_TRUE(button->isHovered());
  clock->advance(499);
  EXPECT_EQ(button->tooltipWidget(), nullptr);
  clock->advance(1);
  QWidget* tip = button->tooltipWidget();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->y(), 20 + 40 + 24);
  unhover(button);
  EXPECT_EQ(button->tooltipWidget(), nullptr);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(taps, 1);
}

}  // namespace

#include "subview/rd_floating_sub_menu.h"

namespace {

TEST(FloatingSubMenu, TheLeftEdgeFollowsTheAnchorWithinTheWindow) {
  struct Row {
    double width;
    double anchor;
    double left;
  };
  for (const Row& row : {Row{1000, 900, 712}, Row{1000, 0, 4}, Row{200, 50, 0}, Row{1000, 300, 300}}) {
    EXPECT_EQ(rd_floating_sub_menu::left(row.width, row.anchor), row.left) << row.width << " " << row.anchor;
  }
}

}  // namespace
