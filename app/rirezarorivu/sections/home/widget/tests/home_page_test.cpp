// The home page's frames and its remote-assist row, driven through the real widgets on the root
// router, the outside recorded and time on the manual clock.
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStackedWidget>

#include <gtest/gtest.h>

#include "app_main_windows_listener_manager.h"
#include "client_connect_view_model.h"
#include "control_utils.h"
#include "ctrl_status_bar_list.h"
#include "ctrl_status_bar_services.h"
#include "home.h"
#include "shell_events.h"
#include "vn_event_bus.h"
#include "home_fastcode_swicth_widget.h"
#include "home_fastcode_widget.h"
#include "home_page.h"
#include "home_permission_widget.h"
#include "home_view_model.h"
#include "k_color.h"
#include "provider_scope.h"
#include "recording_fastcode_services.h"
#include "recording_home_services.h"
#include "recording_unattended_services.h"
#include "root_dialog_fixture.h"
#include "scripted_ad_data_tool.h"
#include "switch/pexa_switch.h"
#include "time_source.h"
#include "wait_until.h"
#include "window_method_record.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Drives the home page's widgets on a root router and reads the outcome from widgets, view models
// and the call lists of recording doubles. SetUp installs the doubles before the provider scope
// exists, and each test calls makePage() itself so that it can first choose the sign-in state or
// the ad answers. Time moves only when a test advances the manual clock, which lets delays be
// checked to the millisecond. The fixture deletes whatever page is left, so a test that deletes
// its page must null or replace the pointer. The frame and deferred page tests build their own
// widgets instead.
class HomePageTest : public RootDialogFixture {
 protected:
  void SetUp() override {
    RootDialogFixture::SetUp();
    HomeServices::install(homeServices);
    HomeFastcodeServices::install(fastcode);
    HomeUnattendedServices::install(services);
    AppAccount::install(&account);
    AdDataTool::install(ads);
    // Records the title and media URL as one string in place of opening a window. The lambda holds
    // this, so TearDown has to replace it before the fixture goes.
    HomeWidget::setAdWindowOpener([this](const QString& title, const AdvertisementInfo& ad) {
      adWindows << title + u" "_s + ad.mediaUrl.value_or(QString());
    });
    scope = std::make_unique<ProviderScope>(QList<ProviderEntry>{
        ProviderEntry::of<HomeViewModel>(u"HomeViewModel"_s),
        ProviderEntry::of<ClientConnectViewModel>(u"ClientConnectViewModel"_s)});
    home = &ProviderScope::read<HomeViewModel>();
    connectVm = &ProviderScope::read<ClientConnectViewModel>();
    // Starts with a working link and push channel, the one combination in which the status hint
    // stays hidden whether signed in or out.
    connectVm->rpcStatus = RpcConnectStatus::success;
    connectVm->wsState = WebSocketConnectionState::connected;
  }
  void TearDown() override {
    // The page goes first, while the view models and doubles it was built on are still there; the
    // rest is undone roughly in reverse of SetUp. Deleting a null page is harmless, which is why
    // tests null the pointer after their own delete.
    delete page;
    scope.reset();
    HomeWidget::setAdWindowOpener({});
    AdDataTool::install(nullptr);
    AppAccount::install(nullptr);
    HomeUnattendedServices::install(nullptr);
    HomeFastcodeServices::install(nullptr);
    HomeServices::install(nullptr);
    RootDialogFixture::TearDown();
  }
  // Overwrites the page pointer without deleting the old page, so a test wanting a second page
  // must delete the first. The size of 1280 x 800 is what the geometry checks count on.
  HomeWidget* makePage(HomeWidget::SignInCallback signIn = {}) {
    page = new HomeWidget(std::move(signIn), root());
    page->setGeometry(0, 0, 1280, 800);
    page->show();
    router_test::settle();
    return page;
  }
  // Sign-in is held in two places, the recorded services and the account, and both must agree
  // before the page reads them.
  void signIn(bool value) {
    services->signedIn = value;
    account.set(value);
  }
  // Hands the new value straight to the row's handler instead of clicking the switch, so the
  // switch's own state changes only if the page changes it.
  void flip(bool on) {
    page->switchRow()->switchChanged(on);
    router_test::settle();
    passLock();
  }
  // No dialog and a dialog without a title both give an empty string, so a match with a real title
  // proves that a dialog is open.
  QString alertTitle() const {
    PexaAlertDialog* dialog = alert();
    return dialog != nullptr && dialog->options().title ? *dialog->options().title : QString();
  }

  std::shared_ptr<RecordingHomeServices> homeServices = std::make_shared<RecordingHomeServices>();
  std::shared_ptr<FakeFastcodeServices> fastcode = std::make_shared<FakeFastcodeServices>();
  std::shared_ptr<RecordingUnattendedServices> services = std::make_shared<RecordingUnattendedServices>();
  std::shared_ptr<ScriptedAdDataTool> ads = std::make_shared<ScriptedAdDataTool>();
  TestAccount account;
  std::unique_ptr<ProviderScope> scope;
  HomeViewModel* home = nullptr;
  ClientConnectViewModel* connectVm = nullptr;
  HomeWidget* page = nullptr;
  QStringList adWindows;
};

TEST_F(HomePageTest, TheColumnIsCentredAndHoldsTheRowTheIdPanelAndTheSlotsInOrder) {
  makePage();
  QWidget* column = page->column();
  EXPECT_EQ(column->width(), HomeWidget::kColumnMaxWidth);
  // The centred column starts at (1280 - 592) / 2 = 344.
  EXPECT_EQ(column->mapTo(page, QPoint(0, 0)).x(), (1280 - 592) / 2);
  const int rowTop = page->switchRow()->mapTo(column, QPoint(0, 0)).y();
  EXPECT_EQ(rowTop, HomeWidget::kTopGap);
  EXPECT_LT(rowTop, page->fastcode()->mapTo(column, QPoint(0, 0)).y());
  EXPECT_LE(page->fastcode()->geometry().bottom(), page->partnerPanel()->geometry().top());
  // bottom() is the last row inside a rectangle, so the - 1 leaves just the empty rows between the
  // two panels.
  EXPECT_EQ(page->historyPanel()->geometry().top() - page->partnerPanel()->geometry().bottom() - 1, HomeWidget::kHistoryGap);
  EXPECT_EQ(page->switchRow()->title()->text(), u"Remote Device"_s);
  EXPECT_EQ(page->switchRow()->title()->font().pixelSize(), 20);
  EXPECT_EQ(page->switchRow()->title()->font().weight(), QFont::Medium);
  EXPECT_DOUBLE_EQ(page->lastLayoutWidth(), 0.9999 * 1280);

  // A narrow page keeps the controllers' bar centred, past both edges.
  page->resize(500, 600);
  router_test::settle();
  EXPECT_LE(column->width(), HomeWidget::kColumnMaxWidth);
  EXPECT_EQ(page->statusBarBox()->width(), HomeWidget::kStatusBarWidth);
  // For a 500 px page this is (499.95 - 640) / 2 = -70.025, which the cast cuts to -70: the bar
  // keeps its width and sticks out by 70 px on each side.
  EXPECT_EQ(page->statusBarBox()->x(), static_cast<int>((0.9999 * 500 - 640) / 2));
  EXPECT_EQ(page->statusBarBox()->geometry().bottom() + 1, 600 - HomeWidget::kBottomGap);
}

// The status bar of connected controllers (linked, the pointer local) in the page's box.
class LinkedBarServices final : public CtrlStatusBarServices {
 public:
  QCoro::Task<std::optional<bool>> isLocalMouse() override { co_return true; }
  QCoro::Task<bool> startMouseEventMonitor() override { co_return true; }
  QCoro::Task<bool> stopMouseEventMonitor() override { co_return true; }
  void sendDataAnalysisEvent(const QString&, const QString&, const QString&) override {}
  bool isRpcConnected() override { return true; }
  qint64 clientIdx() override { return 0; }
};

TEST_F(HomePageTest, TheControllersBarGrowsUpwardsFromTheBoxAtTheFootOfThePage) {
  // The listener manager and ControlUtils are shared across tests, so leftovers are cleared before
  // the page builds a bar on them.
  AppMainWindowsListenerManager::share().clear();
  ControlUtils::resetForTest();
  CtrlStatusBarServices::install(std::make_shared<LinkedBarServices>());
  // The builder must be in place before makePage(), as the bar is looked up in the box right
  // after. It gets the shared list, which is compared with the one in ControlUtils further down.
  HomeWidget::setCtrlStatusBarBuilder(
      [](HomeWidget&, QWidget* parent) -> QWidget* { return new CtrlStatusBarList(HomeData::dataList(), parent); });
  makePage();
  QWidget* box = page->statusBarBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->objectName(), u"ctrlStatusBarBox"_s);
  auto* bar = box->findChild<CtrlStatusBarList*>();
  ASSERT_NE(bar, nullptr);
  EXPECT_FALSE(bar->isVisible()) << "no controller, no bar";
  // The start time is the present in seconds, which is why the row's text later reads 0min.
  const QCborMap ann{{u"index"_s, 3}, {u"newsCppIndex"_s, 3}, {u"plugin"_s, u"desktop"_s}, {u"peername"_s, u"Ann"_s},
                     {u"time"_s, vn::toolkit::nowMs() / 1000}};
  router_test::settle();
  const auto added = AppMainWindowsListenerManager::share().dispatchMessage(u"connectGroupAddItem"_s,
                                                                           QCborMap{{u"cppItemMap"_s, ann}}, notConfigTarget());
  Q_UNUSED(added)
  ASSERT_TRUE(vn::test::waitUntil([&] { return bar->isVisible() && box->height() == 46; }, 3000)) << box->height();
  // The box has grown to 46 px by now and its foot is still at the bottom gap, so the growth went
  // upwards.
  EXPECT_EQ(box->geometry().bottom() + 1, 800 - HomeWidget::kBottomGap);
  EXPECT_EQ(box->x(), static_cast<int>((0.9999 * 1280 - 640) / 2));
  ASSERT_EQ(bar->rows().size(), 1);
  EXPECT_EQ(bar->rows().first()->text(), u"Ann Remote Desktop(0min)"_s);
  EXPECT_EQ(ControlUtils::dataList(), HomeData::dataList()) << "the page's list is the one the actions keep";
  // The page and its bar go before the builder and services they use; the fresh list at the end
  // keeps this controller out of later tests.
  delete page;
  page = nullptr;
  HomeWidget::setCtrlStatusBarBuilder({});
  CtrlStatusBarServices::install(nullptr);
  ControlUtils::resetForTest();
  HomeData::dataList() = std::make_shared<UbwGroupItemList>();
}

// The connection-group window's sign-in tip, on the page's real root router: one dialog however
// often it is asked for; each button asks for its sign-in page and closes the dialog.
TEST_F(HomePageTest, TheControllersSignInTipIsOneDialogWhoseButtonsAskForTheSignInPage) {
  AppMainWindowsListenerManager::share().clear();
  ControlUtils::resetForTest();
  CtrlStatusBarServices::install(std::make_shared<LinkedBarServices>());
  HomeWidget::setCtrlStatusBarBuilder(
      [](HomeWidget&, QWidget* parent) -> QWidget* { return new CtrlStatusBarList(HomeData::dataList(), parent); });
  makePage();
  auto* bar = page->statusBarBox()->findChild<CtrlStatusBarList*>();
  ASSERT_NE(bar, nullptr);
  QList<LoginMode> modes;
  // The handler writes to a local list by reference, so it must be unregistered before the test
  // returns.
  VNEventBus::registerSubscription<LoginRequestEvent>(
      u"ctrl-bar-tip-test"_s, [&](const LoginRequestEvent& e) { modes << e.loginMode; });
  const QCborMap tip{{u"innerMap"_s, QCborMap{{u"newname"_s, u"Remote Assist"_s},
                                               {u"chatMsg"_s, u"For safety, login required to collapse remote notifications"_s}}}};
  for (const bool confirm : {false, true}) {
    // The second request arrives while the first dialog is still open; the count of one after the
    // loop shows that it added none.
    for (int n = 0; n < 2; ++n) {
      const auto asked =
          AppMainWindowsListenerManager::share().dispatchMessage(u"connectRemoteLoginTips"_s, tip, notConfigTarget());
      Q_UNUSED(asked)
      router_test::settle();
      passLock();
    }
    ASSERT_EQ(openDialogs().size(), 1);
    EXPECT_EQ(alertTitle(), u"Remote Assist"_s);
    EXPECT_EQ(alert()->options().content, u"For safety, login required to collapse remote notifications"_s);
    if (confirm) {
      pressSure();
    } else {
      pressCancel();
    }
    // Both the dialog and the bar's showing flag must be gone before the next round, which again
    // expects exactly one dialog.
    ASSERT_TRUE(vn::test::waitUntil([&] { return openDialogs().isEmpty() && !bar->isLoginTipShowing(); }, 3000));
  }
  ASSERT_TRUE(vn::test::waitUntil([&] { return modes.size() == 2; }, 3000));
  // The order follows the rounds: cancel is pressed first and asks for register_, then the sure
  // button asks for login.
  EXPECT_EQ(modes, (QList<LoginMode>{LoginMode::register_, LoginMode::login}));
  VNEventBus::unregisterSubscription(u"ctrl-bar-tip-test"_s);
  delete page;
  page = nullptr;
  HomeWidget::setCtrlStatusBarBuilder({});
  CtrlStatusBarServices::install(nullptr);
}

TEST_F(HomePageTest, TheServiceHintShowsByLinkSignInAndPushState) {
  struct Case {
    RpcConnectStatus rpc;
    WebSocketConnectionState ws;
    bool signedIn;
    bool shown;
  };
  makePage();
  // The rule behind the table: a link that is not in success shows the hint whatever the sign-in,
  // while a working link shows it only when signed in with the push channel disconnected. The
  // first and third rows differ in sign-in alone.
  for (const Case& c : {Case{RpcConnectStatus::success, WebSocketConnectionState::disconnected, false, false},
                        Case{RpcConnectStatus::success, WebSocketConnectionState::connected, false, false},
                        Case{RpcConnectStatus::success, WebSocketConnectionState::disconnected, true, true},
                        Case{RpcConnectStatus::success, WebSocketConnectionState::connected, true, false},
                        Case{RpcConnectStatus::failed, WebSocketConnectionState::connected, false, true},
                        Case{RpcConnectStatus::connecting, WebSocketConnectionState::connected, true, true}}) {
    connectVm->rpcStatus = c.rpc;
    connectVm->wsState = c.ws;
    signIn(c.signedIn);
    // Assigning the fields notifies nobody, so the signal is sent by hand, and only after all
    // three values are set.
    Q_EMIT connectVm->changed();
    router_test::settle();
    EXPECT_EQ(page->statusHint()->isVisible(), c.shown) << static_cast<int>(c.rpc) << c.signedIn;
    if (c.shown) {
      EXPECT_EQ(page->statusHint()->geometry().bottom() + 1, 800 - HomeWidget::kBottomGap);
      EXPECT_NEAR(page->statusHint()->geometry().center().x(), 640, 1);
    }
  }
}

TEST_F(HomePageTest, SwitchingOffSignedInAsksAndTakesEffectOnlyAfterOk) {
  signIn(true);
  makePage();
  ASSERT_TRUE(page->switchRow()->assistSwitch()->options().enabled);
  flip(false);
  EXPECT_EQ(alertTitle(), u"Turn Off Remote Assist"_s);
  // The flip has only opened the question: model and switch must both stay on until it is
  // confirmed.
  EXPECT_TRUE(home->enableAssistance());
  EXPECT_TRUE(page->switchRow()->assistSwitch()->options().enabled);
  pressCancel();
  EXPECT_TRUE(home->enableAssistance());
  EXPECT_EQ(services->tracks.last(), u"导航_首页 | 首页_本机识别码_关闭临时控制本机 | 取消"_s);

  flip(false);
  pressSure();
  EXPECT_FALSE(home->enableAssistance());
  EXPECT_FALSE(page->switchRow()->assistSwitch()->options().enabled);
  EXPECT_TRUE(homeServices->calls.contains(u"updateFastcodeTemporaryControl(false)"_s));
  EXPECT_EQ(services->tracks.last(), u"导航_首页 | 首页_本机识别码_关闭临时控制本机 | 确定"_s);
  EXPECT_EQ(page->switchRow()->assistSwitch()->toolTip(),
            u"Turn on to let others remotely assist this device with its ID"_s);

  // Switching on asks nothing, so the model has already changed when flip() returns.
  flip(true);
  EXPECT_TRUE(home->enableAssistance());
  EXPECT_TRUE(page->switchRow()->permission()->isPulsing());
  EXPECT_EQ(services->tracks.last(), u"导航_首页 | 首页_本机识别码_开启临时控制本机"_s);
  EXPECT_TRUE(page->switchRow()->assistSwitch()->toolTip().isEmpty());
}

TEST_F(HomePageTest, SwitchingOffSignedOutKeepsItOnAndOffersSignIn) {
  signIn(false);
  makePage();
  flip(false);
  EXPECT_EQ(alertTitle(), u"Tips"_s);
  EXPECT_EQ(*alert()->options().content,
            u"Please login first to disable remote assist, otherwise Tarvel service will be unavailable"_s);
  EXPECT_TRUE(home->enableAssistance());
  pressSure();
  EXPECT_TRUE(home->enableAssistance());
  // The comparison covers the entire list, so the sign-in request is the one call recorded here;
  // pressing OK does not switch assistance off.
  EXPECT_EQ(services->calls, QStringList{u"requestSignIn"_s});
  // The calls are joined into one text so that the search finds this call with either argument;
  // contains() on the list would need the exact entry.
  EXPECT_FALSE(homeServices->calls.join(u' ').contains(u"updateFastcodeTemporaryControl"_s));
}

TEST_F(HomePageTest, AProjectionRequestOffersRemoteAssistOnlyForTheTrueFlagWhileOff) {
  struct Case {
    const char* name;
    QVariant argument;
    bool assistOn;
    bool dialog;
  };
  // Only a map holding a boolean true counts. The text "true" has its own case because QVariant
  // would convert it to true, so a plain toBool() would let it through.
  const QList<Case> cases{
      {"true while off", QVariantMap{{u"showProjectionGuide"_s, true}}, false, true},
      {"true while on", QVariantMap{{u"showProjectionGuide"_s, true}}, true, false},
      {"text true", QVariantMap{{u"showProjectionGuide"_s, u"true"_s}}, false, false},
      {"a list", QVariantList{true}, false, false},
      {"false", QVariantMap{{u"showProjectionGuide"_s, false}}, false, false},
  };
  signIn(true);
  makePage();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set afresh for each case, since a confirmed dialog leaves assistance on and would spoil the
    // cases that need it off.
    home->setEnableAssistance(c.assistOn);
    page->switchRow()->onHomeActivated(c.argument);
    router_test::settle();
    passLock();
    EXPECT_EQ(openDialogs().size(), c.dialog ? 1 : 0);
    if (!c.dialog) continue;
    EXPECT_EQ(alertTitle(), u"Turn On Remote Assist"_s);
    pressSure();
    EXPECT_TRUE(home->enableAssistance());
    EXPECT_EQ(services->tracks.last(), u"导航_首页 | 投屏开启远程协助本机 | 开启"_s);
  }
}

TEST_F(HomePageTest, TheStartUpAdAsksSixtySecondsAfterThePageWasMade) {
  ads->answers.insert(u"VN_UIKIT_STARTUP_POP"_s, AdvertisementInfo{.advertisementId = 9, .mediaUrl = u"https://ads/p.png"_s});
  makePage();
  // Stops one millisecond short to show that nothing is asked early; the single step after it
  // crosses the limit.
  advance(HomeWidget::kPopupAdDelayMs - 1);
  router_test::settle();
  EXPECT_TRUE(ads->calls.filter(u"STARTUP_POP"_s).isEmpty());
  advance(1);
  router_test::settle();
  // The order matters: permission to show is asked before the ad is fetched. The filter drops
  // calls for other ad places.
  EXPECT_EQ(ads->calls.filter(u"STARTUP_POP"_s), (QStringList{u"couldShow VN_UIKIT_STARTUP_POP"_s, u"getAdInfo VN_UIKIT_STARTUP_POP"_s}));
  EXPECT_EQ(adWindows, QStringList{u"Advertising https://ads/p.png"_s});

  // Not allowed to show again yet: no fetch; no answer: no window; a page gone asks nothing.
  delete page;
  ads->calls.clear();
  // With permission refused, the call list must end at couldShow, with no fetch after it.
  ads->mayShow.insert(u"VN_UIKIT_STARTUP_POP"_s, false);
  makePage();
  advance(HomeWidget::kPopupAdDelayMs);
  router_test::settle();
  EXPECT_EQ(ads->calls.filter(u"STARTUP_POP"_s), QStringList{u"couldShow VN_UIKIT_STARTUP_POP"_s});
  delete page;
  page = nullptr;
  ads->calls.clear();
  // This page is deleted before its delay runs out, so the pending wait must ask for nothing once
  // the clock passes it.
  makePage();
  delete page;
  page = nullptr;
  advance(HomeWidget::kPopupAdDelayMs);
  router_test::settle();
  EXPECT_TRUE(ads->calls.filter(u"STARTUP_POP"_s).isEmpty());
  // The window list is not cleared between the parts, so one entry means that only the first page
  // opened a window.
  EXPECT_EQ(adWindows.size(), 1);
}

// Coming back to "/home" hands the keyboard to the partner entry 100 ms after the next frame;
// other pages, or a page gone before then, move nothing.
TEST_F(HomePageTest, ReturningToHomeFocusesThePartnerEntryAHundredMsAfterTheNextFrame) {
  makePage();
  auto* elsewhere = new QLineEdit(root());
  elsewhere->setGeometry(0, 0, 80, 24);
  elsewhere->show();
  // Checks ancestry because the focus lands on a widget inside the panel, not on the panel itself.
  const auto partnerHasFocus = [this] {
    QWidget* focused = QApplication::focusWidget();
    return focused != nullptr && page->partnerPanel()->isAncestorOf(focused);
  };
  // ASSERT returns from this lambda only, not from the test, and it compiles here because the
  // lambda returns nothing.
  const auto focusElsewhere = [elsewhere] {
    elsewhere->setFocus(Qt::OtherFocusReason);
    router_test::settle();
    ASSERT_EQ(QApplication::focusWidget(), elsewhere);
  };

  // The router moves the focus into a pushed page; the test puts it elsewhere right after.
  router_test::watch(delegate->push(router_test::page(u"/device"_s)));
  router_test::settle();
  focusElsewhere();
  // Twice the delay passes on another route, so a wait wrongly started there would have shown
  // itself.
  advance(HomeWidget::kFocusDelayMs * 2);
  router_test::settle();
  EXPECT_EQ(QApplication::focusWidget(), elsewhere) << "another page took the focus to the partner entry";

  router_test::watch(delegate->push(router_test::page(u"/home"_s)));
  router_test::settle();
  // Focus is parked elsewhere after the push has settled, so a later move to the partner entry can
  // come only from the delayed step.
  focusElsewhere();
  advance(HomeWidget::kFocusDelayMs - 1);
  router_test::settle();
  EXPECT_EQ(QApplication::focusWidget(), elsewhere) << "focused before 100 ms";
  advance(1);
  router_test::settle();
  ASSERT_TRUE(partnerHasFocus()) << "the partner entry did not take the focus";
  EXPECT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);

  // The wait starts with the frame after the activation, not with the activation itself.
  delegate->pop();
  router_test::settle();
  router_test::watch(delegate->push(router_test::page(u"/home"_s)));
  // The whole delay passes before settle() lets a frame run. A wait counted from the activation
  // would already be over, yet the checks below still need the full delay again.
  advance(HomeWidget::kFocusDelayMs);
  router_test::settle();
  focusElsewhere();
  advance(HomeWidget::kFocusDelayMs - 1);
  router_test::settle();
  EXPECT_EQ(QApplication::focusWidget(), elsewhere) << "the wait began before the next frame";
  advance(1);
  router_test::settle();
  EXPECT_TRUE(partnerHasFocus());

  // The page gone while the wait runs: nothing happens, nothing breaks.
  delegate->pop();
  router_test::settle();
  router_test::watch(delegate->push(router_test::page(u"/home"_s)));
  router_test::settle();
  focusElsewhere();
  // The frame has run and the wait is under way, so this deletes the page between the start of the
  // wait and its end.
  delete page;
  page = nullptr;
  advance(HomeWidget::kFocusDelayMs);
  router_test::settle();
  EXPECT_EQ(QApplication::focusWidget(), elsewhere);
}

TEST_F(HomePageTest, TheFrameShowsTheRailADividerAndOnePagePerDestination) {
  QList<DestinationHandlerType> railShown;
  HomePage::setRailBuilderForTest([](DestinationHandlerType, std::function<void(DestinationHandlerType)>, QWidget* parent) {
    auto* rail = new QWidget(parent);
    rail->setFixedWidth(80);
    return rail;
  });
  auto* frame = new HomePage(root());
  frame->setGeometry(0, 0, 1280, 800);
  frame->show();
  router_test::settle();
  EXPECT_EQ(frame->pageMap().size(), 4);
  EXPECT_EQ(frame->pageMap().value(DestinationHandlerType::setup).index, 2);
  EXPECT_EQ(frame->divider()->width(), 1);
  EXPECT_EQ(frame->divider()->palette().color(QPalette::Window), KColor::softSelectedBgColor());
  EXPECT_EQ(KColor::softSelectedBgColor(), KColor::withOpacity(0xFFCCCCCC, 0.25));
  EXPECT_EQ(frame->stack()->currentIndex(), 0);
  frame->selectDestination(DestinationHandlerType::projection);
  EXPECT_EQ(frame->stack()->currentIndex(), 3);
  // Selecting enterprise changes nothing: the current destination stays projection and the stack
  // stays at index 3.
  frame->selectDestination(DestinationHandlerType::enterprise);
  EXPECT_EQ(frame->current(), DestinationHandlerType::projection);
  EXPECT_EQ(frame->stack()->currentIndex(), 3);
  frame->selectDestination(DestinationHandlerType::hardware);
  EXPECT_EQ(frame->stack()->currentIndex(), 0);
  delete frame;
  // The builder is static, so it is reset for later tests once the frame is gone.
  HomePage::setRailBuilderForTest({});
}

TEST_F(HomePageTest, ADeferredPageIsMadeOnlyOnceItSitsUnderTheWindowsTheme) {
  int made = 0;
  auto* outside = new QWidget;
  // The host starts under a parentless widget with no theme above it, so its factory must not run
  // yet.
  auto* host = new HomeDeferredPage(
      [&made](QWidget* parent) -> QWidget* {
        ++made;
        return new HomeWidget({}, parent);
      },
      outside);
  EXPECT_EQ(made, 0) << "no theme above it yet";
  EXPECT_EQ(host->page(), nullptr);
  // The page is made during setParent() itself: the count is checked before the host is shown or
  // events are processed.
  host->setParent(root());
  EXPECT_EQ(made, 1);
  ASSERT_NE(qobject_cast<HomeWidget*>(host->page()), nullptr);
  host->setGeometry(0, 0, 1280, 800);
  host->show();
  router_test::settle();
  // Leaving the themed window and coming back must keep the page already made. Qt hides a widget
  // when its parent changes, hence the second show().
  host->setParent(outside);
  host->setParent(root());
  host->show();
  router_test::settle();
  EXPECT_EQ(made, 1) << "made once";
  EXPECT_TRUE(host->page()->isVisible());
  delete host;
  // This widget has no parent, so nothing else would delete it; the host was moved under root and
  // is deleted separately.
  delete outside;
}

}  // namespace
