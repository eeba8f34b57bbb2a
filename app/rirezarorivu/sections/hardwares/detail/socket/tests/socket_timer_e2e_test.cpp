// The socket page's timer tab and editor on the real device operations against the device
// simulator of the stand-in back end, at UTC+8: the device's own timer, adding, changing (in place,
// or the new timer first, with the user's timer kept whichever step fails), switching off and
// deleting, and answers of the wrong shape.

#include <QtCore/QJsonArray>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <tuple>

#include "detail_bars.h"
#include "hardware_detail_view_model.h"
#include "hardware_ops.h"
#include "host_standin_fixture.h"
#include "kit/kit_text.h"
#include "l10n_locale.h"
#include "localization_scope.h"
#include "pexa_theme.h"
#include "plug_outlet_countdown_panel.h"
#include "button/pexa_button.h"
#include "platform_brightness.h"
#include "pop_menu/pexa_second_tap_menus.h"
#include "socket_detail_widget.h"
#include "switch/pexa_switch.h"
#include "text/pexa_link.h"
#include "theme_utils.h"
#include "time_add_widget.h"
#include "time_list_widget.h"
#include "timing_list.h"
#include "toast/base_toast.h"
#include "toast/toast_widget.h"
#include "vn_hardware_mgr.h"
#include "wait_until.h"
#include "wakeup_device_item.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::waitUntil;

namespace {

// The simulator's device, the item under test and the scripted answers all use this one serial
// number. Requests are matched by it, so a different value in one place would leave them
// unanswered or unrefused.
constexpr auto kSn = "H3PRO0007101";

class SocketTimerE2eTest : public host_test::HostStandinTest {
 protected:
  void SetUp() override {
    HostStandinTest::SetUp();
    // Offset in minutes: 480 is UTC+8. Fixing it makes the expected wire values independent of the
    // machine's own zone.
    PlugTimingTimeUtils::setRawOffsetSourceForTesting([] { return 480; });
    VNHttpConfig::setBaseUrl(HostType::vnApi, standin().authority(u"api"_s));
    new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true,
                  &brightness);
    root.resize(296, 800);
    HardwareDetailViewModel::Services services = HardwareDetailViewModel::defaultServices();
    services.attachOutletStatus = [](const auto&) {};
    services.attachSensor = [](const auto&) {};
    detail = std::make_unique<HardwareDetailViewModel>(VNHardwareMgr::share(), services);
    standin().command({{u"cmd"_s, u"hardware.devices"_s}, {u"userid"_s, host_test::kUserId},
                       {u"devices"_s, QJsonArray{QJsonObject{{u"device_id"_s, 7101}, {u"sn"_s, QString::fromLatin1(kSn)},
                                                             {u"model"_s, u"H3Pro"_s}, {u"type"_s, 5},
                                                             {u"isenable"_s, true}, {u"name"_s, u"Study socket"_s}}}}});
    device = std::make_shared<WakeupDeviceItem>();
    device->deviceId = 7101;
    device->sn = QString::fromLatin1(kSn);
    device->model = u"H3Pro"_s;
    device->type = 5;
    device->outletCount = 1;
    device->name = u"Study socket"_s;
    device->isEnable = true;
    detail->setSelectedHardware(device);
    SocketDetailWidget::Options options;
    options.device = device;
    options.detail = detail.get();
    options.onBack = [] {};
    options.onFirstLoad = [this] { ++firstLoads; };
    page = new SocketDetailWidget(options, &root);
    page->setGeometry(0, 0, 296, 800);
    root.show();
    // On a timeout the message lists the requests made so far, which shows how far the first load
    // got. A fatal failure in SetUp() keeps GoogleTest from running the test body.
    ASSERT_TRUE(waitUntil([this] { return firstLoads == 1; })) << calls().join(u'\n').toStdString();
    ASSERT_NE(page->tabController(), nullptr) << "the tabs of an online socket";
    EXPECT_EQ(page->timingTab(), nullptr) << "built when first shown";
    // Choosing index 2 is what builds the timer tab, and its list is then read from the device.
    // Tests start after that first reading, so it cannot replace the list under them.
    page->tabController()->setIndex(2);
    ASSERT_NE(page->timingTab(), nullptr);
    ASSERT_TRUE(waitUntil([this] { return page->timingTab() && page->timingTab()->loaded(); }));
  }
  void TearDown() override {
    // The page goes before the view model it points to. The toast and the offset source are
    // process-wide, so both are cleared here or they would carry over into the next test.
    delete page;
    detail.reset();
    BaseToast::dismiss();
    PlugTimingTimeUtils::setRawOffsetSourceForTesting({});
    HostStandinTest::TearDown();
  }
  TimeListWidget* tab() const { return page->timingTab(); }
  // The decoded queries of one device operation, in order.
  QList<QUrlQuery> plugCalls(const QString& api) const {
    // All operations share the path /plug and differ in the `_api` query item, so the calls are
    // filtered by that. Refused calls are listed as well, since they were sent.
    QList<QUrlQuery> found;
    for (const QJsonObject& call : callsTo(u"/plug"_s)) {
      const QUrlQuery query(call.value(u"query"_s).toString());
      if (query.queryItemValue(u"_api"_s) == api) found << query;
    }
    return found;
  }
  // The value is JSON, whose quotes and braces are percent-encoded in the query. The default
  // decoding can leave some of that in place, so full decoding is asked for. plug_timer_set puts a
  // plain number in the same item and is read without this helper.
  static QString timerOf(const QUrlQuery& query) { return query.queryItemValue(u"timer"_s, QUrl::FullyDecoded); }
  // Reads the device through the same operation the page uses. Times and repeats come back in UTC.
  // The reading is itself a plug_timer_get request, so it would use up a scripted answer waiting
  // for that call.
  QList<PlugTimer> deviceTimers() {
    return awaitTask(ExtensionDetailPlugOpsOnWakeupDeviceItem::getPlugTimers(device, 0, device->sn));
  }
  // Without a model the editor adds a timer, with one it changes that timer. Any earlier editor
  // has to be gone first, or findChild() could return the old one. The result is null when no
  // editor appears in time.
  TimeAddWidget* openEditor(std::optional<TimingModel> edit) {
    page->_openTimingFullscreenOnParent(std::move(edit));
    TimeAddWidget* editor = nullptr;
    waitUntil([&] { return (editor = page->findChild<TimeAddWidget*>()) != nullptr; });
    return editor;
  }
  // Empty when no toast is up, so a check for a non-empty text also proves that a toast is
  // showing.
  static QString toastText() {
    ToastWidget* card = BaseToast::toastWidget();
    return card && card->text() ? card->text()->options().text : QString();
  }

  // Declared before the widgets, so the English texts are in force when they are built and until
  // they are destroyed.
  LocalizationScope english{vn::l10n::Locale(u"en"_s)};
  // The bus address leads nowhere, which keeps the desktop's own light or dark setting out of the
  // test. The theme under `root` holds a pointer to this object; being declared first, it is
  // destroyed after `root`.
  vn::platform::PlatformBrightness brightness{u"unix:path=/nonexistent"_s};
  QWidget root;
  std::unique_ptr<HardwareDetailViewModel> detail;
  std::shared_ptr<WakeupDeviceItem> device;
  QPointer<SocketDetailWidget> page;
  int firstLoads = 0;
};

TEST_F(SocketTimerE2eTest, TheTabShowsTheDevicesTimerInLocalTimeAndAddsOneUntouched) {
  // The simulated device comes with one timer, held as 1320 minutes (22:00 UTC) with repeat 2,
  // Monday. At UTC+8 that is 1320 + 480 = 1800 minutes, one day and 360 minutes, so the card shows
  // Tuesday 06:00.
  ASSERT_EQ(tab()->timings().size(), 1);
  const QList<TimingItemContent*> cards = tab()->list()->contents();
  ASSERT_EQ(cards.size(), 1);
  EXPECT_EQ(cards.first()->timeText()->options().text, u"06:00"_s);
  EXPECT_EQ(cards.first()->repeatText()->options().text, u"every Tuesday，Power on"_s);
  ASSERT_NE(cards.first()->toggle(), nullptr);
  EXPECT_TRUE(cards.first()->toggle()->options().enabled);
  ASSERT_NE(tab()->list()->addButton(), nullptr);
  auto* addText = tab()->list()->addButton()->findChild<vn::kit::KitText*>(u"timingAddButtonText"_s);
  ASSERT_NE(addText, nullptr);
  EXPECT_EQ(addText->options().text, u"Add Timer"_s);

  // The add button opens the page's own full editor; saving untouched adds 12:00 local once.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  // sendEvent() delivers both events before it returns, so the editor can be looked for right
  // away.
  QApplication::sendEvent(tab()->list()->addButton(), &press);
  QApplication::sendEvent(tab()->list()->addButton(), &release);
  EXPECT_EQ(page->shownStackPage(), SocketStackPageType::timingAdd);
  TimeAddWidget* editor = page->findChild<TimeAddWidget*>();
  ASSERT_NE(editor, nullptr);
  // Awaiting the save itself, in place of clicking its link, means that the request has been
  // answered when the next lines read the log.
  awaitTask(editor->_saveTiming());
  const QList<QUrlQuery> added = plugCalls(u"plug_timer_add"_s);
  ASSERT_EQ(added.size(), 1);
  // Noon is 720 minutes, less 480 gives 240 in UTC on the same day. Repeat 0 is a timer that runs
  // once.
  EXPECT_EQ(timerOf(added.first()), uR"({"time":240,"action":1,"repeat":0,"enabled":1})"_s);
  ASSERT_TRUE(waitUntil([this] { return tab()->timings().size() == 2 && !page->shownStackPage(); }))
      << "the editor closes and the tab reloads";
  EXPECT_EQ(tab()->timings().at(1).timeString(), u"12:00"_s);

  // Local Tuesday 06:30 goes up as UTC Monday 22:30.
  editor = openEditor(std::nullopt);
  ASSERT_NE(editor, nullptr);
  // 06:30 is 390 minutes; 390 − 480 = −90 wraps to 1350 on the day before. The weekday has to move
  // back with it, so the chosen Tuesday goes up as Monday, 2. Shifting the time alone would fire
  // it a day late.
  editor->_changeTime(6, 30);
  editor->_changeRepeat({WeekType::Tuesday});
  awaitTask(editor->_saveTiming());
  EXPECT_EQ(timerOf(plugCalls(u"plug_timer_add"_s).value(1)), uR"({"time":1350,"action":1,"repeat":2,"enabled":1})"_s);

  // Up to six: the seventh is refused and the editor stays with "Save" again.
  for (int i = 0; i < 3; ++i) {
    awaitTask(ExtensionDetailPlugOpsOnWakeupDeviceItem::addPlugTimer(
        0, device->sn, QCborMap{{u"time"_s, 10 * i}, {u"action"_s, 0}, {u"repeat"_s, 0}, {u"enabled"_s, 1}}));
  }
  // The editor of the last save may still be closing. Without this wait openEditor() could find
  // that one and not a new one.
  ASSERT_TRUE(waitUntil([this] { return !page->shownStackPage(); }));
  editor = openEditor(std::nullopt);
  ASSERT_NE(editor, nullptr);
  editor->_changeTime(9, 9);
  awaitTask(editor->_saveTiming());
  // The refusal must leave the user's entry open for another try: the toast gives the reason, the
  // editor stays and its link is back from the saving state.
  EXPECT_EQ(toastText(), u"Schedule limit reached. Please delete some and try again."_s);
  EXPECT_EQ(page->shownStackPage(), SocketStackPageType::timingAdd) << "the editor stays open";
  EXPECT_FALSE(editor->saving());
  EXPECT_EQ(editor->saveLink()->options().title, u"Save"_s);
}

// A change never leaves the outlet without the user's timer. One the device knows by its id is
// changed in place, in one step, so a refusal leaves it as it was; one known only by its time and
// repeat gets the new timer first and loses the old one after, and a failed step puts back what
// the user had.
TEST_F(SocketTimerE2eTest, AChangeIsMadeInPlaceOrAddsFirstAndAFailedStepLeavesTheUsersTimer) {
  // A copy, as the tab's list is replaced when it reloads after a change.
  const TimingModel original = tab()->timings().first();
  ASSERT_EQ(original.timeString(), u"06:00"_s);
  ASSERT_TRUE(original.serverTimerId);
  const qint64 id = *original.serverTimerId;
  // Scripts a single answer for one operation on this socket. Other calls, and a second call of
  // the same operation, go through to the simulator, so a step that puts things back can succeed
  // after the refused one.
  const auto refuse = [this](const QString& api, int status, const QJsonValue& body) {
    standin().script(QJsonObject{{u"path"_s, u"/plug"_s},
                                 {u"field"_s, QJsonObject{{u"_api"_s, api}, {u"sn"_s, QString::fromLatin1(kSn)}}},
                                 {u"status"_s, status},
                                 {u"body"_s, body},
                                 {u"times"_s, 1}});
  };
  // The timers on the device as (UTC time, repeat, action).
  const auto onDevice = [this] {
    // The order of the fields is that of the expected lists below. Enabled state and id are left
    // out, so a timer that was put back counts as the same even under a new id.
    QList<std::tuple<qint64, qint64, qint64>> timers;
    for (const PlugTimer& timer : deviceTimers()) timers << std::tuple(timer.time, timer.repeat, timer.action);
    return timers;
  };
  // Returns when the save has run to its end, so the device and the log can be checked straight
  // after it. The editor may still be open then: it stays after a failure.
  const auto edit = [this](const TimingModel& timing, int hour, bool on) {
    TimeAddWidget* editor = openEditor(timing);
    EXPECT_NE(editor, nullptr);
    if (editor == nullptr) return;
    editor->_changeTime(hour, 0);
    editor->_changeSwitch(on);
    awaitTask(editor->_saveTiming());
  };

  // By its id: one change in place, carrying the new time and the rest as the editor builds them.
  edit(original, 7, false);
  QList<QUrlQuery> set = plugCalls(u"plug_timer_set"_s);
  ASSERT_EQ(set.size(), 1);
  EXPECT_EQ(set.first().queryItemValue(u"timer_id"_s), QString::number(id));
  // 07:00 is 420 minutes; 420 − 480 = −60 wraps to 1380 on the day before. The local day is still
  // Tuesday, so the repeat stays 2, Monday in UTC.
  EXPECT_EQ(set.first().queryItemValue(u"timer"_s), u"1380"_s);
  EXPECT_EQ(set.first().queryItemValue(u"repeat"_s), u"2"_s);
  EXPECT_EQ(set.first().queryItemValue(u"action"_s), u"0"_s);
  EXPECT_EQ(set.first().queryItemValue(u"enabled"_s), u"1"_s);
  EXPECT_TRUE(plugCalls(u"plug_timer_del"_s).isEmpty()) << "nothing is deleted to change a timer";
  EXPECT_TRUE(plugCalls(u"plug_timer_add"_s).isEmpty());
  EXPECT_EQ(onDevice(), (QList<std::tuple<qint64, qint64, qint64>>{{1380, 2, 0}}));
  EXPECT_EQ(deviceTimers().first().timerId, id) << "the same timer, changed";
  ASSERT_TRUE(waitUntil([this] { return !page->shownStackPage() && tab()->timings().size() == 1; }));

  // A refused change in place: the timer stays as it was and the editor stays open with the reason.
  refuse(u"plug_timer_set"_s, 200, QJsonObject{{u"result"_s, 12}});
  // The refusal comes as HTTP 200 with a result of 12 in the body, so success cannot be judged by
  // the HTTP status. The toast text depends on that result.
  edit(tab()->timings().first(), 9, true);
  EXPECT_EQ(toastText(), u"Schedule already exists, please add again"_s);
  EXPECT_EQ(page->shownStackPage(), SocketStackPageType::timingAdd) << "the editor stays open";
  EXPECT_EQ(onDevice(), (QList<std::tuple<qint64, qint64, qint64>>{{1380, 2, 0}}));
  // The editor left open by the refusal is closed by hand, so that the next openEditor() does not
  // pick it up.
  page->hideStackPage();
  ASSERT_TRUE(waitUntil([this] { return !page->shownStackPage(); }));

  // Known without an id: the new one first, then the old one off, each by its time and repeat.
  const auto withoutIds = [&] {
    // Builds the device's real list without the ids and scripts it as the next answer. The device
    // is read before the script is set, because that reading would otherwise use up the one answer
    // meant for the tab.
    QJsonArray timers;
    for (const PlugTimer& timer : deviceTimers()) {
      timers.append(QJsonObject{{u"time"_s, timer.time}, {u"action"_s, timer.action},
                                {u"repeat"_s, timer.repeat}, {u"enabled"_s, timer.enabled}});
    }
    refuse(u"plug_timer_get"_s, 200, QJsonObject{{u"result"_s, 0}, {u"timer"_s, timers}});
    awaitTask(tab()->_getTimingList());
    EXPECT_EQ(tab()->timings().size(), 1);
    // Without an id in the model, the editor has to take the way of adding first and deleting
    // after.
    EXPECT_FALSE(tab()->timings().first().serverTimerId);
    return tab()->timings().first();
  };
  struct Case {
    const char* name;
    const char* refusedApi;  // null: nothing refused
    int status;
    QJsonValue body;
    // What the device holds when the editor is done, as (UTC time, repeat, action). 1320 is the
    // new 06:00, 1380 the old 07:00.
    QList<std::tuple<qint64, qint64, qint64>> left;
    // Null leaves the wording open; for a refused step the test still asks that some toast is
    // shown.
    const char* toast;
  };
  const Case cases[] = {
      {"both steps go through", nullptr, 200, {}, {{1320, 2, 1}}, nullptr},
      {"the addition refused", "plug_timer_add", 200, QJsonObject{{u"result"_s, 8}}, {{1380, 2, 1}},
       "Schedule limit reached. Please delete some and try again."},
      {"the deletion of the old one fails", "plug_timer_del", 500, QJsonValue(), {{1380, 2, 1}}, nullptr},
  };
  // 06:00 local on Tuesday at UTC+8 is 22:00 UTC on Monday; the timer starts each case at 07:00.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case first takes away what the last one left and puts in a known timer at 1380. That
    // needs a timer on the device, which holds because every case ends with exactly one.
    awaitTask(ExtensionDetailPlugOpsOnWakeupDeviceItem::delPlugTimer(0, deviceTimers().first().repeat, device->sn,
                                                                     deviceTimers().first().time));
    awaitTask(ExtensionDetailPlugOpsOnWakeupDeviceItem::addPlugTimer(
        0, device->sn, QCborMap{{u"time"_s, 1380}, {u"action"_s, 1}, {u"repeat"_s, 2}, {u"enabled"_s, 1}}));
    const TimingModel known = withoutIds();
    // The log grows over all cases and includes the adding and deleting just done to prepare this
    // one. The counts mark where the editor's own calls begin.
    const qsizetype addsBefore = plugCalls(u"plug_timer_add"_s).size();
    const qsizetype deletesBefore = plugCalls(u"plug_timer_del"_s).size();
    BaseToast::dismiss();
    // Scripted after the preparation. Set any earlier, the single refusal would be spent on the
    // preparing call and the editor would meet no failure.
    if (c.refusedApi != nullptr) refuse(QString::fromLatin1(c.refusedApi), c.status, c.body);
    edit(known, 6, true);
    const QList<QUrlQuery> added = plugCalls(u"plug_timer_add"_s).mid(addsBefore);
    const QList<QUrlQuery> deleted = plugCalls(u"plug_timer_del"_s).mid(deletesBefore);
    // The first entries are checked and not the number of calls, since putting things back may
    // need more. When deleting 1380 fails, the added 1320 has to be removed again, which makes a
    // second deletion.
    ASSERT_FALSE(added.isEmpty());
    EXPECT_EQ(timerOf(added.first()), uR"({"time":1320,"action":1,"repeat":2,"enabled":1})"_s) << "the new one first";
    if (c.refusedApi == nullptr || QByteArray(c.refusedApi) == "plug_timer_del") {
      ASSERT_FALSE(deleted.isEmpty());
      EXPECT_EQ(deleted.first().queryItemValue(u"timer"_s), u"1380"_s) << "then the old one";
      // The old timer is named by its time and repeat, because the model had no id to send.
      EXPECT_FALSE(deleted.first().hasQueryItem(u"timer_id"_s));
    } else {
      EXPECT_TRUE(deleted.isEmpty()) << "the old one stays when the new one did not come";
    }
    EXPECT_EQ(onDevice(), c.left);
    if (c.refusedApi != nullptr) {
      if (c.toast != nullptr) {
        EXPECT_EQ(toastText(), QString::fromUtf8(c.toast));
      }
      EXPECT_FALSE(toastText().isEmpty()) << "the failure shows";
      EXPECT_EQ(page->shownStackPage(), SocketStackPageType::timingAdd) << "the editor stays open";
      page->hideStackPage();
    }
    ASSERT_TRUE(waitUntil([this] { return !page->shownStackPage(); }));
  }
}

TEST_F(SocketTimerE2eTest, SwitchingOffAndDeletingChangeTheCardAtOnceAndRollBackOnFailure) {
  // This copy is used for both attempts below. The first one fails, so it still describes the
  // timer when the second is made.
  TimingModel timing = tab()->timings().first();
  ASSERT_TRUE(timing.serverTimerId);
  const QString id = QString::number(*timing.serverTimerId);

  // An HTTP 500 without body: the switch goes back on. Only the switch's own call takes it: a
  // reading of the socket by the page that came first took it before, and the switch went through.
  standin().script(QJsonObject{{u"method"_s, u"GET"_s},
                               {u"path"_s, u"/plug"_s},
                               {u"field"_s, QJsonObject{{u"_api"_s, u"plug_timer_set"_s}}},
                               {u"status"_s, 500},
                               {u"body"_s, QJsonValue()},
                               {u"times"_s, 1}});
  // The card goes off first and the request follows, so a failure has to turn both the toggle and
  // the held model back on. Both are checked, as they are separate states.
  awaitTask(tab()->_itemEnabledChange(timing, false));
  EXPECT_EQ(toastText(), u"Failed to disable schedule"_s);
  ASSERT_EQ(tab()->list()->contents().size(), 1);
  EXPECT_TRUE(tab()->list()->contents().first()->toggle()->options().enabled);
  EXPECT_TRUE(tab()->timings().first().isEnabled);

  // A QCoro task runs at once up to its first suspension. Holding it without awaiting lets the
  // next line see the card while the request is still open.
  QCoro::Task<> switching = tab()->_itemEnabledChange(timing, false);
  EXPECT_FALSE(tab()->list()->contents().first()->toggle()->options().enabled) << "off before the device answers";
  awaitTask(std::move(switching));
  const QList<QUrlQuery> set = plugCalls(u"plug_timer_set"_s);
  // The log keeps the refused call too, so the successful one is the second.
  ASSERT_EQ(set.size(), 2) << "the refused one and this";
  EXPECT_EQ(set.last().queryItemValue(u"enabled"_s), u"0"_s);
  EXPECT_EQ(set.last().queryItemValue(u"timer_id"_s), id);
  // The time goes up in UTC as the device had it, 1320, though the card shows 06:00.
  EXPECT_EQ(set.last().queryItemValue(u"timer"_s), u"1320"_s);
  EXPECT_EQ(deviceTimers().first().enabled, 0);
  EXPECT_FALSE(tab()->list()->contents().first()->toggle()->options().enabled);

  // The card's context menu has one entry; it removes the card before the device answers.
  auto* card = qobject_cast<TimingItem*>(tab()->list()->cards().first());
  ASSERT_NE(card, nullptr);
  // Sent to the card itself with a global position, as a context menu is placed in screen
  // coordinates.
  QMouseEvent right(QEvent::MouseButtonPress, QPointF(20, 20), card->mapToGlobal(QPointF(20, 20)), Qt::RightButton,
                    Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(card, &right);
  ASSERT_TRUE(tab()->list()->menus()->isShowing());
  // A copy, so that the entry and its callback stay usable whatever becomes of the menu.
  const SecTapMenuOptions menu = *tab()->list()->menus()->lastOptions();
  ASSERT_EQ(menu.items.size(), 1);
  EXPECT_EQ(menu.items.first().title, u"Del Timer"_s);
  // The callback gives back no task to await. The card is gone when it returns, while the deletion
  // is still under way, hence the waits below.
  menu.items.first().callback(0, menu.items.first());
  EXPECT_TRUE(tab()->timings().isEmpty()) << "gone at once";
  ASSERT_TRUE(waitUntil([this] { return plugCalls(u"plug_timer_del"_s).size() == 1; }));
  EXPECT_EQ(plugCalls(u"plug_timer_del"_s).first().queryItemValue(u"timer_id"_s), id);
  ASSERT_TRUE(waitUntil([this] { return deviceTimers().isEmpty(); }));
  ASSERT_NE(tab()->list()->emptyView(), nullptr);
}

TEST_F(SocketTimerE2eTest, AnswersOfTheWrongShapeAndHighRepeatBitsCrashNothing) {
  // "timer" that is not a list: the empty view. Only the timer list's call takes the scripted
  // answer: the page's own readings of the socket go to the device as they come.
  standin().script(QJsonObject{{u"method"_s, u"GET"_s},
                               {u"path"_s, u"/plug"_s},
                               {u"field"_s, QJsonObject{{u"_api"_s, u"plug_timer_get"_s}}},
                               {u"status"_s, 200},
                               {u"body"_s, QJsonObject{{u"result"_s, 0}, {u"timer"_s, u"x"_s}}},
                               {u"times"_s, 1}});
  // The scripted answer reports success but has a string where the list belongs. The tab has to
  // treat that as no timers, and also drop the one it was showing.
  awaitTask(tab()->_getTimingList());
  EXPECT_TRUE(tab()->timings().isEmpty());
  ASSERT_NE(tab()->list()->emptyView(), nullptr);
  auto* empty = tab()->list()->emptyView()->findChild<vn::kit::KitText*>(u"timingEmptyText"_s);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->options().text, u"Timer function not enabled"_s);
  EXPECT_EQ(tab()->list()->emptyView()->findChild<vn::kit::KitText*>(u"timingEmptyGuide"_s), nullptr)
      << "no guide under the in-list add button";

  // A device repeat of 255 shows its seven days and goes back raw.
  awaitTask(ExtensionDetailPlugOpsOnWakeupDeviceItem::delPlugTimer(0, 2, device->sn, 1320));
  // The timer that came with the device was just removed, so this one is alone. 600 minutes UTC is
  // 18:00 local on the same day, so no weekday moves and the repeat can be compared as it is.
  awaitTask(ExtensionDetailPlugOpsOnWakeupDeviceItem::addPlugTimer(
      0, device->sn, QCborMap{{u"time"_s, 600}, {u"action"_s, 0}, {u"repeat"_s, 255}, {u"enabled"_s, 1}}));
  awaitTask(tab()->_getTimingList());
  ASSERT_EQ(tab()->timings().size(), 1);
  const TimingModel odd = tab()->timings().first();
  // 255 has eight bits set but a week has seven days: the model shows 255 & 127 = 127.
  EXPECT_EQ(odd.repeatValue(), 127);
  awaitTask(tab()->_itemEnabledChange(odd, false));
  // The raw 255 goes back, not the 127 shown. Otherwise switching a timer off would also rewrite
  // its repeat on the device.
  EXPECT_EQ(plugCalls(u"plug_timer_set"_s).last().queryItemValue(u"repeat"_s), u"255"_s);
  // Taken from the tab again and not from `odd`, which still describes the timer as enabled.
  awaitTask(tab()->_deleteTimingItem(tab()->timings().first()));
  EXPECT_EQ(plugCalls(u"plug_timer_del"_s).last().queryItemValue(u"repeat"_s), u"255"_s);
  EXPECT_TRUE(deviceTimers().isEmpty());
}

TEST_F(SocketTimerE2eTest, TheCountdownTabStartsOneFromThePickerAndShowsTheRing) {
  // The socket is on.
  awaitTask(ExtensionDetailPlugOpsOnWakeupDeviceItem::setPlugStatus(device->sn, 0, 1));
  // Moves from the timer tab that SetUp() opened to the countdown tab, whose panel then has its
  // own loading to wait for.
  page->tabController()->setIndex(1);
  PlugOutletCountdownPanel* panel = page->countdownTab();
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(waitUntil([panel] { return panel->loaded(); }));
  EXPECT_FALSE(panel->loadingCover()->isVisible());
  EXPECT_EQ(panel->button()->options().text, u"Start countdown"_s);

  // Nothing picked: refused before anything is sent.
  awaitTask(panel->_startCountDown());
  // At 00:00 the panel answers by itself, without a request. This has to be tried before
  // setPicked(), while the picker is untouched.
  EXPECT_EQ(toastText(), u"Please set countdown duration"_s);
  EXPECT_TRUE(plugCalls(u"plug_cntdown_add"_s).isEmpty());

  panel->setPicked(1, 30);
  // Held and not awaited, so the lines up to the await below see the panel between the tap and the
  // device's answer.
  QCoro::Task<> starting = panel->_startCountDown();
  EXPECT_TRUE(panel->running()) << "the ring shows before the device answers";
  // The whole minutes left, truncated: 01:30 in the very millisecond it starts, 01:29 once one
  // has run (the text of 5,400 seconds itself is in the table below).
  const QString shown = panel->runningView()->timeText();
  EXPECT_TRUE(shown == u"01:30"_s || shown == u"01:29"_s) << shown.toStdString();
  EXPECT_EQ(panel->runningView()->caption(), u"before turning off"_s);
  awaitTask(std::move(starting));
  const QList<QUrlQuery> added = plugCalls(u"plug_cntdown_add"_s);
  ASSERT_EQ(added.size(), 1);
  // 1 × 3600 + 30 × 60 = 5400 seconds. The action is 0, off, because the socket was switched on at
  // the start, which is also what the caption says.
  EXPECT_EQ(added.first().queryItemValue(u"count"_s), u"5400"_s);
  EXPECT_EQ(added.first().queryItemValue(u"action"_s), u"0"_s);
  EXPECT_EQ(panel->button()->options().text, u"Cancel"_s);
  EXPECT_EQ(panel->picked(), std::make_pair(0, 0)) << "the picker opens at 00:00 after this countdown";
  // The countdown lives in the view model and not just in the panel, so the page's other parts
  // show the same one.
  ASSERT_TRUE(detail->cntDown.has_value()) << "shared with the page";

  // Cancelling costs one deletion and takes the panel back to its picker and start button.
  awaitTask(panel->_cancelCountDown());
  EXPECT_EQ(plugCalls(u"plug_cntdown_del"_s).size(), 1);
  EXPECT_FALSE(panel->running());
  EXPECT_EQ(panel->button()->options().text, u"Start countdown"_s);
}

TEST(PlugOutletCountdownPanelText, RemainingTimeReadsHoursAndMinutesOrMinutesAndSeconds) {
  // From an hour up the text is hours and minutes with the seconds dropped: 3725 is 1 h 2 min 5 s
  // and reads 01:02. Below that it is minutes and seconds: 125 reads 02:05. Hours are not capped
  // at two digits, so 360000 gives 100:00, and a negative rest counts as zero.
  const std::pair<qint64, const char*> cases[] = {
      {3725, "01:02"}, {125, "02:05"}, {360000, "100:00"}, {0, "00:00"}, {-5, "00:00"}, {5400, "01:30"}};
  for (const auto& [seconds, text] : cases) {
    EXPECT_EQ(PlugOutletCountdownPanel::_formatRemainDisplay(seconds), QString::fromLatin1(text)) << seconds;
  }
}

}  // namespace
