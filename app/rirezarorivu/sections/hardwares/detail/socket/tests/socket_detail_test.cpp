// The socket detail page through its real widgets on the root router: what each layout shows
// online and offline and for each model, the countdown entry (start, cancel, nothing for 0 h
// 0 min), a countdown running out on the manual clock, a manual switch deleting the countdown,
// and the light-off badge sliding the settings page in.

#include <QtTest/QTest>
#include <QtWidgets/QStackedWidget>

#include "chart_views_test_stub.h"
#include "electric_chart_widgets.h"
#include "pdu_voltage_log_widgets.h"
#include "bind_device_list_widget.h"
#include "count_down_widget.h"
#include "detail_bars.h"
#include "detail_frame_widgets.h"
#include "electric_cards.h"
#include "log_preview_section_card.h"
#include "electric_log_widget.h"
#include "electric_statistics_widget.h"
#include "hardware_alarm_log_page.h"
#include "hardware_detail_view_model.h"
#include "hardware_runtime_cache.h"
#include "firmware_upgrade_widget.h"
#include "hardware_setting_widget.h"
#include "kit/kit_text.h"
#include "pexa_router.h"
#include "root_dialog_fixture.h"
#include "socket_detail_base_info_widget.h"
#include "socket_detail_widget.h"
#include "shutdown_guide_widget.h"
#include "time_source.h"
#include "unbind_device_list_widget.h"
#include "vn_hardware_mgr.h"
#include "wait_until.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The fake device's side of a test. The add, del and get hooks in open() share it, so a get after
// an add answers with what was added, and a get after a del answers as if nothing had ever been
// set.
struct SocketScript {
  // Requests in the order they were made. A deletion has two forms: "plug_cntdown_del 0" comes
  // from the page's own hooks, and "plug_cntdown_del 0 <sn>" from the view model's service, so the
  // text of an entry also tells which of the two paths was taken.
  QStringList calls;
  // What the device holds: the last countdown added and not deleted.
  std::optional<PlugCntDown> device;
};

// The answer to an accepted request comes after a sleep, not at once, so the caller is suspended
// with its request in flight for a while, as it would be with a real device.
QCoro::Task<void> accepted() { co_await vn::toolkit::sleepFor(100); }

// A test makes a device with socket(), shows its page with open() and then works on real widgets.
// The view model `detail` is shared state: the page gets a raw pointer to it, and tests put outlet
// status and countdowns straight into it to play the device's part.
class SocketDetailTest : public RootDialogFixture {
 protected:
  // No browser engine in this program: the chart pages get no web view.
  const ScopedChartViewsStub charts;

  void SetUp() override {
    RootDialogFixture::SetUp();
    HardwareDetailViewModel::Services services;
    // QCoro tasks start at once and this body has no suspension point, so the entry is in
    // script.calls before the call returns.
    services.delPlugCntDown = [this](qint64 index, QString sn) -> QCoro::Task<> {
      script.calls << u"plug_cntdown_del %1 %2"_s.arg(index).arg(sn);
      co_return;
    };
    // Nothing is attached for status or sensor readings, so a status gets into the view model by
    // setOn() or a direct setter call in the test, not by a reading that could overwrite it
    // halfway.
    services.attachOutletStatus = [](const auto&) {};
    services.attachSensor = [](const auto&) {};
    detail = std::make_unique<HardwareDetailViewModel>(VNHardwareMgr::share(), services);
  }
  void TearDown() override {
    // The page holds a raw pointer to the view model, so it has to go before detail.reset(). A
    // test that has already deleted its page leaves the QPointer null, and deleting null does
    // nothing.
    delete page;
    detail.reset();
    RootDialogFixture::TearDown();
  }
  // A socket without a serial number: the page sends no request of its own.
  std::shared_ptr<WakeupDeviceItem> socket(const QString& model, bool online) {
    auto device = std::make_shared<WakeupDeviceItem>();
    // Each socket of a test gets its own id, so two of them can be told apart. GoogleTest builds a
    // fresh fixture for each test, so the first socket of a test has id 7101.
    device->deviceId = ++nextId;
    device->model = model;
    device->type = 5;
    device->outletCount = 1;
    device->name = u"书房插座 Study socket"_s;
    device->isEnable = online;
    // The online state is kept in two places, the item's isEnable and this cache entry. Both are
    // set here so that they agree; a test that needs an unknown state resets the cache entry
    // afterwards.
    HardwareRuntimeCache::of(device)->online = online;
    return device;
  }
  // Replaces the whole outlet status with one entry, which fits the single outlet that socket()
  // gives its devices. The entry's status is 1 for on and 0 for off.
  void setOn(bool on) {
    PlugStatus status;
    PlugSocketStatus outlet;
    outlet.status = on ? 1 : 0;
    status.response = {outlet};
    detail->setSelectedHardwareOutletStatus(status);
  }
  SocketDetailWidget* open(std::shared_ptr<WakeupDeviceItem> device, bool portrait, bool openedBySn = false) {
    // The selection is made before the page is built, so page and view model speak of the same
    // socket from the start. It also has to come before std::move(device) below, which leaves the
    // parameter null. A test that opens a second page deletes the first one itself, since `page`
    // is simply overwritten here.
    detail->setSelectedHardware(device);
    SocketDetailWidget::Options options;
    options.device = std::move(device);
    options.isPortrait = portrait;
    options.detail = detail.get();
    options.onBack = [] {};
    options.openedBySn = openedBySn;
    options.onFirstLoad = [this] { ++firstLoads; };
    // The add and del hooks are plain functions that return a task, not coroutines themselves.
    // They log and update the script before they return, and the delay in accepted() holds back
    // just the answer. Note the order: add receives action before count, while the log writes
    // count, action, index.
    options.cntDownOps = {.add =
                              [this](qint64 action, qint64 count, qint64 index, QString) {
                                script.calls << u"plug_cntdown_add %1 %2 %3"_s.arg(count).arg(action).arg(index);
                                PlugCntDown held;
                                held.count = count;
                                held.remain = count;
                                held.action = action;
                                script.device = held;
                                return accepted();
                              },
                          .del =
                              [this](qint64 index, QString) {
                                script.calls << u"plug_cntdown_del %1"_s.arg(index);
                                script.device.reset();
                                return accepted();
                              },
                          .get = [this](qint64, QString) -> QCoro::Task<PlugCntDown> {
                            PlugCntDown held;
                            // With no countdown held the answer is an otherwise default one with
                            // result 11. When there is one, the assignment below replaces the
                            // whole struct, result included.
                            held.result = 11;
                            if (script.device) held = *script.device;
                            co_return held;
                          }};
    page = new SocketDetailWidget(options, delegate->context());
    page->setGeometry(0, 0, portrait ? 420 : 296, 780);
    page->show();
    router_test::settle();
    return page;
  }
  // Confirms without moving the clock past the router's open lock.
  void pressSureNow() {
    // Needs an open alert, as alert() is dereferenced at once. The ASSERT below returns from this
    // helper alone; the calling test runs on after a failure.
    auto* footer = qobject_cast<PexaAlertDialogFooter*>(alert()->footer());
    ASSERT_NE(footer, nullptr);
    click(footer->sureButton());
    router_test::settle();
  }
  // Taps an entry of the operation list, where index 0 is binding and index 1 the countdown. It
  // needs the online portrait page, because operateList() is null for an offline one. Passing the
  // lock at the end lets the next press on a dialog opened by this tap count.
  void tapCell(int index) {
    click(page->operateList()->cell(index));
    router_test::settle();
    passLock();
  }

  SocketScript script;
  std::unique_ptr<HardwareDetailViewModel> detail;
  QPointer<SocketDetailWidget> page;
  qint64 nextId = 7100;
  // Counts over all pages a test opens, so after a second open() the value to wait for is 2.
  int firstLoads = 0;
};

TEST_F(SocketDetailTest, AnOfflineSocketShowsTheNoticeTheTipAndNothingToOperate) {
  // Offline, both layouts come down to the same content, so one set of checks serves for both. The
  // page is deleted at the end of each round; otherwise it would live on under the router's
  // context beneath the next one.
  for (const bool portrait : {true, false}) {
    SCOPED_TRACE(portrait);
    open(socket(u"H3Pro"_s, false), portrait);
    EXPECT_NE(page->findChild<HardwareOfflineNoticeWidget*>(), nullptr);
    ASSERT_NE(page->baseInfo(), nullptr);
    // The base info block itself stays when the device is offline. Its switch is left out and the
    // tip with the refresh button is there instead.
    EXPECT_EQ(page->baseInfo()->powerSwitch(), nullptr) << "no switch";
    ASSERT_NE(page->baseInfo()->offlineTip(), nullptr);
    EXPECT_EQ(page->baseInfo()->offlineTip()->tipText()->options().text, u"Device Offline"_s);
    EXPECT_NE(page->baseInfo()->offlineTip()->refreshButton(), nullptr);
    EXPECT_EQ(page->operateList(), nullptr) << "no operation list";
    EXPECT_EQ(page->tabBar(), nullptr) << "no tabs";
    EXPECT_EQ(page->navSubtitle(), nullptr);
    EXPECT_FALSE(page->loadingOverlay()->isVisible()) << "no serial number: nothing to wait for";
    delete page;
  }
}

TEST_F(SocketDetailTest, ADeviceOpenedBySerialNumberThatIsStillOfflineSaysSoOnce) {
  open(socket(u"H3Pro"_s, false), false, true);
  // The toast is read after the first load has been reported, because until then the page may
  // still be finding out whether the device is online.
  ASSERT_TRUE(vn::test::waitUntil([this] { return firstLoads == 1; }));
  EXPECT_EQ(toastText(), u"Hardware initializing, please refresh later"_s);
  delete page;
  // Opened by serial number again, but online. The toast of the first page may still be on screen,
  // so this half looks at the tabs rather than at the toast.
  open(socket(u"H3Pro"_s, true), false, true);
  ASSERT_TRUE(vn::test::waitUntil([this] { return firstLoads == 2; }));
  EXPECT_EQ(page->tabBar()->tabs().size(), 4) << "online: no toast reason, the tabs";
}

TEST_F(SocketDetailTest, TabsAndOperationItemsFollowTheModel) {
  // The fourth tab depends on the model: H3Pro gets the electricity log, H4 the electricity
  // statistics and Z1 none. The expected length of the operation list is taken from the same rows.
  const struct {
    QString model;
    QStringList tabs;
  } cases[] = {
      {u"H3Pro"_s, {u"Details"_s, u"Countdown"_s, u"Timer"_s, u"Electricity log"_s}},
      {u"H4"_s, {u"Details"_s, u"Countdown"_s, u"Timer"_s, u"Electricity"_s}},
      {u"Z1"_s, {u"Details"_s, u"Countdown"_s, u"Timer"_s}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model.toStdString());
    open(socket(c.model, true), false);
    ASSERT_NE(page->tabBar(), nullptr);
    EXPECT_EQ(page->tabBar()->tabs(), c.tabs);
    // Tab bar, stacked views and controller each keep their own count. If they disagreed, an index
    // from one of them could point at no view in another.
    EXPECT_EQ(page->tabViews()->count(), c.tabs.size());
    EXPECT_EQ(page->tabController()->length(), c.tabs.size());
    // The index is set on the controller and read from the views, which proves that the views
    // follow the controller without a click on the tab bar.
    page->tabController()->setIndex(1);
    EXPECT_EQ(page->tabViews()->currentIndex(), 1);
    QStringList labels;
    // The operation items match the tabs in number but not in content: where the tabs begin with
    // "Details", the items begin with "Bind device". Index 1 is the countdown in both.
    for (const DetailTabItem& item : page->operateItems()) labels << item.label;
    EXPECT_EQ(labels.size(), c.tabs.size());
    EXPECT_EQ(labels.value(0), u"Bind device"_s);
    delete page;

    // The same model in portrait: the entries become cells of the operation list and there is no
    // tab bar.
    open(socket(c.model, true), true);
    ASSERT_NE(page->operateList(), nullptr);
    EXPECT_EQ(page->operateList()->items().size(), c.tabs.size());
    EXPECT_EQ(page->tabBar(), nullptr);
    delete page;
  }
}

TEST_F(SocketDetailTest, TheCountdownEntryStartsCancelsAndIgnoresZero) {
  open(socket(u"H3Pro"_s, true), true);
  setOn(true);
  tapCell(1);
  ASSERT_NE(alert(), nullptr);
  pressSure();
  EXPECT_TRUE(script.calls.isEmpty()) << "0 h 0 min sends nothing";

  tapCell(1);
  auto* picker = alert()->findChild<CountDownWidget*>();
  ASSERT_NE(picker, nullptr);
  // The rows are clicked once the picker reports that it has initialized, so that the choice is
  // not made on columns still being set up.
  ASSERT_TRUE(vn::test::waitUntil([picker] { return !picker->isInitializing(); }));
  // In both columns the row number is the value: minute row 5 and hour row 1 make 1 × 3600 + 5 ×
  // 60 = 3900 seconds.
  QTest::mouseClick(picker->minuteColumn(), Qt::LeftButton, {}, picker->minuteColumn()->rowRect(5).center());
  QTest::mouseClick(picker->hourColumn(), Qt::LeftButton, {}, picker->hourColumn()->rowRect(1).center());
  // The clock must stand still here. The tip checked below reads "1h 5min" just as long as the
  // full 3900 seconds are left, and pressSure() could let some of that time pass.
  pressSureNow();
  ASSERT_EQ(script.calls, QStringList{u"plug_cntdown_add 3900 0 0"_s}) << "switch off at the end of an on socket";
  EXPECT_EQ(page->operateList()->items().value(1).label, u"Cancel Countdown"_s);
  ASSERT_NE(page->baseInfo()->countdownTip(), nullptr);
  EXPECT_TRUE(page->baseInfo()->countdownTip()->isVisible());
  EXPECT_EQ(page->baseInfo()->countdownTip()->tipText()->options().text, u"Turn off in 1h 5min"_s);
  // One second later 3899 seconds are left, that is 1 h 4 min 59 s. The text drops the seconds and
  // does not round up, so it already reads 4 minutes.
  advance(1000);
  EXPECT_EQ(page->baseInfo()->countdownTip()->tipText()->options().text, u"Turn off in 1h 4min"_s);

  // While a countdown runs the same cell cancels it. The entry logged has no serial number, so the
  // deletion went through the page's own del hook.
  tapCell(1);
  EXPECT_EQ(script.calls.value(1), u"plug_cntdown_del 0"_s) << "at once, no dialog";
  EXPECT_EQ(alert(), nullptr);
  EXPECT_EQ(page->operateList()->items().value(1).label, u"Countdown"_s);
  EXPECT_FALSE(page->baseInfo()->countdownTip()->isVisible());

  // Off (or never read): the countdown switches on.
  setOn(false);
  // The hour column is left alone this time, so the request is for 5 × 60 = 300 seconds. Its
  // action is 1, as the socket is off.
  tapCell(1);
  picker = alert()->findChild<CountDownWidget*>();
  ASSERT_TRUE(vn::test::waitUntil([picker] { return !picker->isInitializing(); }));
  QTest::mouseClick(picker->minuteColumn(), Qt::LeftButton, {}, picker->minuteColumn()->rowRect(5).center());
  pressSure();
  // value(2) gives an empty string when the third call is missing, so a lost request shows up as a
  // failed comparison and not as an access out of range.
  EXPECT_EQ(script.calls.value(2), u"plug_cntdown_add 300 1 0"_s);
}

TEST_F(SocketDetailTest, ACountdownRunningOutShowsTheSocketOnAtOnce) {
  open(socket(u"H3Pro"_s, true), false);
  setOn(false);
  // The countdown is put into the view model directly, so its end has to be worked out there from
  // `remain` and the clock. With 2 of 60 seconds left the ring is nearly at its end but still
  // shown.
  PlugCntDown countdown;
  countdown.count = 60;
  countdown.remain = 2;
  countdown.action = 1;
  detail->setSelectedHardwareCntDown(countdown);
  // The pointer is read again after the countdown has ended, so the test also relies on the switch
  // being updated in place. A rebuilt base info block would leave it dangling.
  WakeupSwitchWidget* power = page->baseInfo()->powerSwitch();
  ASSERT_NE(power, nullptr);
  EXPECT_FALSE(power->options().isOn);
  EXPECT_GT(power->options().countdownProgress.value_or(0), 0) << "the ring";
  EXPECT_TRUE(page->baseInfo()->countdownTip()->isVisible());
  // Exactly the two seconds that were left. The action of the countdown, 1, is then written into
  // the held status, and the switch, the tip and the operation label follow from that.
  advance(2000);
  EXPECT_TRUE(SocketDetailBaseInfoWidget::isSocketOn(detail.get())) << "on without asking the device";
  EXPECT_FALSE(detail->cntDown.has_value());
  EXPECT_TRUE(power->options().isOn);
  EXPECT_FALSE(page->baseInfo()->countdownTip()->isVisible());
  EXPECT_EQ(page->operateItems().value(1).label, u"Countdown"_s);

  // With no status held the countdown goes and nothing is switched.
  detail->setSelectedHardwareOutletStatus(std::nullopt);
  // The status was cleared just above, so there is no outlet entry to write the action into. The
  // countdown still has to go, but no status may be made up that was not read from a device.
  countdown.action = 0;
  detail->setSelectedHardwareCntDown(countdown);
  advance(2000);
  EXPECT_FALSE(detail->cntDown.has_value());
  EXPECT_FALSE(detail->selectedHardwareOutletStatus().has_value());
}

TEST_F(SocketDetailTest, AManualSwitchDeletesTheRunningCountdownThenReReads) {
  auto device = socket(u"H3Pro"_s, true);
  // The view model's delete service is called with a serial number, so this device needs one. The
  // test builds the base info block alone, without the page, and so the page's own requests stay
  // out of the log.
  device->sn = u"H3PRO0007101"_s;
  detail->setSelectedHardware(device);
  setOn(true);
  PlugCntDown countdown;
  countdown.count = 600;
  countdown.remain = 500;
  countdown.action = 0;
  detail->setSelectedHardwareCntDown(countdown);
  int reads = 0;
  SocketDetailBaseInfoWidget::Options options;
  options.device = device;
  options.online = true;
  options.afterSwitch = [&] { ++reads; };
  options.detail = detail.get();
  options.switchServices = WakeupSwitchWidget::Services{
      .setPlugStatus = [](QString, qint64, qint64) { return accepted(); }, .openBoundHost = {}};
  auto* info = new SocketDetailBaseInfoWidget(options, delegate->context());
  info->setGeometry(0, 0, 296, 500);
  info->show();
  // The click aims at the centre of buttonRect(), the button's own area within the widget. It
  // raises a confirmation first; the switch is sent after the sure button has been pressed.
  click(info->powerSwitch(), info->powerSwitch()->buttonRect().center());
  router_test::settle();
  passLock();
  pressSure();
  // Long enough for the switch to be answered, but far too short for the countdown, which still
  // has about 498 of its 500 seconds. If it is gone below, it was deleted and did not run out.
  advance(2000);
  ASSERT_TRUE(vn::test::waitUntil([&] { return reads == 1; }));
  // The serial number in the entry shows that the view model's service made the deletion.
  // Comparing the whole list also proves that it was asked for once.
  EXPECT_EQ(script.calls, QStringList{u"plug_cntdown_del 0 H3PRO0007101"_s});
  EXPECT_FALSE(detail->cntDown.has_value());
  EXPECT_FALSE(info->countdownTip()->isVisible());
  delete info;
}

// A user's click lands where the widgets lie, not on a widget picked by the test: nothing of the
// page may lie over its power button.
TEST_F(SocketDetailTest, ThePowerButtonIsWhatAClickOnItReaches) {
  for (const bool portrait : {false, true}) {
    auto device = socket(u"H3Pro"_s, true);
    setOn(true);
    open(device, portrait);
    WakeupSwitchWidget* power = page->findChild<WakeupSwitchWidget*>();
    ASSERT_NE(power, nullptr);
    ASSERT_TRUE(power->isVisibleTo(page));
    // childAt() works in the page's coordinates, so the button's centre is mapped there first.
    const QPoint centre = power->mapTo(page, power->buttonRect().center());
    // childAt() returns the topmost visible widget at the point and skips those transparent to the
    // mouse, much as a real click would. An overlay that is shown but drawn empty would be
    // returned here in place of the switch.
    QWidget* hit = page->childAt(centre);
    EXPECT_EQ(hit, power) << (portrait ? "portrait: " : "landscape: ")
                          << (hit ? hit->metaObject()->className() + (" " + hit->objectName().toStdString())
                                  : std::string("nothing"));
    delete page;
  }
}

TEST_F(SocketDetailTest, TheLightOffBadgeSlidesTheSettingsPageIn) {
  auto device = socket(u"H3Pro"_s, true);
  // The light state is put into the runtime cache before the page opens, so the badge has to be
  // there from the first build.
  HardwareRuntimeCache::of(device)->led = 0;
  open(device, false);
  auto* badge = qobject_cast<LedSwitchCloseNotcieWidget*>(page->ledNotice());
  ASSERT_NE(badge, nullptr);
  EXPECT_TRUE(badge->isFloating());
  click(badge->body());
  // Moves the clock past the slide, after which the sub-page is the current stacked one.
  advance(400);
  router_test::settle();
  ASSERT_EQ(page->shownStackPage(), SocketStackPageType::setting);
  ASSERT_NE(page->stackPage()->currentStacked(), nullptr);
  auto* settings = qobject_cast<HardwareSettingWidget*>(page->stackPage()->currentStacked());
  ASSERT_NE(settings, nullptr) << page->stackPage()->currentStacked()->objectName().toStdString();
  EXPECT_EQ(settings->device(), device);

  auto plain = socket(u"H3Pro"_s, true);
  HardwareRuntimeCache::of(plain)->led = 1;
  // Both rounds use the same member, so the first page goes before the page with the light on is
  // opened.
  delete page;
  open(plain, false);
  EXPECT_EQ(page->ledNotice(), nullptr) << "the light is on";
}

// The settings stay open for the socket chosen next: the user sees that socket's settings, not the
// first one's under the new selection.
TEST_F(SocketDetailTest, AnotherDeviceWhileTheSettingsAreOpenShowsItsSettingsAndRaisesNoOverlay) {
  const auto first = socket(u"H3Pro"_s, true);
  open(first, false);
  // No light state is set for this socket, so there is no badge to count on; the page's own
  // handler opens the settings instead.
  page->_openHardwareSetting();
  advance(400);
  router_test::settle();
  ASSERT_EQ(page->shownStackPage(), SocketStackPageType::setting);
  auto* before = qobject_cast<HardwareSettingWidget*>(page->stackPage()->currentStacked());
  ASSERT_NE(before, nullptr);
  ASSERT_EQ(before->device(), first);
  auto other = socket(u"H4"_s, true);
  HardwareRuntimeCache::of(other)->online.reset();  // unknown: a fresh entry would wait for it
  // The view model learns of the new selection before the page does, the same order as in open().
  detail->setSelectedHardware(other);
  page->setDevice(other);
  EXPECT_EQ(page->shownStackPage(), SocketStackPageType::setting) << "kept";
  // Fetched anew and not taken from `before`: the sub-page is rebuilt for the new device, so the
  // old pointer may no longer be valid.
  auto* settings = qobject_cast<HardwareSettingWidget*>(page->stackPage()->currentStacked());
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->device(), other) << "the first socket's settings under the new selection";
  EXPECT_TRUE(settings->isVisibleTo(page)) << "the sub-page went instead of being rebuilt";
  // The clock has not moved since setDevice(). A sub-page that had begun to slide in again would
  // still be off to the side, so a left edge of 0 means it was swapped in place.
  EXPECT_EQ(page->stackPage()->stackedGeometry().left(), 0) << "it slid in again";
  EXPECT_FALSE(page->loadingOverlay()->isVisible());
  EXPECT_EQ(page->device(), other);
  // Under the settings the page itself has changed too. Once they have slid out, shownStackPage()
  // is empty and the tabs below are those of the H4.
  page->hideStackPage();
  advance(400);
  router_test::settle();
  EXPECT_FALSE(page->shownStackPage().has_value());
  ASSERT_NE(page->tabBar(), nullptr);
  EXPECT_EQ(page->tabBar()->tabs().value(3), u"Electricity"_s) << "the new model's tabs";
}

// Another socket chosen in the side panel is handed to the shown page: the sub-pages opened after
// that are the new socket's, not the first one's.
TEST_F(SocketDetailTest, SubPagesOpenedAfterADeviceChangeAreTheNewDevices) {
  // The first socket is offline and the second online, so the handover also takes the page from
  // its offline form to the full one.
  auto first = socket(u"H3Pro"_s, false);
  first->name = u"门店插座 Store socket"_s;
  open(first, false);
  auto other = socket(u"H4"_s, true);
  detail->setSelectedHardware(other);
  page->setDevice(other);
  // The device the shown sub-page was built for.
  const auto shownDevice = [this]() -> std::shared_ptr<WakeupDeviceItem> {
    // qobject_cast passes null through, so an empty stack or another kind of page gives a null
    // device and the comparison fails without a crash.
    QWidget* stacked = page->stackPage()->currentStacked();
    if (auto* settings = qobject_cast<HardwareSettingWidget*>(stacked)) return settings->device();
    if (auto* firmware = qobject_cast<FirmwareUpgradeWidget*>(stacked)) return firmware->device();
    return nullptr;
  };
  for (const SocketStackPageType type : {SocketStackPageType::setting, SocketStackPageType::firmwareUpgrade}) {
    page->showStackPage(type);
    advance(400);
    router_test::settle();
    ASSERT_EQ(page->shownStackPage(), type);
    EXPECT_EQ(shownDevice(), other) << "the first device's page";
    page->hideStackPage();
    advance(400);
    router_test::settle();
  }
}

// The electricity tab holds the statistics page; its headers open their full pages stacked over
// the socket page.
TEST_F(SocketDetailTest, TheElectricityTabsHeadersOpenTheirPagesOverTheSocketPage) {
  open(socket(u"H4"_s, true), false);
  // Index 3 is the "Electricity" tab that the H4 has; for a model with three tabs this index would
  // not exist.
  page->tabController()->setIndex(3);
  advance(400);
  auto* statistics = page->findChild<ElectricStatisticsWidget*>();
  ASSERT_NE(statistics, nullptr);
  ASSERT_TRUE(statistics->isVisible());
  EXPECT_FALSE(statistics->alarmCard()) << "a device without a function list watches no threshold";
  struct Case {
    // Null where there is no header to click on a socket's statistics page, such as the missing
    // alarm card. The page's handler is then called directly with the kind.
    QWidget* header;
    ElectricStatisticsSubPage kind;
    SocketStackPageType shown;
  };
  // The header pointers are taken once and used over several rounds, so the statistics page has to
  // survive each sub-page opened and closed over it.
  const Case cases[] = {
      {statistics->detailCard()->header(), ElectricStatisticsSubPage::electricDetail,
       SocketStackPageType::electricStatisticsChart},
      {statistics->switchLogCard()->header(), ElectricStatisticsSubPage::electricLog, SocketStackPageType::electricLog},
      {nullptr, ElectricStatisticsSubPage::alarmLog, SocketStackPageType::hardwareAlarmLog},
      {nullptr, ElectricStatisticsSubPage::pduVoltageLog, SocketStackPageType::pduVoltageLog}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    if (c.header) {
      click(c.header);
    } else {
      page->_openElectricStatisticsSubpageOnParent(c.kind, 0);
    }
    advance(400);
    router_test::settle();
    EXPECT_EQ(page->shownStackPage(), c.shown);
    if (c.shown == SocketStackPageType::electricLog) {
      auto* log = page->findChild<ElectricLogWidget*>();
      ASSERT_NE(log, nullptr);
      EXPECT_TRUE(log->isVisible()) << "the switch log itself, not a placeholder";
    }
    if (c.shown == SocketStackPageType::electricStatisticsChart) {
      auto* chart = page->findChild<ElectricStatisticsChartWidget*>();
      ASSERT_NE(chart, nullptr);
      EXPECT_TRUE(chart->isVisible());
      EXPECT_EQ(chart->chart()->index(), std::nullopt) << "a socket's chart names no outlet";
    }
    if (c.shown == SocketStackPageType::pduVoltageLog) {
      auto* voltage = page->findChild<PduVoltageLogWidget*>();
      ASSERT_NE(voltage, nullptr);
      EXPECT_TRUE(voltage->isVisible());
    }
    if (c.shown == SocketStackPageType::hardwareAlarmLog) {
      auto* alarms = page->findChild<HardwareAlarmLogPage*>();
      ASSERT_NE(alarms, nullptr);
      EXPECT_TRUE(alarms->isVisible());
    }
    // Each sub-page is closed before the next is opened, so every round starts from the bare
    // socket page.
    page->hideStackPage();
    advance(400);
    router_test::settle();
  }
}

// The full page: the bind page is a route that pops with true once a host is bound; the bound-host
// page follows as a route and pushes the guide, and backing out of the guide leaves both.
TEST_F(SocketDetailTest, InThePortraitLayoutABindPushesTheBoundHostPageAndItsGuide) {
  open(socket(u"H4-BLE-V2"_s, true), true);
  page->_onTapBind();
  router_test::settle();
  passLock();
  ASSERT_EQ(router_test::names(delegate->getPages()).last(), u"/hardwareBindHostList"_s);
  // Searched from the router's context and not from the page: in portrait the bind page is a route
  // of its own, not a child of the socket page.
  auto* bind = delegate->context()->findChild<BindDeviceListWidget*>();
  ASSERT_NE(bind, nullptr);
  // The popped value true is what carries the flow on to the bound-host page. Popping without a
  // value, as in the last part of this test, ends it.
  PexaRouter::pop(bind, false, QVariant(true));
  router_test::settle();
  passLock();
  // Settling and passing the lock is done twice because two routes open one after the other, first
  // the bound-host page and then the guide on top of it.
  router_test::settle();
  passLock();
  EXPECT_EQ(router_test::names(delegate->getPages()),
            (QStringList{u"/root"_s, u"/hardwareUnBindDevice"_s, u"shutdownGuide"_s}));
  auto* unbind = delegate->context()->findChild<UnBindDeviceListWidget*>();
  ASSERT_NE(unbind, nullptr);
  EXPECT_TRUE(unbind->guideOpened());
  ASSERT_NE(unbind->guide(), nullptr);
  click(unbind->guide()->backButton());
  // The guide's own closing time and a margin of 20, after which it and the bound-host page
  // beneath are both off the stack.
  advance(ShutdownGuideWidget::kCloseMs + 20);
  router_test::settle();
  passLock();
  EXPECT_EQ(router_test::names(delegate->getPages()), (QStringList{u"/root"_s}));

  // Backing out of the bind page opens nothing.
  page->_onTapBind();
  router_test::settle();
  passLock();
  bind = delegate->context()->findChild<BindDeviceListWidget*>();
  ASSERT_NE(bind, nullptr);
  PexaRouter::pop(bind);
  router_test::settle();
  passLock();
  EXPECT_EQ(router_test::names(delegate->getPages()), (QStringList{u"/root"_s}));
}

}  // namespace
