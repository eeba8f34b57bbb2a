/*
 * Tests the wide main window's frame: its layout, how a chosen destination changes the route, and
 * how it answers bus events and window messages. A test sets up account, stored values or hooks as
 * needed and calls showFrame(), which builds an IndexPage in a real window and waits for the
 * frame's first build. Hooks set by the fixture record analytics, opened URLs and sign-in requests
 * for the tests to compare. Bus events and store writes complete later, so tests use drainBus(),
 * waitForStore() or polling before they check such results.
 */
#include <QtCore/QCborMap>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

#include "app_main_windows_listener_manager.h"
#include "base_navigation_rail.h"
#include "nav_item_widget.h"
#include "bool_value_notifier.h"
#include "build_land_space.h"
#include "build_land_space_event.h"
#include "build_land_space_services.h"
#include "index_page.h"
#include "index_page_services.h"
#include "pexa_navigation_rail.h"
#include "pexa_router_delegate.h"
#include "popup/pexa_popup.h"
#include "rail_fixture.h"
#include "shell_events.h"
#include "web_page_events.h"
#include "window_exchange_event.h"
#include <QtGui/QMouseEvent>

using namespace Qt::StringLiterals;
using T = DestinationHandlerType;

namespace {

// A page that hears the destination changes through the registry.
class ListeningPage final : public QObject, public IMainNavigationListener {
 public:
  // Keeps the changes in order, repeats included, so that a test can compare the exact sequence.
  void callbackMainNavigatioChange(T type) override { heard.append(type); }
  QList<T> heard;
};

// The hooks, the page builders and the message manager are shared by the whole process, so they
// are cleared both before and after a test. Otherwise lambdas that capture one fixture could be
// called after that fixture is gone.
class BuildLandSpaceTest : public RailFixture {
 protected:
  void SetUp() override {
    RailFixture::SetUp();
    IndexPage::clearBuildersForTest();
    IndexPageServices::reset();
    BuildLandSpaceServices::reset();
    AppMainWindowsListenerManager::share().clear();
    // Page and action are joined by a bar into one string, the form the expectations use.
    BuildLandSpaceServices::hooks().sendAnalytics = [this](const TrackLog::Event& event) {
      analytics.append(event.clientPage + u'|' + event.action);
    };
    BuildLandSpaceServices::hooks().openBrowser = [this](const QUrl& url) { opened.append(url); };
    // A bare widget takes the panel's place; its object name is how the tests find out whether the
    // panel was built.
    BuildLandSpaceServices::hooks().accountPanel = [](bool, std::function<void()>, QWidget* parent) {
      auto* panel = new QWidget(parent);
      panel->setObjectName(u"accountPanel"_s);
      return panel;
    };
    // The event arrives through the bus, so a test drains the bus before it reads the count.
    VNEventBus::registerSubscription<LoginRequestEvent>(u"test-login"_s,
                                                        [this](const LoginRequestEvent&) { ++signInRequests; });
    // Comes after the clearing above, so that what it installs stays in place for the test.
    BuildLandSpace::install();
  }
  void TearDown() override {
    // The window goes first, so that the frame is torn down while the hooks and the message
    // manager are still as the test left them.
    frameWindow.reset();
    IndexPage::clearBuildersForTest();
    IndexPageServices::reset();
    BuildLandSpaceServices::reset();
    AppMainWindowsListenerManager::share().clear();
    RailFixture::TearDown();
  }

  // The index page in a window, with the frame it builds once the start destination is restored.
  BuildLandSpace* showFrame() {
    // Sign-in, stored values and hooks that should affect the first build must be set before this
    // point.
    frameWindow = std::make_unique<QWidget>();
    frameWindow->resize(1000, 640);
    auto* layout = new QVBoxLayout(frameWindow.get());
    layout->setContentsMargins(0, 0, 0, 0);
    page = new IndexPage(frameWindow.get());
    layout->addWidget(page);
    frameWindow->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(frameWindow.get()));
    // The frame is built asynchronously, so this polls for up to 5 seconds; the cast gives null
    // while no frame of this type is in place.
    EXPECT_TRUE(vn::test::waitUntil([&] { return qobject_cast<BuildLandSpace*>(page->frame()) != nullptr; }, 5000));
    frame = qobject_cast<BuildLandSpace*>(page->frame());
    // A missing frame has already failed the expectation above. It is returned as null, and
    // callers stop on that with ASSERT_NE before using `frame`.
    if (frame != nullptr) {
      EXPECT_TRUE(vn::test::waitUntil([&] { return frame->firstFrameDone(); }, 5000));
    }
    settle();
    return frame;
  }
  QString currentRoute() const {
    // The last page of the delegate counts as the current one; with no pages the route is an empty
    // string.
    const QList<PexaPagePtr> pages = page->childDelegate()->getPages();
    return pages.isEmpty() ? QString() : pages.last()->name();
  }
  static std::optional<QString> storedStart() {
    // No value means that no start page is recorded, which is also the state after home has been
    // chosen.
    return vn::test::awaitTask(NavigationRecord::_instance().getInitialNavigationType());
  }
  static void storeText(const char* key, const QString& value) {
    vn::test::awaitTask(SharedPreferencesUtils::setData(QString::fromLatin1(key), value));
  }
  static QCborValue dispatch(const QString& message, const QCborMap& payload) {
    return vn::test::awaitTask(
        AppMainWindowsListenerManager::share().dispatchMessage(message, payload, notConfigTarget()));
  }
  static void waitForStore() {
    // Waiting for the queue covers the store's own work; what that work posted back to this thread
    // runs in processEvents().
    StoreIoQueue::share().waitForIdle();
    QCoreApplication::processEvents();
  }

  // Owns the page, and with it the frame, so the two raw pointers below must not be used once this
  // is reset.
  std::unique_ptr<QWidget> frameWindow;
  IndexPage* page = nullptr;
  BuildLandSpace* frame = nullptr;
  QStringList analytics;
  QList<QUrl> opened;
  int signInRequests = 0;
};

TEST_F(BuildLandSpaceTest, TheFrameHoldsTheRailADividerAndTheContent) {
  ASSERT_NE(showFrame(), nullptr);
  // The positions add up: the rail takes 0 to 179, the divider the single pixel at 180, and the
  // content starts at 181 and fills the rest.
  EXPECT_EQ(frame->rail()->width(), 180);
  EXPECT_EQ(frame->rail()->geometry().topLeft(), QPoint(0, 0));
  QWidget* divider = frame->findChild<QWidget*>(u"landSpaceDivider"_s);
  ASSERT_NE(divider, nullptr);
  EXPECT_EQ(divider->geometry(), QRect(180, 0, 1, frame->height()));
  EXPECT_EQ(frame->popup()->geometry().left(), 181);
  EXPECT_EQ(frame->popup()->width(), frame->width() - 181);
  ASSERT_NE(frame->topBar(), nullptr);
  EXPECT_TRUE(frame->topBar()->isVisible());
  EXPECT_EQ(frame->topBarHeight(), 56);
  // The seven window messages are served, and the message centre's by the bar and its bell.
  QStringList expected = BuildLandSpace::windowMessages();
  expected << u"showCenterMessageWeb"_s << u"showCenterMessageWeb"_s;
  QStringList names = AppMainWindowsListenerManager::share().methodNames();
  // Registration order does not matter here, so both lists are sorted. Sorting keeps duplicates,
  // so the name expected twice must really be registered twice.
  names.sort();
  expected.sort();
  EXPECT_EQ(names, expected);
}

TEST_F(BuildLandSpaceTest, ChoosingDestinationsSignedInRecordsTheStartPage) {
  account.signIn(u"someone"_s);
  ASSERT_NE(showFrame(), nullptr);
  ListeningPage listener;
  NavigationViewModel::addListener(&listener);
  // Building the frame already reports a selection, so the list is emptied to leave just the two
  // choices below.
  analytics.clear();

  frame->selectNavigation(T::hardware);
  waitForStore();
  EXPECT_EQ(currentRoute(), u"/hardware"_s);
  EXPECT_EQ(notifier().pageIndex(), 2);
  // Hardware is recorded as "device", not under its own name.
  EXPECT_TRUE(vn::test::waitUntil([] { return storedStart() == std::optional<QString>(u"device"_s); }, 3000));

  // Home comes second so that there is a record to erase: choosing it removes the stored value
  // instead of writing one.
  frame->selectNavigation(T::home);
  EXPECT_TRUE(vn::test::waitUntil([] { return !storedStart().has_value(); }, 3000));
  EXPECT_EQ(currentRoute(), u"/home"_s);
  EXPECT_EQ(analytics, (QStringList{u"主界面|导航_智能硬件"_s, u"主界面|导航_首页"_s}));
  EXPECT_EQ(listener.heard, (QList<T>{T::hardware, T::home}));
}

TEST_F(BuildLandSpaceTest, SignedOutOnlyTheOpenDestinationsChangeThePage) {
  ASSERT_NE(showFrame(), nullptr);
  // Delivers what startup left on the bus before the counter is set to zero, so that later counts
  // come from the selections alone.
  drainBus();
  signInRequests = 0;
  struct Row {
    T type;
    QString route;  // empty: the page stays and sign-in is asked for
  };
  const QList<Row> rows{{T::device, {}},
                        {T::home, u"/home"_s},
                        {T::setup, u"/appSetup"_s},
                        {T::pexaActivityVorn, u"/pexaActivityVorn"_s},
                        {T::hardware, {}},
                        {T::toolkit, {}}};
  // Carries the last accepted route from row to row. A refused destination must leave it
  // unchanged, so the hardware and toolkit rows still expect /pexaActivityVorn.
  QString shown = currentRoute();
  int expectedRequests = 0;
  for (const Row& row : rows) {
    frame->selectNavigation(row.type);
    drainBus();
    if (row.route.isEmpty()) {
      ++expectedRequests;
      EXPECT_EQ(currentRoute(), shown) << destinationHandlerTypeName(row.type).toStdString();
    } else {
      shown = row.route;
      EXPECT_EQ(currentRoute(), row.route) << destinationHandlerTypeName(row.type).toStdString();
    }
    // The count is a running total, checked after open destinations too, so an unwanted request
    // there would also fail. It ends at 3, for device, hardware and toolkit.
    EXPECT_EQ(signInRequests, expectedRequests) << destinationHandlerTypeName(row.type).toStdString();
  }
  waitForStore();
  // home, setup and the activity page changed the page; the last of them (not home) records.
  EXPECT_EQ(storedStart(), std::optional<QString>(u"device"_s));
}

TEST_F(BuildLandSpaceTest, TheFirstFrameSelectsTheRestoredDestinationSignedOutAndRecordsNothing) {
  storeText(NavigationRecord::kInitialNavigationTypeKey, u"device"_s);
  // With auto login on and a last account name known, the stored device page is selected although
  // nobody is signed in. Choosing the same destination by hand while signed out asks for sign-in
  // instead.
  IndexPageServices::hooks().autoLoginEnabled = [] { return true; };
  IndexPageServices::hooks().finalLoginAccName = []() -> QCoro::Task<std::optional<QString>> {
    co_return QStringLiteral("last@example");
  };
  ASSERT_NE(showFrame(), nullptr);
  EXPECT_EQ(currentRoute(), u"/device"_s);
  EXPECT_EQ(notifier().pageIndex(), 1);
  EXPECT_EQ(notifier().handlerType(), T::device);
  EXPECT_TRUE(frame->rail()->base()->items()[1]->options().selected);
  drainBus();
  // Restoring must not count as a user's choice: the page changes and analytics reports it, but no
  // sign-in is asked for.
  EXPECT_EQ(signInRequests, 0);
  waitForStore();
  EXPECT_EQ(storedStart(), std::optional<QString>(u"device"_s));
  EXPECT_EQ(analytics, QStringList{u"主界面|导航_设备"_s});
}

TEST_F(BuildLandSpaceTest, AStoredCollapsedFormComesBackAsTheNarrowRail) {
  // The stored word "rail" comes back as the `pure` navigation type, whose rail is 66 px wide
  // instead of 180.
  storeText(NavigationRecord::kLeftNavMenuTypeKey, u"rail"_s);
  ASSERT_NE(showFrame(), nullptr);
  EXPECT_EQ(notifier().navigationType(), PexaNavigationType::pure);
  EXPECT_EQ(frame->rail()->width(), 66);
}

TEST_F(BuildLandSpaceTest, ActionsRunWithoutChangingTheDestination) {
  account.signIn(u"someone"_s);
  int nabbitRuns = 0;
  BuildLandSpaceServices::hooks().checkAndRunNabbit = [&](QWidget*) { ++nabbitRuns; };
  ASSERT_NE(showFrame(), nullptr);
  QList<SetupAnchor> anchors;
  VNEventBus::registerSubscription<SetupLocationEvent>(u"test-anchor"_s,
                                                       [&](const SetupLocationEvent& e) { anchors.append(e.anchor); });
  frame->selectNavigation(T::nabbit);
  frame->selectNavigation(T::enterprise);
  EXPECT_EQ(nabbitRuns, 1);
  // An ASSERT, because opened[0] below needs the entry to exist.
  ASSERT_EQ(opened.size(), 1);
  EXPECT_EQ(opened[0].path(), u"/download/enterprise"_s);
  EXPECT_EQ(currentRoute(), u"/home"_s);

  // The new-version notice opens the settings at the update page and closes the account panel.
  BuildLandSpaceServices::aboutPopup().setValue(true);
  frame->selectNavigation(T::newVersionFound);
  drainBus();
  EXPECT_EQ(currentRoute(), u"/appSetup"_s);
  EXPECT_FALSE(frame->isShowAboutPopup());
  ASSERT_EQ(anchors.size(), 1);
  EXPECT_EQ(anchors[0].navigation, SetupNavigationHandlerType::upgrade);
  EXPECT_EQ(anchors[0].anchor, SetupAnchorNames::none);
}

TEST_F(BuildLandSpaceTest, WebDestinationsAskTheirPagesToLoad) {
  account.signIn(u"someone"_s);
  bool international = false;
  // The hook captures the flag by reference, so the test can switch it while the frame is alive.
  BuildLandSpaceServices::hooks().isInternational = [&] { return international; };
  ASSERT_NE(showFrame(), nullptr);
  int toolkitLoads = 0;
  int activityLoads = 0;
  VNEventBus::registerSubscription<WebToolkitEvent>(u"t1"_s, [&](const WebToolkitEvent&) { ++toolkitLoads; });
  VNEventBus::registerSubscription<PexaActivityVornPageEvent>(u"t2"_s,
                                                              [&](const PexaActivityVornPageEvent&) { ++activityLoads; });
  frame->selectNavigation(T::toolkit);
  frame->selectNavigation(T::pexaActivityVorn);
  drainBus();
  EXPECT_EQ(toolkitLoads, 1);
  EXPECT_EQ(activityLoads, 1);
  // From here the hook answers true, and choosing the toolkit again publishes no further load
  // event: the count stays at 1.
  international = true;
  frame->selectNavigation(T::toolkit);
  drainBus();
  EXPECT_EQ(toolkitLoads, 1);
}

TEST_F(BuildLandSpaceTest, TheAccountPanelFollowsTheProfileActionAndTheBusEvent) {
  account.signIn(u"someone"_s);
  int infoLoads = 0;
  IndexPageServices::hooks().loadAccountInfo = [&]() -> QCoro::Task<> {
    ++infoLoads;
    co_return;
  };
  ASSERT_NE(showFrame(), nullptr);
  analytics.clear();
  // The tap toggles: this one opens the panel and loads the account info once, and the same call
  // further down closes it.
  frame->handleNavigationProfileTap(true);
  EXPECT_TRUE(frame->isShowAboutPopup());
  EXPECT_TRUE(frame->popup()->isShow());
  EXPECT_NE(frame->popup()->panel()->findChild<QWidget*>(u"accountPanel"_s), nullptr);
  EXPECT_EQ(infoLoads, 1);
  EXPECT_EQ(analytics, QStringList{u"主界面|导航_我的"_s});
  frame->handleNavigationProfileTap(true);
  EXPECT_FALSE(frame->isShowAboutPopup());

  struct Row {
    QVariantMap data;
    bool shown;
  };
  // A boolean true shows the panel, while the text "yes" and a missing key both hide it. The third
  // row opens it again so that the last one has something to close.
  for (const Row& row : {Row{{{u"show"_s, true}}, true}, Row{{{u"show"_s, u"yes"_s}}, false},
                         Row{{{u"show"_s, true}}, true}, Row{{}, false}}) {
    VNEventBus::publish(BuildLandSpaceEvent(BuildLandSpaceEventType::setShowAboutPage, row.data));
    drainBus();
    EXPECT_EQ(frame->isShowAboutPopup(), row.shown);
  }

  // While a network exception shows, the rail's account tap does nothing; the profile entry does.
  page->updateExceptionEvent(ExceptionEvent(ExceptionEventType::networkFailure));
  settle();
  frame->handleNavigationProfileTap(true);
  EXPECT_FALSE(frame->isShowAboutPopup());
  frame->selectNavigation(T::navigationProfile);
  EXPECT_TRUE(frame->isShowAboutPopup());
  // A destination closes it.
  frame->selectNavigation(T::setup);
  EXPECT_FALSE(frame->isShowAboutPopup());
}

TEST_F(BuildLandSpaceTest, SignedOutTheProfileActionAsksForSignInAndThePanelStaysEmpty) {
  ASSERT_NE(showFrame(), nullptr);
  drainBus();
  signInRequests = 0;
  frame->handleNavigationProfileTap(true);
  drainBus();
  EXPECT_EQ(signInRequests, 1);
  EXPECT_FALSE(frame->isShowAboutPopup());
  // Sets the flag directly, past the sign-in check of the tap, to show that the popup builds no
  // account content for a signed-out user even then.
  BuildLandSpaceServices::aboutPopup().setValue(true);
  EXPECT_EQ(frame->popup()->panel()->findChild<QWidget*>(u"accountPanel"_s), nullptr);
}

TEST_F(BuildLandSpaceTest, WindowMessagesJumpWithoutAnalyticsOrRecords) {
  account.signIn(u"someone"_s);
  ASSERT_NE(showFrame(), nullptr);
  analytics.clear();
  QString blacklistTab;
  BuildLandSpaceServices::hooks().showBlacklistDialog = [&](QWidget*, const QString& tab) { blacklistTab = tab; };

  // Both flags are raised so that the jump below can be seen to lower them.
  BuildLandSpaceServices::aboutPopup().setValue(true);
  notifier().setIsShowNotifaction(true);
  QVariant deviceArguments;
  PexaRouterDelegate::registerInRouteCallback(u"/device"_s, frame,
                                              [&](const PexaNavigatorKeyPtr&, const QVariant& arguments) {
                                                deviceArguments = arguments;
                                              });
  // The message's CBOR payload travels on as the route's arguments and reaches the callback as a
  // variant map.
  dispatch(u"jumptoDevices"_s, QCborMap{{u"a"_s, 1}});
  EXPECT_EQ(currentRoute(), u"/device"_s);
  EXPECT_EQ(deviceArguments.toMap(), (QVariantMap{{u"a"_s, 1}}));
  // The callback holds this test's local; later tests must not reach it.
  PexaRouterDelegate::removeInRouteCallback(u"/device"_s, frame);
  EXPECT_FALSE(frame->isShowAboutPopup());
  EXPECT_FALSE(notifier().isShowNotifaction());

  // Each route differs from the one before, starting from /device, so no row can pass on a page
  // left over from its predecessor.
  const QList<std::pair<QString, QString>> rows{{u"jumptoSettings"_s, u"/appSetup"_s},
                                                {u"jumptoToolkit"_s, u"/toolkit"_s},
                                                {u"jumptoPexaActivityVorn"_s, u"/pexaActivityVorn"_s},
                                                {u"jumptoHome"_s, u"/home"_s}};
  for (const auto& [message, route] : rows) {
    dispatch(message, {});
    EXPECT_EQ(currentRoute(), route) << message.toStdString();
  }
  // One message does two things: it goes to the settings page and passes the tab name to the
  // dialog hook.
  dispatch(u"jumptoBlacklist"_s, QCborMap{{u"tab"_s, u"ip"_s}});
  EXPECT_EQ(currentRoute(), u"/appSetup"_s);
  EXPECT_EQ(blacklistTab, u"ip"_s);

  // Without a URL, or with payload values of the wrong kind, nothing happens.
  dispatch(u"jumptoHome"_s, {});
  dispatch(u"handleUrlRoute"_s, QCborMap{{u"targetSelf"_s, u"x"_s}});
  dispatch(u"handleUrlRoute"_s, QCborMap{{u"url"_s, QCborMap{}}});
  EXPECT_EQ(currentRoute(), u"/home"_s);
  // The text in targetSelf does not stop a usable URL from being followed. This route change
  // completes later, so it is polled for, unlike the direct jumps above.
  dispatch(u"handleUrlRoute"_s, QCborMap{{u"url"_s, u"vncc://goto_device_list"_s}, {u"targetSelf"_s, u"x"_s}});
  EXPECT_TRUE(vn::test::waitUntil([&] { return currentRoute() == u"/device"_s; }, 3000));

  // A record written late would be missed without this wait, and the check for an empty store
  // would prove nothing.
  waitForStore();
  EXPECT_TRUE(analytics.isEmpty());
  EXPECT_FALSE(storedStart().has_value());
}

TEST_F(BuildLandSpaceTest, OneSearchOverlayAtATimeAndTheGrantViewClosesIt) {
  BoolValueNotifier grantView(false);
  BuildLandSpaceServices::hooks().grantViewFlag = [&] { return &grantView; };
  int builds = 0;
  BuildLandSpaceServices::hooks().searchList = [&](bool, std::function<void()>, QWidget* parent) {
    ++builds;
    return new QWidget(parent);
  };
  ASSERT_NE(showFrame(), nullptr);
  // Press, a 30 px move and release. The move is built by hand so that it names the left button as
  // held, which makes it a drag and not a plain hover.
  auto pan = [&] {
    QWidget* item = frame->rail()->base()->items()[1];
    QTest::mousePress(item, Qt::LeftButton, {}, QPoint(10, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 40), item->mapToGlobal(QPointF(10, 40)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(item, &move);
    QTest::mouseRelease(item, Qt::LeftButton, {}, QPoint(10, 40));
  };
  frame->showSearchOverlay(1);
  // With an overlay already open, the repeated call must not run the builder again.
  frame->showSearchOverlay(1);
  EXPECT_EQ(builds, 1);
  EXPECT_NE(frame->searchOverlay(), nullptr);
  // While the host search list is open, a pan on the rail leaves the window where it is.
  pan();
  EXPECT_EQ(frame->rail()->base()->windowDragCount(), 0);
  // Turning the flag on closes the overlay without a call to removeSearchOverlay(); settle() lets
  // that finish before the pointer is checked.
  grantView.setValue(true);
  settle();
  EXPECT_EQ(frame->searchOverlay(), nullptr);
  frame->showSearchOverlay(1);
  EXPECT_EQ(builds, 2);
  frame->removeSearchOverlay();
  // The counterpart of the first pan: the same gesture now starts one window drag, so it was the
  // open list that held the earlier one back.
  pan();
  EXPECT_EQ(frame->rail()->base()->windowDragCount(), 1);
}

TEST_F(BuildLandSpaceTest, EachFrameBuildTellsTheLayoutOnTheWindowBus) {
  QList<bool> layouts;
  QObject listener;
  // Listening starts before showFrame(), because the first event is sent while the frame is being
  // built.
  windowExBus().listen(&listener, [&](const WindowExchangeEvent& event) { layouts.append(event.isLandscape); });
  ASSERT_NE(showFrame(), nullptr);
  settle();
  ASSERT_FALSE(layouts.isEmpty());
  // Further builds may add events, so the test looks at the first one instead of expecting an
  // exact number.
  EXPECT_TRUE(layouts.first());
}

TEST_F(BuildLandSpaceTest, AGoneFrameServesNoMessagesAndDropsItsSubscription) {
  ASSERT_NE(showFrame(), nullptr);
  // Checked while the frame is alive, so that the missing key further down shows a removal and not
  // a subscription that never existed.
  EXPECT_EQ(VNEventBus::subscriptionCount(BuildLandSpace::kEventKey), 1);
  frameWindow.reset();
  // Zero covers the records of the top bar and its bell as well as the frame's own.
  EXPECT_EQ(AppMainWindowsListenerManager::share().recordCount(), 0);
  EXPECT_FALSE(VNEventBus::hasKey(BuildLandSpace::kEventKey));
  dispatch(u"jumptoHome"_s, {});  // no crash, nothing to serve it
}

}  // namespace
