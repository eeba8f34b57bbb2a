// The casting page driven through its real widgets on the root router with the kit's dialogs:
// the cast-code input, the safety reminder, the screen picker, ending a cast, the receiver half's
// refresh action and the Extended tab.

#include <QtCore/QPointer>
#include <QtGui/QFontMetrics>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>

#include <cmath>

#include "app_main_windows_listener_manager.h"
#include "await_task.h"
#include "button/pexa_button.h"
#include "extend_screen_app_controlled_widget.h"
#include "extend_screen_app_widget.h"
#include "extend_screen_model.h"
#include "icon/glyph_icon.h"
#include "input/pexa_input.h"
#include "input/text_editing_controller.h"
#include "notice/loading_widget.h"
#include "pexa_normal_page.h"
#include "pexa_router.h"
#include "projection_code_widget.h"
#include "projection_connect_widget.h"
#include "projection_dialog.h"
#include "projection_flag.h"
#include "projection_mode_tab_bar.h"
#include "projection_page_fakes.h"
#include "projection_screen_widget.h"
#include "projection_view_model.h"
#include "projection_widget.h"
#include "qstring_print.h"
#include "root_dialog_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Holds a real page over a real model, with both sets of services replaced by fakes that record
// their calls. Tests act through keys, clicks and a clock moved by hand, then read the widgets,
// the model and the recorded calls.
class ProjectionPageTest : public RootDialogFixture {
 protected:
  // The base goes first because it supplies the router delegate used here, and the fakes go in
  // before the page that calls them is built. A failed ASSERT in SetUp keeps the test body from
  // running.
  void SetUp() override {
    RootDialogFixture::SetUp();
    ProjectionServices::install(cast);
    ProjectionPageServices::install(services);
    model = std::make_unique<ProjectionViewModel>();
    ProjectionViewModel* raw = model.get();
    auto page = std::make_shared<PexaNormalPage>([raw](QWidget* parent) { return new ProjectionWidget(parent, raw); },
                                                 u"/projection"_s);
    // The pushed task isn't awaited, since the page stays open for the whole test; the coroutine
    // runs on without its handle.
    QCoro::Task<QVariant> pushed = PexaRouter::push(delegate->context(), page);
    Q_UNUSED(pushed);
    router_test::settle();
    passLock();
    widget = root()->findChild<ProjectionWidget*>();
    ASSERT_NE(widget, nullptr);
    // The QR picture is looked for four times 300 ms apart before the code is asked for.
    ASSERT_TRUE(vn::test::waitUntil([this] {
      advance(300);
      return model->castCode() == u"482913"_s;
    }));
    ASSERT_TRUE(model->isProjectionRoute());
  }
  // The model is freed last: the page keeps a plain pointer to it and must be gone before. The
  // fakes are uninstalled first but stay alive through the fixture's own pointers.
  void TearDown() override {
    ProjectionPageServices::install(nullptr);
    ProjectionServices::install(nullptr);
    RootDialogFixture::TearDown();
    model.reset();
  }
  // Goes through body() on every call, because a change of look replaces the body and a kept
  // pointer would go stale.
  ProjectionConnectWidget* sender() const { return widget->body()->connectWidget(); }
  QLineEdit* edit() const { return sender()->input()->lineEdit(); }
  PexaButton* castButton() const { return sender()->button(); }
  // Sends single key presses, so the input's limits on digits and length apply as they do for a
  // user; setText would go past them. The keys add to what is already there: "12345" and then "6"
  // give "123456".
  void type(const QString& text) {
    edit()->setFocus();
    QTest::keyClicks(edit(), text);
    router_test::settle();
  }
  // Null when no dialog is open or when the open one is not the reminder, so tests use it to see
  // that the reminder has closed.
  ProjectionSafetyReminderFooter* footer() const {
    return alert() != nullptr ? alert()->findChild<ProjectionSafetyReminderFooter*>() : nullptr;
  }
  // Null unless the open dialog holds the display grid, which makes it the condition to wait on
  // both for opening and for closing.
  ProjectionScreenWidget* picker() const {
    return alert() != nullptr ? alert()->findChild<ProjectionScreenWidget*>() : nullptr;
  }
  // Taps "Project" with a valid code and waits for the reminder.
  void openReminder() {
    // On a second call with the code still in the input, the extra digits are refused and the text
    // stays 654321.
    type(u"654321"_s);
    click(castButton());
    router_test::settle();
    passLock();
    ASSERT_NE(footer(), nullptr);
  }
  // Needs a freshly opened reminder: three seconds take its count from 3 to 0, and only then does
  // the button take the key.
  void acknowledge() {
    advance(3000);
    router_test::settle();
    ASSERT_EQ(footer()->countdown(), 0);
    QTest::keyClick(footer()->acknowledgeButton(), Qt::Key_Return);
    router_test::settle();
    passLock();
  }
  // Brings the page into a running cast without reminder or request. The index 7 given here is the
  // one that ending the cast must hand to stopPlugin.
  void startCasting() {
    model->setProjectionConnectInfo({{u"cppItemMap"_s, QVariantMap{{u"index"_s, 7}, {u"type"_s, 15}}}});
    model->setProjectionConnecting();
    router_test::settle();
  }

  // The page uses these same objects, so a field a test sets later, such as monitors or stall,
  // takes effect on the next call. Every test gets a new pair.
  std::shared_ptr<FakeCastServices> cast = std::make_shared<FakeCastServices>();
  std::shared_ptr<FakePageServices> services = std::make_shared<FakePageServices>();
  std::unique_ptr<ProjectionViewModel> model;
  // Turns null when the page is destroyed, so a test may delete the page itself.
  QPointer<ProjectionWidget> widget;
};

// The button follows the text digit by digit, and the tap checks the text once more on its own.
TEST_F(ProjectionPageTest, SixDigitsEnableProjectAndNothingElseGetsIn) {
  EXPECT_TRUE(castButton()->options().disabled);
  EXPECT_EQ(castButton()->options().text, u"Project"_s);
  type(u"12345"_s);
  EXPECT_TRUE(castButton()->options().disabled);
  type(u"6"_s);
  EXPECT_FALSE(castButton()->options().disabled);
  // A seventh digit and a letter are refused.
  type(u"7a"_s);
  EXPECT_EQ(widget->remoteCodeController()->text(), u"123456"_s);
  edit()->clear();
  type(u"12b3"_s);
  // The letter is dropped and the digits around it are kept, which leaves three digits and a
  // disabled button.
  EXPECT_EQ(widget->remoteCodeController()->text(), u"123"_s);
  EXPECT_TRUE(castButton()->options().disabled);
  // A valid flag over an invalid text toasts instead of casting.
  widget->castCodeValid()->setValue(true);
  // The text is still "123" here, so the forced flag enables the button and the check made on
  // tapping has to stop the cast.
  click(castButton());
  router_test::settle();
  EXPECT_EQ(toastText(), u"Please enter a valid cast code"_s);
  EXPECT_EQ(footer(), nullptr);
}

// Follows the shortest full path: code, reminder, acknowledgement, a single display and the cast
// request.
TEST_F(ProjectionPageTest, TheReminderCountsDownThenEnterConfirmsAndOneDisplayCastsToZero) {
  openReminder();
  PexaButton* ok = footer()->acknowledgeButton();
  EXPECT_EQ(alert()->width() - 2 * PexaAlertDialog::kShadowMargin, 400);
  EXPECT_TRUE(ok->options().disabled);
  EXPECT_EQ(ok->options().text, u"I understand (3s)"_s);
  // One of the three seconds passes, so the label must drop from 3s to 2s and the button must stay
  // disabled.
  advance(1000);
  router_test::settle();
  EXPECT_EQ(ok->options().text, u"I understand (2s)"_s);
  click(ok);
  router_test::settle();
  EXPECT_NE(footer(), nullptr) << "a tap during the countdown does nothing";
  // 1000 and 2000 ms add up to the full three seconds.
  advance(2000);
  router_test::settle();
  EXPECT_FALSE(ok->options().disabled);
  EXPECT_EQ(ok->options().text, u"I understand"_s);
  // The button takes the focus once it is enabled, so Enter confirms with no click. The focus may
  // arrive a moment later, hence the wait.
  EXPECT_TRUE(vn::test::waitUntil([ok] { return ok->hasFocus(); }));
  QTest::keyClick(ok, Qt::Key_Return);
  router_test::settle();
  passLock();
  ASSERT_TRUE(vn::test::waitUntil([this] { return !cast->triggers.isEmpty(); }));
  EXPECT_EQ(alert(), nullptr);
  // One entry exactly, so the code is sent once.
  EXPECT_EQ(cast->triggers, QStringList{u"654321/k7p3q9"_s});
  // The whole list is compared: one entry for the tap on Project, then one for the
  // acknowledgement, in that order and with no others.
  EXPECT_EQ(services->calls.filter(u"track"_s),
            (QStringList{u"track 导航_投屏 开始投屏"_s, u"track 导航_投屏 投屏安全提醒_已知悉"_s}));
  // One display: no badge window and no picker, display 0 before the request.
  EXPECT_FALSE(services->has(u"createIndexBadge"_s));
  EXPECT_TRUE(services->has(u"config projection_screen_index base 0"_s));
  // The fake records the request and reports no connection back, so the status stays at
  // connecting. The button already offers to end the cast at this point.
  EXPECT_EQ(model->status(), ProjectionStatus::connecting);
  EXPECT_EQ(sender()->button()->options().text, u"End projection"_s);
  EXPECT_EQ(sender()->statusLine()->text(), u"Connecting..."_s);
}

// Both ways out of the reminder, its cancel button and the dialog's close, have to end alike.
TEST_F(ProjectionPageTest, CancelOrCloseOfTheReminderToastsAndSendsNothing) {
  openReminder();
  click(footer()->cancelButton());
  router_test::settle();
  passLock();
  EXPECT_EQ(footer(), nullptr);
  EXPECT_TRUE(vn::test::waitUntil([] { return toastText() == u"Cast cancelled"_s; }));
  openReminder();
  pressClose();
  EXPECT_EQ(footer(), nullptr);
  EXPECT_EQ(toastText(), u"Cast cancelled"_s);
  EXPECT_TRUE(cast->triggers.isEmpty());
  // The displays are asked for after the acknowledgement, so a cancelled reminder never gets that
  // far.
  EXPECT_FALSE(services->has(u"getMonitorInfo"_s));
}

// The fake lists display 1 before display 0; the picker must sort them and start on the lowest
// index, not on the first one listed.
TEST_F(ProjectionPageTest, TwoDisplaysOpenThePickerOnTheLowestIndexAndCancelClosesTheBadges) {
  services->monitors = FakePageServices::displays({1, 0});
  openReminder();
  acknowledge();
  ASSERT_TRUE(vn::test::waitUntil([this] { return picker() != nullptr; }));
  // The badges go up together with the picker, so every way out of it has to close them again.
  EXPECT_TRUE(services->has(u"createIndexBadge"_s));
  ProjectionScreenWidget* grid = picker();
  ASSERT_EQ(grid->items().size(), 2);
  EXPECT_EQ(grid->items().at(0)->title(), u"Screen 0"_s);
  EXPECT_EQ(grid->items().at(1)->title(), u"Screen 1"_s);
  EXPECT_TRUE(grid->items().at(0)->selected());
  EXPECT_EQ(alert()->width() - 2 * PexaAlertDialog::kShadowMargin, 600);
  // Two rows high though one row holds the items.
  const double h = ((grid->width() - 44) / 3.0) / 1.13;
  // Three items share the width less 44, and each is 1.13 times as wide as high. For a grid 600
  // wide that is 556 / 3 / 1.13, about 164.01, so two rows and one gap of 12 come to 340.02,
  // rounded up to 341.
  EXPECT_EQ(grid->height(), int(std::ceil(2 * h + 12)));
  EXPECT_EQ(grid->scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  pressCancel();
  ASSERT_TRUE(vn::test::waitUntil([this] { return picker() == nullptr; }));
  EXPECT_TRUE(services->has(u"close projectionIndexWindow"_s));
  EXPECT_TRUE(cast->triggers.isEmpty());
  // Cancelling stores no display either, so an earlier choice stays as it was.
  EXPECT_TRUE(services->calls.filter(u"config"_s).isEmpty());
}

// The choice is stored, the badges close and the request goes out.
TEST_F(ProjectionPageTest, TheChosenDisplayIsKeptThenTheCastStarts) {
  services->monitors = FakePageServices::displays({1, 0, 2});
  openReminder();
  acknowledge();
  ASSERT_TRUE(vn::test::waitUntil([this] { return picker() != nullptr; }));
  // After sorting, position 2 holds display 2, which is the index expected in the stored setting
  // below.
  click(picker()->items().at(2));
  EXPECT_TRUE(picker()->items().at(2)->selected());
  // Choosing one display drops the earlier choice, so a single item is selected at a time.
  EXPECT_FALSE(picker()->items().at(0)->selected());
  pressSure();
  ASSERT_TRUE(vn::test::waitUntil([this] { return !cast->triggers.isEmpty(); }));
  EXPECT_EQ(picker(), nullptr);
  EXPECT_TRUE(services->has(u"config projection_screen_index base 2"_s));
  EXPECT_TRUE(services->has(u"track 导航_投屏 屏幕选中_继续投屏"_s));
  EXPECT_TRUE(services->has(u"close projectionIndexWindow"_s));
}

// The service casts the display it keeps: a choice it refuses casts nothing and the picker stays.
TEST_F(ProjectionPageTest, AChosenDisplayTheServiceRefusesCastsNothingAndThePickerStays) {
  services->monitors = FakePageServices::displays({1, 0, 2});
  // Makes the fake refuse the setting, as a service that can't store the display would.
  services->configAccepted = false;
  openReminder();
  acknowledge();
  ASSERT_TRUE(vn::test::waitUntil([this] { return picker() != nullptr; }));
  click(picker()->items().at(2));
  pressSure();
  EXPECT_TRUE(vn::test::waitUntil(
      [] { return toastText() == u"\"Select desktop to cast\" was not saved: the local service refused it"_s; }))
      << toastText().toStdString();
  // After a refusal the picker stays open, no request goes out and the badges stay up, so the user
  // can try again from the same place.
  EXPECT_NE(picker(), nullptr);
  EXPECT_TRUE(cast->triggers.isEmpty());
  EXPECT_FALSE(services->has(u"close projectionIndexWindow"_s));

  // Taken the second time: the cast starts.
  services->configAccepted = true;
  // The same picker is confirmed again with no new click on an item: the choice outlived the
  // refusal.
  pressSure();
  ASSERT_TRUE(vn::test::waitUntil([this] { return !cast->triggers.isEmpty(); }));
  EXPECT_EQ(picker(), nullptr);
}

// Covers two things in one page: the scrolling grid, then a display list that can't be read.
TEST_F(ProjectionPageTest, TenDisplaysShowThreeRowsAndScrollAndAFailingListCastsDisplayZero) {
  services->monitors = FakePageServices::displays({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  openReminder();
  acknowledge();
  ASSERT_TRUE(vn::test::waitUntil([this] { return picker() != nullptr; }));
  ProjectionScreenWidget* grid = picker();
  EXPECT_EQ(grid->items().size(), 10);
  const double h = ((grid->width() - 44) / 3.0) / 1.13;
  // Three rows have two gaps of 12, hence 24. For a grid 600 wide this is 3 * 164.01 + 24 =
  // 516.04, rounded up to 517.
  EXPECT_EQ(grid->height(), int(std::ceil(3 * h + 24)));
  EXPECT_EQ(grid->scrollArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  // Ten items need four rows and three show, so there must be a distance left to scroll.
  EXPECT_GT(grid->scrollArea()->verticalScrollBar()->maximum(), 0);
  pressClose();
  ASSERT_TRUE(vn::test::waitUntil([this] { return picker() == nullptr; }));

  services->monitorsFail = true;
  // The first picker has already recorded createIndexBadge; without clearing, the check below
  // would find that old call.
  services->calls.clear();
  // No typing is needed, because closing the picker leaves the code in the input and the button
  // enabled.
  click(castButton());
  router_test::settle();
  passLock();
  acknowledge();
  ASSERT_TRUE(vn::test::waitUntil([this] { return !cast->triggers.isEmpty(); }));
  EXPECT_FALSE(services->has(u"createIndexBadge"_s));
  // A failing list doesn't stop the cast: it is treated as a single display, with no picker and
  // display 0 stored, and the reason goes to the log.
  EXPECT_TRUE(services->has(u"config projection_screen_index base 0"_s));
  EXPECT_TRUE(log.contains(u"[projection_connect_widget] getMonitorInfo failed, use single screen: no shell helper"_s));
}

// The code is typed first, so that clearing it at the end of the cast can be seen.
TEST_F(ProjectionPageTest, WhileCastingTheInputIsLockedAndEndingStopsThePluginAndClearsIt) {
  type(u"654321"_s);
  startCasting();
  EXPECT_TRUE(sender()->input()->options().readOnly);
  EXPECT_EQ(castButton()->options().text, u"End projection"_s);
  // The input is locked while the button stays enabled, since the same button now ends the cast.
  EXPECT_FALSE(castButton()->options().disabled);
  EXPECT_EQ(sender()->statusLine()->text(), u"Casting from this device..."_s);
  ProjectionCodeWidget* receiver = widget->body()->codeWidget();
  EXPECT_TRUE(receiver->projectingCard()->isVisible());
  EXPECT_FALSE(receiver->refreshAction()->isVisible());
  EXPECT_TRUE(receiver->projectingCard()->findChildren<QLabel*>().size() >= 3);
  // Enter in the locked input does nothing.
  QTest::keyClick(edit(), Qt::Key_Return);
  router_test::settle();
  passLock();
  // Enter must open neither the reminder nor the question about ending the cast.
  EXPECT_EQ(alert(), nullptr);

  click(castButton());
  router_test::settle();
  passLock();
  ASSERT_NE(alert(), nullptr);
  // The tap is tracked as soon as the question opens, before it is answered.
  EXPECT_TRUE(services->has(u"track 导航_投屏 结束投屏"_s));
  pressSure();
  ASSERT_TRUE(vn::test::waitUntil([this] { return model->status() == ProjectionStatus::idle; }));
  EXPECT_EQ(alert(), nullptr);
  // 7 is the index from startCasting, so the plugin stopped is the one the cast was started with.
  EXPECT_TRUE(services->has(u"stopPlugin 7"_s));
  EXPECT_TRUE(services->has(u"close projectionBorderWindow"_s));
  EXPECT_TRUE(model->cppItemMap().isEmpty());
  // Ending clears the typed code, and the empty input disables the button again. A new cast
  // therefore needs a new code.
  EXPECT_EQ(widget->remoteCodeController()->text(), QString());
  EXPECT_TRUE(castButton()->options().disabled);
  EXPECT_FALSE(sender()->input()->options().readOnly);
  EXPECT_TRUE(receiver->codeCard()->isVisible());
}

// The refresh action is checked idle first, then during a load that the stalled fake never lets
// finish.
TEST_F(ProjectionPageTest, TheReceiverHalfShowsTheCodeAndTheRefreshActionFollowsHoverAndLoading) {
  ProjectionCodeWidget* receiver = widget->body()->codeWidget();
  EXPECT_EQ(receiver->castCodeLabel()->text(), u"482913"_s);
  // No QR file: the 56-px placeholder.
  EXPECT_TRUE(receiver->qrPlaceholder()->isVisible());
  EXPECT_EQ(receiver->qrPlaceholder()->options().size, 56);
  _RefreshAction* refresh = receiver->refreshAction();
  hover(refresh);
  router_test::settle();
  EXPECT_EQ(refresh->actionColor(), QColor::fromRgba(0xFF3773F5));
  unhover(refresh);
  router_test::settle();
  EXPECT_NE(refresh->actionColor(), QColor::fromRgba(0xFF3773F5));
  // Drops the calls recorded while the page opened, so the entry found below comes from this
  // click.
  services->calls.clear();
  click(refresh);
  router_test::settle();
  EXPECT_TRUE(services->has(u"track 导航_投屏 刷新投屏码"_s));
  // While the code loads the spinner stands in for the glyph and taps and hover are ignored.
  cast->stall = true;
  // The task is kept and not awaited: the stalled fetch doesn't end, so waiting for it would hang
  // the test.
  QCoro::Task<bool> loading = model->fetchProjectionCode();
  router_test::settle();
  ASSERT_TRUE(model->isLoading());
  EXPECT_TRUE(refresh->spinner()->isVisible());
  EXPECT_FALSE(refresh->icon()->isVisible());
  services->calls.clear();
  hover(refresh);
  click(refresh);
  router_test::settle();
  // The click isn't even tracked while loading, so an empty list shows that it was dropped at the
  // very start.
  EXPECT_TRUE(services->calls.isEmpty());
  EXPECT_NE(refresh->actionColor(), QColor::fromRgba(0xFF3773F5));
  unhover(refresh);
  // Copying still works during the load and uses the code already shown.
  click(receiver->copyAction());
  router_test::settle();
  EXPECT_TRUE(cast->clipboard.startsWith(u"My projection code: 482913"_s)) << cast->clipboard.toStdString();
  EXPECT_TRUE(vn::test::waitUntil([] { return toastText() == u"Copied"_s; }));
}

// The panel is chosen anew on each showing of the tab, so support that arrives while the page is
// open takes effect without rebuilding the page.
TEST_F(ProjectionPageTest, TheExtendedTabShowsThePanelTheLocalSupportAllowsEachTimeItShows) {
  // The phone panel's own QR code goes nowhere in this test.
  ExtendScreenModel::share().resetForTest();
  // The model is shared by the whole process, so its services are swapped one by one here and
  // reset at the end; otherwise they would carry over into later tests.
  ExtendScreenModel::share().services().writeQrImage = [](QString, QString) -> QCoro::Task<QString> { co_return QString(); };
  ExtendScreenModel::share().services().qrImageFolder = []() -> QCoro::Task<QString> { co_return QString(); };
  ExtendScreenModel::share().services().deviceName = []() -> QCoro::Task<QString> { co_return u"pc"_s; };
  ExtendScreenModel::share().services().registerOtpParams = [](const QString&, qint32, qint64, qint64) {};
  ProjectionModeTabBar* tabs = widget->body()->tabBar();
  EXPECT_EQ(widget->body()->extendScreenPanel(), nullptr) << "built when the tab first shows";
  click(tabs->extendScreenButton());
  router_test::settle();
  auto* unsupported = qobject_cast<ExtendScreenAppWidget*>(widget->body()->extendScreenPanel());
  ASSERT_NE(unsupported, nullptr);
  // The fake reports no local support at first, so the tab holds the panel with the message.
  EXPECT_EQ(unsupported->errorText(), u"Requires Win10+ or macOS13+"_s);
  // The service link came up and can serve: the next showing holds the phone panel.
  services->localExtendScreen = true;
  // Leaving the tab and coming back is what makes it ask again; the panel on display doesn't
  // change by itself.
  click(tabs->projectionButton());
  click(tabs->extendScreenButton());
  router_test::settle();
  EXPECT_NE(qobject_cast<ExtendScreenAppControlledWidget*>(widget->body()->extendScreenPanel()), nullptr);
  // The phone panel registers for scans in the shared model, which the reset below clears again.
  EXPECT_TRUE(ExtendScreenModel::share().hasStateCallback(ExtendScreenStateType::appScan));
  ExtendScreenModel::share().resetForTest();
}

// Tapping the tab that is already open must neither start nor track anything again, even when the
// start failed.
TEST_F(ProjectionPageTest, TheExtendedTabStartsItsQrCodeOnceAndLogsAFailure) {
  ProjectionModeTabBar* tabs = widget->body()->tabBar();
  EXPECT_EQ(tabs->projectionButton()->label(), u"Project"_s);
  EXPECT_EQ(tabs->extendScreenButton()->label(), u"Extended"_s);
  EXPECT_TRUE(tabs->extendScreenButton()->showNewBadge());
  EXPECT_FALSE(tabs->projectionButton()->showNewBadge());
  services->generateFails = true;
  // Both taps come before the page settles, so the second one lands while the first start may
  // still be under way.
  click(tabs->extendScreenButton());
  click(tabs->extendScreenButton());
  router_test::settle();
  // The failure goes to the log and doesn't hold back the switch: the tab and its content show all
  // the same.
  EXPECT_EQ(tabs->currentTab(), ProjectionPageTab::extendScreen);
  EXPECT_TRUE(widget->body()->extendScreenContent()->isVisible());
  EXPECT_EQ(services->calls.filter(u"generateExtendScreenQrCode"_s).size(), 1);
  EXPECT_EQ(services->calls.filter(u"切换副屏"_s).size(), 1);
  EXPECT_TRUE(log.contains(
      u"error:[projection_mode_tab_bar] failed to generate extend screen QR code: no local extended screen"_s));
  click(tabs->projectionButton());
  EXPECT_EQ(tabs->currentTab(), ProjectionPageTab::projection);
  EXPECT_TRUE(services->has(u"track 导航_投屏 切换投屏"_s));
}

// Sends messages through the real listener manager, so the page's own registration is tested along
// with its reaction.
TEST_F(ProjectionPageTest, TheMainWindowsCastingMessagesDriveThePage) {
  type(u"654321"_s);
  // Waits for the handler to finish, so the model can be read after each message.
  auto dispatch = [](const QString& name, QCborMap payload) {
    return vn::test::awaitTask(AppMainWindowsListenerManager::share().dispatchMessage(name, std::move(payload), QString()));
  };
  // The page goes from idle straight to projecting, with no request of its own. The nested CBOR
  // map must arrive in the model as a plain variant map.
  dispatch(u"projectionConnectInfo"_s, QCborMap{{u"cppItemMap"_s, QCborMap{{u"index"_s, 3}}}});
  router_test::settle();
  EXPECT_EQ(model->status(), ProjectionStatus::projecting);
  EXPECT_EQ(model->cppItemMap().value(u"index"_s).toInt(), 3);
  dispatch(u"projectionResetState"_s, QCborMap());
  router_test::settle();
  EXPECT_EQ(model->status(), ProjectionStatus::idle);
  // A reset from outside clears the code in the same way as ending the cast on the page.
  EXPECT_EQ(widget->remoteCodeController()->text(), QString());
  EXPECT_TRUE(castButton()->options().disabled);
  // Gone with the page.
  delete widget.data();
  // The page takes its handlers with it; one left behind would be called for a page that no longer
  // exists.
  EXPECT_FALSE(AppMainWindowsListenerManager::share().methodNames().contains(u"projectionResetState"_s));
}

// A change of look builds a new body, while the typed text and the chosen tab must survive it.
TEST_F(ProjectionPageTest, ALookSwitchBuildsThePageInTheNewLookAndKeepsWhatWasTyped) {
  type(u"6543"_s);
  click(widget->body()->tabBar()->extendScreenButton());
  const QPointer<ProjectionMainBody> light = widget->body();
  // Copied before the switch, because the old tab bar goes away with its body.
  const QString lightBox = light->tabBar()->tabBox()->styleSheet();
  setMode(PexaThemeMode::dark);
  // Holds whether the old body is still waiting for deletion or already gone: in the second case
  // light is null, and the new body differs from null as well.
  ASSERT_TRUE(vn::test::waitUntil([&] { return widget->body() != light.data(); }));
  EXPECT_NE(widget->body()->tabBar()->tabBox()->styleSheet(), lightBox);
  EXPECT_EQ(widget->body()->tabBar()->currentTab(), ProjectionPageTab::extendScreen);
  // The text belongs to the page's controller and not to the body, and the new input has to show
  // it again.
  EXPECT_EQ(widget->remoteCodeController()->text(), u"6543"_s);
  EXPECT_EQ(sender()->input()->text(), u"6543"_s);
  // The new body opens on the Extended tab without being tapped there, so the code must not be
  // started a second time.
  EXPECT_EQ(services->calls.filter(u"generateExtendScreenQrCode"_s).size(), 1) << "no second start";
}

// Works on the static helpers alone, so it needs no page and no router. The English scope fixes
// the wording of the made-up titles.
TEST(ProjectionDialogTest, PickerRowsAreSortedByIndexAndNamedWhenUntitled) {
  LocalizationScope english{vn::l10n::Locale(QStringLiteral("en"))};
  MonitorInfo two;
  two.index = 2;
  two.title = u"Studio"_s;
  MonitorInfo zero;
  zero.index = 0;
  MonitorInfo one;
  one.index = 1;
  one.title = QString();
  // Given as 2, 0, 1 and expected as 0, 1, 2. A title never set and one set to an empty string
  // both become "Screen" and the index, while "Studio" is kept.
  const QList<MonitorInfo> rows = ProjectionDialog::buildScreenPickerMonitors({two, zero, one});
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows.at(0).title, u"Screen 0"_s);
  EXPECT_EQ(rows.at(1).title, u"Screen 1"_s);
  EXPECT_EQ(rows.at(2).title, u"Studio"_s);
  // Spaces around the code are trimmed before it is checked; what remains must be exactly six
  // digits.
  EXPECT_TRUE(ProjectionConnectWidget::_isValidCastCode(u" 123456 "_s));
  EXPECT_FALSE(ProjectionConnectWidget::_isValidCastCode(u"12345"_s));
  EXPECT_FALSE(ProjectionConnectWidget::_isValidCastCode(u"1234567"_s));
  EXPECT_FALSE(ProjectionConnectWidget::_isValidCastCode(u"12345a"_s));
  // With three items to a row, the rows needed are held between two and three: 1 item needs one
  // row and shows 2, 7 need three and show 3, 10 need four and still show 3. No items show no
  // rows.
  const QList<std::pair<int, int>> rowsFor = {{0, 0}, {1, 2}, {3, 2}, {4, 2}, {6, 2}, {7, 3}, {9, 3}, {10, 3}, {30, 3}};
  for (const auto& [count, visible] : rowsFor) EXPECT_EQ(ProjectionScreenWidget::_visibleRowsFor(count), visible) << count;
  // An empty list gets no height at all, not the two-row minimum.
  EXPECT_EQ(ProjectionScreenWidget::gridHeight(0, 600), 0);
}

}  // namespace
