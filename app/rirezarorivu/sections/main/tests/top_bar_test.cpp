// The top bar driven through its real widgets: the width rule, the double tap on the test clock,
// the notices and their dot, the message centre, the daily refresh, the search ad and the group
// toggle with its guide.

#include <QtCore/QCborMap>
#include <QtGui/QMouseEvent>

#include "app_main_windows_listener_manager.h"
#include "await_task.h"
#include "bool_value_notifier.h"
#include "button/pexa_button.h"
#include "group_toggle_tips_widget.h"
#include "new_vornic_on_off.h"
#include "pop_menu/pexa_pop_menu_mgr.h"
#include "search_helper.h"
#include "shell_events.h"
#include "top_bar_device_icons_widget.h"
#include "top_bar_fixture.h"
#include "top_bar_message_center.h"
#include "top_bar_notification_btn.h"
#include "top_bar_search_bar.h"
#include "topbar_icon_group_toggle_widget.h"
#include "vn_event_bus.h"
#include "windows_top_bar.h"

using namespace Qt::StringLiterals;
using namespace top_bar_test;

namespace {

class TopBarTest : public TopBarFixture {};

// The width and three flags go in; the last two fields are the pixels expected back. In each row
// of the table below, searchBar and switchMargin add up to 528, so whatever the search bar loses
// is handed to the margin.
struct WidthCase {
  int width;
  bool showSwitch;
  bool showGroup;
  bool international;
  int searchBar;
  int switchMargin;
};

// The rows with a margin show half the shortfall below a limit. With switch and group the limit is
// 864, so 800 gives (864 - 800) / 2 = 32 and 600 gives 132; with the switch alone it is 800, so
// 700 gives 50. Without the switch, or in the international layout, even 600 leaves the search bar
// at 528.
TEST_F(TopBarTest, TheSearchBarGivesWayToTheRightHandGroupAsTheBarNarrows) {
  const QList<WidthCase> cases = {
      {1000, true, true, false, 528, 0},  {864, true, true, false, 528, 0},   {800, true, true, false, 496, 32},
      {600, true, true, false, 396, 132}, {800, true, false, false, 528, 0},  {700, true, false, false, 478, 50},
      {600, false, true, false, 528, 0},  {600, true, true, true, 528, 0},
  };
  for (const WidthCase& c : cases) {
    // The rows share the same two expectations, so the trace is what tells which one failed.
    SCOPED_TRACE(QStringLiteral("width %1 switch %2 group %3 intl %4")
                     .arg(c.width).arg(c.showSwitch).arg(c.showGroup).arg(c.international).toStdString());
    const TopBarWidget::Widths widths = TopBarWidget::widthsFor(c.width, c.showSwitch, c.showGroup, c.international);
    EXPECT_EQ(widths.searchBar, c.searchBar);
    EXPECT_EQ(widths.switchMargin, c.switchMargin);
  }
}

// Compares a laid-out bar with widthsFor, so the rule and the layout cannot drift apart. The three
// widths give margins of 0, 32 and 132.
TEST_F(TopBarTest, TheBarPlacesItsPartsAsTheWidthRuleSays) {
  for (const int width : {1000, 800, 600}) {
    SCOPED_TRACE(width);
    showBar(width, {.showSearchBar = true, .showSwitchButton = true, .showNotificationGroup = true});
    ASSERT_NE(bar->searchBar(), nullptr);
    // QRect::right() is the last pixel inside the rectangle, hence the right() + 1 wherever an
    // edge is meant. At 600 the search bar spans 4 to 400, the switch 408 to 464, and the group
    // ends at 496.
    const QRect search = bar->searchBar()->geometry();
    // The margin cancels out of the row's width: (528 - b) + 8 + 56 + b is 592 at any bar width,
    // which puts the left edge at 204, 104 and 4.
    const int b = TopBarWidget::widthsFor(width, true, true, false).switchMargin;
    EXPECT_EQ(search.width(), 528 - b);
    EXPECT_EQ(search.height(), 32);
    EXPECT_EQ(search.top(), 12);
    // The row search + 8 + 56 + b is centred.
    EXPECT_EQ(search.left(), (width - 592) / 2);
    ASSERT_NE(bar->switchButton(), nullptr);
    EXPECT_EQ(bar->switchButton()->geometry(), QRect(search.right() + 1 + 8, 12, 56, 32));
    ASSERT_NE(bar->notificationGroup(), nullptr);
    EXPECT_EQ(bar->notificationGroup()->geometry().right() + 1, width - 104);
    EXPECT_EQ(bar->captionButtons()->geometry().right() + 1, width - 8);
    // The visible row ends before the group begins.
    EXPECT_LE(bar->switchButton()->geometry().right(), bar->notificationGroup()->geometry().left());
  }
}

TEST_F(TopBarTest, WithoutTheSearchBarAnEmptyBoxKeepsTheRowAndTheInternationalGroupSitsAt72) {
  international = true;
  showBar(800, {.showSearchBar = false, .showSwitchButton = false});
  EXPECT_EQ(bar->searchBar(), nullptr);
  ASSERT_NE(bar->searchPlaceholder(), nullptr);
  // The box starts at x = 136, centred by itself because the switch is off too.
  EXPECT_EQ(bar->searchPlaceholder()->geometry(), QRect((800 - 528) / 2, 12, 528, 32));
  EXPECT_EQ(bar->notificationGroup()->geometry().right() + 1, 800 - 72);
}

TEST_F(TopBarTest, TheSearchBarShowsItsPlaceholderAndATapAsksForTheSearch) {
  showBar(1000);
  EXPECT_EQ(bar->searchBar()->placeholder(), u"Search/Connect Device"_s);
  QTest::mouseClick(bar->searchBar(), Qt::LeftButton, {}, QPoint(20, 16));
  EXPECT_EQ(handled, QStringList{u"TopBarHandlerType.search|"_s});
}

// The taps land at 0, 300, 599, 699 and 799 ms of the test clock. The pair 0/300 misses the limit,
// but the tap at 300 stays as the first half of the next pair, which 599 completes. That pair is
// used up, so 699 only opens a new one and 799 restores the window.
TEST_F(TopBarTest, TwoTapsWithin300MillisecondsToggleTheWindow) {
  auto& windows = vn::toolkit::WindowManagement::instance();
  showBar(1000);
  ASSERT_FALSE(windows.isMaximized());
  tapEmpty();
  clock->advance(300);
  tapEmpty();
  // A check that nothing happened needs the pending events run first, or it would pass before a
  // late toggle arrives. The checks for a change wait for it instead.
  settle();
  EXPECT_FALSE(windows.isMaximized()) << "300 ms apart is no double tap";
  clock->advance(299);
  tapEmpty();
  EXPECT_TRUE(vn::test::waitUntil([&] { return windows.isMaximized(); }, 2000)) << "299 ms apart maximises";
  // The next tap starts a new pair.
  clock->advance(100);
  tapEmpty();
  settle();
  EXPECT_TRUE(windows.isMaximized());
  clock->advance(100);
  tapEmpty();
  EXPECT_TRUE(vn::test::waitUntil([&] { return !windows.isMaximized(); }, 2000)) << "the second pair restores";
}

// Both drags end 40 pixels from where they began and follow each other 50 ms apart, close enough
// for a double tap if a release alone counted as a tap.
TEST_F(TopBarTest, APanIsNoTapAndTheInternationalBarIgnoresDoubleTaps) {
  auto& windows = vn::toolkit::WindowManagement::instance();
  showBar(1000);
  const QPoint from = emptySpot();
  for (int i = 0; i < 2; ++i) {
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    // The event names the left button as held during the move, so the bar sees a drag and not a
    // hover.
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(40, 0)), bar->mapToGlobal(QPointF(from + QPoint(40, 0))),
                     Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(bar, &move);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, from + QPoint(40, 0));
    clock->advance(50);
  }
  settle();
  EXPECT_FALSE(windows.isMaximized());
  // The flag changes after the bar is built, so the bar has to look at it when the tap comes.
  international = true;
  tapEmpty();
  clock->advance(50);
  tapEmpty();
  settle();
  EXPECT_FALSE(windows.isMaximized());
}

TEST_F(TopBarTest, UnreadNoticesAfterSignInShowTheDotAndSignOutClearsIt) {
  showBar(1000);
  TopBarNotificationBtn* bell = bar->notificationButton();
  ASSERT_NE(bell, nullptr);
  EXPECT_EQ(bell->size(), QSize(32, 32));
  // The left edge is 32 - 7 - 6 = 19, so the dot covers pixels 19 to 24 across and 6 to 11 down;
  // the colour sample below is taken at (21, 8).
  EXPECT_EQ(TopBarNotificationBtn::dotRect(), QRect(32 - 7 - 6, 6, 6, 6));

  notices.answer = VNNotificationTotal{.allCounts = 5, .readedCounts = 3};
  signIn();
  EXPECT_EQ(usageSignIns, QStringList{u"u-1"_s});
  EXPECT_TRUE(viewModel().hasUnreadNotice());
  EXPECT_TRUE(bell->showsDot());
  const QImage picture = bell->grab().toImage();
  const QColor centre = picture.pixelColor(TopBarNotificationBtn::dotRect().center());
  // Bounds instead of an exact colour accept any clear red the theme may use for the dot.
  EXPECT_GT(centre.red(), 180);
  EXPECT_LT(centre.green(), 120);

  signOut();
  EXPECT_FALSE(viewModel().hasUnreadNotice());
  EXPECT_FALSE(bell->showsDot());
}

TEST_F(TopBarTest, APushedNoticeShowsTheDotThroughTheProviderByName) {
  showBar(1000);
  // One notice, already read, starts without a dot, so only the push can have raised it.
  notices.answer = VNNotificationTotal{.allCounts = 1, .readedCounts = 1};
  signIn();
  ASSERT_FALSE(viewModel().hasUnreadNotice());
  // The method is looked up by name at run time. It has to stay invokable through the meta-object
  // under this spelling: a rename still compiles and then makes invokeMethod return false.
  ASSERT_TRUE(QMetaObject::invokeMethod(&ProviderScope::current()->readNamed(u"TopBarViewModel"_s), "markUnreadNotice"));
  EXPECT_TRUE(viewModel().hasUnreadNotice());
  EXPECT_TRUE(bar->notificationButton()->showsDot());
}

TEST_F(TopBarTest, TheDotFollowsTheTotalsAndTheSignInState) {
  struct Case {
    const char* name;
    std::optional<VNNotificationTotal> answer;
    bool fail;
    bool dot;
  };
  // The totals in the last row, 4 with 1 read, would show a dot if they counted; the failing fetch
  // keeps them out.
  const QList<Case> cases = {
      {"all read", VNNotificationTotal{4, 4}, false, false},
      {"one unread", VNNotificationTotal{4, 3}, false, true},
      {"no totals yet", std::nullopt, false, false},
      {"the fetch throws", VNNotificationTotal{4, 1}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    notices.kept.reset();
    notices.answer = c.answer;
    notices.fail = c.fail;
    // The row's name doubles as the user, which gives four different users and so the four reports
    // counted after the loop.
    signIn(QString::fromLatin1(c.name));
    EXPECT_EQ(viewModel().hasUnreadNotice(), c.dot);
    signOut();
  }
  // The same user signing in again is not reported to the analytics twice.
  EXPECT_EQ(usageSignIns.size(), 4);
  // This user was reported in the loop already, yet counts again because another one signed in
  // since. The comparison is with the latest user, not with everyone seen before, so only the
  // second call in a row adds nothing.
  signIn(u"one unread"_s);
  signIn(u"one unread"_s);
  EXPECT_EQ(usageSignIns.size(), 5);
}

TEST_F(TopBarTest, AStateBetweenKeepsTheDotAndALateTotalAfterSignOutIsDropped) {
  notices.answer = VNNotificationTotal{2, 0};
  signIn();
  ASSERT_TRUE(viewModel().hasUnreadNotice());
  // This state is neither signed in nor signed out: isLoginSuccess() turns false, but the dot
  // waits for a real sign-out.
  Q_EMIT account.loginStateModified(LoginState::logging);
  EXPECT_FALSE(viewModel().isLoginSuccess());
  EXPECT_TRUE(viewModel().hasUnreadNotice());

  signOut();
  // Holding the answer back for 1000 ms lets the sign-out overtake it. The count of two fetches
  // proves that the second one did start, so the missing dot is not for want of a request.
  notices.delayMs = 1000;
  signIn();
  signOut();
  clock->advance(1000);
  settle();
  EXPECT_EQ(notices.fetches, 2);
  EXPECT_FALSE(viewModel().hasUnreadNotice()) << "the total of the signed-out account is dropped";
}

TEST_F(TopBarTest, ASignedOutClickOpensTheSignInGuideWhoseButtonsAskForRegisterOrLogin) {
  std::optional<PexaAlertDialogValues> seen;
  // The handler records the values and returns an empty widget, so the callbacks can be run
  // directly without finding and clicking a dialog's buttons.
  RouterDialog::installAlertDialog([&seen](const PexaAlertDialogValues& values, QWidget* parent) -> QWidget* {
    seen = values;
    return new QWidget(parent);
  });
  QList<LoginMode> requests;
  VNEventBus::registerSubscription<LoginRequestEvent>(u"top-bar-test"_s,
                                                      [&requests](const LoginRequestEvent& e) { requests << e.loginMode; });
  showBar(1000);
  QTest::mouseClick(bar->notificationButton(), Qt::LeftButton, {}, QPoint(16, 16));
  settle();
  EXPECT_EQ(analytics, QStringList{u"主界面|打开消息中心"_s});
  EXPECT_EQ(handled, QStringList{u"TopBarHandlerType.notification|"_s}) << "onTap runs also signed out";
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->title, u"Message Center"_s);
  EXPECT_EQ(seen->content, std::optional<QString>(u"Please login to view messages"_s));
  EXPECT_EQ(seen->cancelText, std::optional<QString>(u"Free Register"_s));
  EXPECT_EQ(seen->sureText, std::optional<QString>(u"Account Login"_s));
  ASSERT_TRUE(bool(seen->onCancel));
  // Cancel carries the register choice here and is no mere dismissal. The bus has to be drained
  // before the subscription has seen the event.
  seen->onCancel();
  drainBus();
  EXPECT_EQ(requests, QList<LoginMode>{LoginMode::register_});
  // The handler refers to the local `seen`, so it is taken out before that goes out of scope.
  RouterDialog::installAlertDialog({});
}

TEST_F(TopBarTest, TheMessageCentreMessageOpensTheMessagesSignedInAndTheSignInPageSignedOut) {
  int signInRequests = 0;
  VNEventBus::registerSubscription<LoginRequestEvent>(u"top-bar-test"_s, [&](const LoginRequestEvent& e) {
    if (e.loginMode == LoginMode::login) ++signInRequests;
  });
  showBar(1000);
  // The bell registers for this message when it is built, so the bar has to be up before the first
  // send.
  auto send = [] {
    vn::test::awaitTask(AppMainWindowsListenerManager::share().dispatchMessage(
        TopBarMessageCenter::kWindowMessage, QCborMap{{u"tab"_s, 1}}, QString()));
    settle();
  };
  send();
  drainBus();
  // Exactly one request also shows that the message gets a single answer, however many widgets
  // registered for it.
  EXPECT_EQ(signInRequests, 1);
  EXPECT_FALSE(notifier().isShowNotifaction());

  signIn();
  send();
  EXPECT_TRUE(notifier().isShowNotifaction());
  EXPECT_TRUE(bar->notificationButton()->isSelected());
}

TEST_F(TopBarTest, FocusOnTheSameDayChecksOnceAndANewDayChecksAgain) {
  signIn();
  showBar(1000);
  TopBarNotificationBtn* bell = bar->notificationButton();
  // The bell picks up its view model in a queued call and ignores the focus without one. Checking
  // here tells that case apart from a wrong reload count.
  ASSERT_NE(bell->viewModel(), nullptr);
  bell->onWindowFocus();
  bell->onWindowRestore();
  bell->onWindowFocus();
  settle();
  EXPECT_EQ(serviceReloads, 1);
  clock->advance(24LL * 3600 * 1000);
  bell->onWindowFocus();
  settle();
  EXPECT_EQ(serviceReloads, 2);
  // The day changes once more, so by date alone a third reload would be due; this flag is what
  // holds it back.
  calledToday = true;
  clock->advance(24LL * 3600 * 1000);
  bell->onWindowFocus();
  settle();
  EXPECT_EQ(serviceReloads, 2) << "already loaded today for this user";
}

TEST_F(TopBarTest, TheSearchAdPollsTenSecondsAfterTheBarAppearsAndIsShownAtMost204Wide) {
  tool->next = ad(u"a1"_s);
  showBar(1000);
  // 9999 ms and then 1 more pin the first poll to exactly ten seconds.
  clock->advance(9999);
  settle();
  EXPECT_TRUE(tool->calls.isEmpty());
  clock->advance(1);
  settle();
  EXPECT_EQ(tool->calls, QStringList{u"getAdInfo VN_MAC_SEARCH text"_s});
  auto* view = dynamic_cast<FakeAdView*>(bar->searchBar()->adView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->options.info.title, u"a1"_s);
  EXPECT_TRUE(view->options.styleModel.isText());
  EXPECT_LE(view->width(), 204);
  // The 12 is the search bar's side padding: the ad's right edge keeps that distance from the
  // bar's end.
  EXPECT_EQ(view->geometry().right() + 1 + 12, bar->searchBar()->width());

  // The engine polls again every advDuration seconds.
  clock->advance(qint64(AdDataTool::advDuration()) * 1000);
  settle();
  EXPECT_EQ(tool->calls.size(), 2);

  // A click on the ad takes the next cached one.
  tool->cached = ad(u"a2"_s);
  // The click makes the search bar drop this view and build another, so `view` has to be fetched
  // again before the next look at it.
  view->options.clickPicCallBack();
  settle();
  view = dynamic_cast<FakeAdView*>(bar->searchBar()->adView());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->options.info.title, u"a2"_s);
}

TEST_F(TopBarTest, ClosingTheAdStopsPollingUntilTheNextSignInEvent) {
  tool->next = ad(u"a1"_s);
  showBar(1000);
  // The event fetches an ad at once although it carries false. As long as the ad has not been
  // closed either value does; after the close only true brings it back.
  AdverListenMgr::getInstance().notify(false);
  settle();
  EXPECT_FALSE(bar->adTimerRunning()) << "an ad event cancels the 10-second start";
  ASSERT_NE(bar->searchBar()->adView(), nullptr);
  dynamic_cast<FakeAdView*>(bar->searchBar()->adView())->options.clickCloseIconCallBack();
  settle();
  EXPECT_EQ(analytics, QStringList{u"顶部搜索|顶部搜索_关闭广告"_s});
  EXPECT_EQ(bar->searchBar()->adView(), nullptr);
  EXPECT_FALSE(viewModel().isPollingSearchAd());
  // The count is taken after the close, so a full polling interval must add nothing to it.
  const qsizetype calls = tool->calls.size();
  clock->advance(qint64(AdDataTool::advDuration()) * 1000);
  settle();
  EXPECT_EQ(tool->calls.size(), calls) << "no polling after the close";

  AdverListenMgr::getInstance().notify(false);
  settle();
  EXPECT_EQ(bar->searchBar()->adView(), nullptr) << "a sign-out keeps the closed ad away";
  AdverListenMgr::getInstance().notify(true);
  settle();
  EXPECT_NE(bar->searchBar()->adView(), nullptr) << "the ad returns after the sign-in event";
  EXPECT_TRUE(viewModel().isPollingSearchAd());
}

// The setting is looked at where the ad's view is built, not where ads are fetched. The view model
// therefore holds an ad and keeps polling while the search bar shows none.
TEST_F(TopBarTest, WithTheAdvertisingSettingOffTheSlotStaysEmptyWhilePollingGoesOn) {
  advertMessage = false;
  tool->next = ad(u"a1"_s);
  showBar(1000);
  clock->advance(10'000);
  settle();
  EXPECT_TRUE(viewModel().searchAdInfo().has_value());
  EXPECT_TRUE(viewModel().isPollingSearchAd());
  EXPECT_EQ(bar->searchBar()->adView(), nullptr);
}

TEST_F(TopBarTest, AnAdEventAfterTheBarWentDoesNothing) {
  showBar(1000);
  // The bar goes with its window. A listener or start timer left behind would ask the ad tool on
  // the event or ten seconds later, and either would show in `calls`.
  rootWindow.reset();
  settle();
  AdverListenMgr::getInstance().notify(true);
  clock->advance(10'000);
  settle();
  EXPECT_TRUE(tool->calls.isEmpty());
}

TEST_F(TopBarTest, TheNetworkButtonShowsOnlyOnTheSignInDestination) {
  showBar(1000);
  EXPECT_EQ(bar->networkSettingsButton(), nullptr);
  notifier()._changeTab(DestinationHandlerType::login);
  settle();
  EXPECT_EQ(notifier().handlerType(), DestinationHandlerType::login);
  ASSERT_NE(bar->networkSettingsButton(), nullptr);
  const QRect network = geometryIn(bar->networkSettingsButton(), bar);
  const QRect bell = geometryIn(bar->notificationButton(), bar);
  // 8 pixels separate the two buttons, and the network button stands to the left of the bell.
  EXPECT_EQ(network.right() + 1 + 8, bell.left());
  EXPECT_EQ(network.height(), 32);
}

TEST_F(TopBarTest, TheSwitchReportsAndOpensTheDownloadOnlyWhenTheFeedbackPageSaysSo) {
  int downloads = 0;
  bool answer = false;
  // The hook reads `answer` through its reference on each call, so setting it to true later needs
  // no new hook.
  TopBarServices::hooks().pushFeedbackPage = [&answer](QWidget*) -> QCoro::Task<bool> { co_return answer; };
  TopBarServices::hooks().showSwitchVersionDownload = [&downloads](QWidget*) { ++downloads; };
  showBar(1000);
  ASSERT_NE(bar->switchButton(), nullptr);
  EXPECT_EQ(bar->switchButton()->text(), u"Classic"_s);
  QTest::mouseClick(bar->switchButton(), Qt::LeftButton, {}, QPoint(28, 16));
  settle();
  EXPECT_EQ(analytics, QStringList{u"主界面|切换版本_全新迩晴|开启"_s});
  EXPECT_EQ(downloads, 0);
  answer = true;
  QTest::mouseClick(bar->switchButton(), Qt::LeftButton, {}, QPoint(28, 16));
  settle();
  EXPECT_EQ(downloads, 1);
}

TEST_F(TopBarTest, TheGroupToggleFlipsAndStoresTheChoiceAndItsGuideShowsOnce) {
  guideSeen = false;
  // The flag starts true, meaning the groups are shown, which is why the first tooltip offers to
  // collapse them.
  BoolValueNotifier shown(true);
  TopBarServices::hooks().groupShownFlag = [&shown]() -> BoolValueNotifier& { return shown; };
  showBar(1000, {.showDeviceListIcons = true});
  ASSERT_NE(bar->deviceIcons(), nullptr);
  auto* toggle = qobject_cast<TopbarIconGroupToggleWidget*>(bar->deviceIcons()->groupToggle());
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(geometryIn(toggle, bar).left(), 8);
  EXPECT_EQ(toggle->tooltipText(), u"Collapse Group"_s);
  EXPECT_TRUE(vn::test::waitUntil([&] { return toggle->isGuideShowing(); }, 2000));
  // The pop menu shows on a later turn of the test clock.
  EXPECT_TRUE(vn::test::waitUntil([this] {
    // Each poll moves the clock by 1 ms; otherwise the menu's time would stand still and the wait
    // would run out.
    clock->advance(1);
    return PexaPopMenuMgr::currentMenuName() == TopbarIconGroupToggleWidget::kGuideName;
  }, 2000));
  auto* tips = rootWindow->findChild<GroupToggleTipsWidget*>();
  ASSERT_NE(tips, nullptr);
  QTest::mouseClick(tips->confirmButton(), Qt::LeftButton, {}, tips->confirmButton()->rect().center());
  settle();
  EXPECT_FALSE(toggle->isGuideShowing());
  EXPECT_EQ(guideStores, 1);

  QTest::mouseClick(toggle, Qt::LeftButton, {}, QPoint(15, 15));
  // No settle() comes before these checks: the flag, the stored choice and the tooltip all change
  // within the click itself.
  EXPECT_FALSE(shown.value());
  EXPECT_EQ(storedGroups, QList<bool>{false});
  EXPECT_EQ(toggle->tooltipText(), u"Expand Group"_s);
}

TEST_F(TopBarTest, TheHostListIconsHideOutsideTheListAndBehindTheGrantView) {
  BoolValueNotifier list(true);
  BoolValueNotifier grant(false);
  TopBarServices::hooks().listShowTypeFlag = [&list]() -> BoolValueNotifier& { return list; };
  TopBarServices::hooks().grantViewFlag = [&grant] { return &grant; };
  showBar(1000, {.showDeviceListIcons = true});
  TopBarDeviceIconsWidget* icons = bar->deviceIcons();
  ASSERT_NE(icons, nullptr);
  EXPECT_TRUE(icons->showsIcons());
  // setValue() runs the widget's rebuild directly, so the result can be checked on the next line.
  grant.setValue(true);
  EXPECT_FALSE(icons->showsIcons());
  EXPECT_EQ(icons->groupToggle(), nullptr);
  grant.setValue(false);
  // Clearing `grant` has just brought the icons back, so the toggle is missing below because of
  // `list` alone.
  list.setValue(false);
  EXPECT_EQ(icons->groupToggle(), nullptr);
  list.setValue(true);
  EXPECT_NE(icons->groupToggle(), nullptr);
}

// The plain result text gets 468, which is 60 less than the 528 of the bar. A hovered row with
// actions gives up 70 more when online, leaving 398; the same row offline keeps 468.
TEST(SearchHelperTest, ResultTextWidthsInTheWideLayout) {
  EXPECT_EQ(SearchHelper::searchBarMinWidth(PexaNavigationType::drawer), 528);
  EXPECT_EQ(SearchHelper::searchResultTextWidth({}, true, PexaNavigationType::rail), 468);
  EXPECT_EQ(SearchHelper::searchResultTextWidth({.hovered = true, .showsActions = true, .online = true}, true,
                                                PexaNavigationType::rail),
            398);
  EXPECT_EQ(SearchHelper::searchResultTextWidth({.hovered = true, .showsActions = true, .online = false}, true,
                                                PexaNavigationType::rail),
            468);
}

}  // namespace
