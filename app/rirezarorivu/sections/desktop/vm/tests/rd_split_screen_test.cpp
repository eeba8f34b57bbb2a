// Split screen on the stand-in core: switching on and off, the split-screen windows' frames and
// records, the per-window event queue, the receivers and who may send them, the close notices.
#include <gtest/gtest.h>

#include "rd_menu_fixture.h"
#include "rd_menu_switch_dispatch.h"
#include "sub_window_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::test {
namespace {

// Exercises split screen from both ends: the main session window that opens and closes the split
// windows, and a split window that obeys it. A test builds its view model with splitVm or
// asSplitWindow and scripts the channel answers before it switches on, because the switch asks the
// core for channels at once. Fake windows never report ready by themselves, so events pile up in
// each record's pendingEvents until a test delivers the ready message. Results are read from the
// property record, the recorded core calls and the messages kept in vmServices. Those recordings
// grow through a test, so a step that counts them first notes the size or clears the list.
class SplitScreenTest : public MenuTest {
 protected:
  // A main session window over a Windows host with `screens` remote screens, its tab titled.
  std::shared_ptr<RemoteDesktopVM> splitVm(const QString& id, int screens) {
    auto vm = hostVm(id, u"windows"_s);
    vm->propertyData.screenCount = screens;
    vm->propertyData.screenIndex = 0;
    tabs->setTitle(u"tab-1"_s, u"Office PC"_s);
    // The cascade expectations are computed from this frame, so changing it means changing the
    // rectangles expected in the first test.
    vmServices->frame = QVariantMap{{u"x"_s, 200}, {u"y"_s, 100}, {u"width"_s, 1200}, {u"height"_s, 700}};
    return vm;
  }
  static void channels(const QJsonArray& answers) {
    // The core hands out these answers one per request, in order, so {1, -1} gives the first
    // further screen channel 1 and fails the second. A fatal assertion in a helper leaves only the
    // helper: the test itself runs on after a failure here.
    ASSERT_TRUE(StandinHarness::instance().script(u"control_desktop_create_subdisplay_channel"_s, answers));
  }
  QString keyCode(const QString& id, int screen) const {
    // The "3" is the main session window's id inside the key code. It is also the sender number
    // that split windows accept in these tests, so the two must change together.
    return SubWindowUtils::makeVornRemoteSplitScreenKeyCode(id, PluginType::desktop, screen, u"3"_s);
  }
  // The main window's registry with one entry per (key code, window id).
  void registry(const QList<std::pair<QString, QString>>& entries) {
    QVariantMap map;
    for (const auto& [key, windowId] : entries) {
      map.insert(key, QVariantMap{{u"subWindowIsMore"_s, true}, {u"rootType"_s, u"remote"_s}, {u"keyCode"_s, key},
                                  {u"windowId"_s, windowId}, {u"clearBackgroundColor"_s, false}});
    }
    // Inserting under the same name replaces the earlier map, so a call must list every window
    // that should still be known afterwards.
    vmServices->mainAnswers.insert(u"getMainWindowMap"_s, map);
  }
  // Matches any line containing the part, so a short part can also count lines from other methods;
  // tests pass the longest text that is stable.
  QStringList logged(const QString& part) const { return log.lines().filter(part); }
  // The events sent to split-screen windows as "window id: event type".
  QStringList sentEvents() const {
    QStringList events;
    for (const auto& [target, payload] : vmServices->windowMessages) {
      if (target.startsWith(u"splitScreenNotify@"_s)) {
        // The prefix "splitScreenNotify@" is 18 characters long, so "splitScreenNotify@11" leaves
        // "11" as the window id. Messages to other targets are skipped.
        events << target.mid(18) + u": "_s + payload.value(u"eventType"_s).toString();
      }
    }
    return events;
  }
  // Puts a plain session into the split-window role by setting its fields, without opening a
  // window. The key code names screen 1 whatever the channel is; the channel is the number to look
  // for in core calls.
  std::shared_ptr<RemoteDesktopVM> asSplitWindow(const QString& id, int channel) {
    auto vm = hostVm(id, u"windows"_s);
    vm->isSplitScreenWindow = true;
    vm->channelId = channel;
    vm->windowKeyCode = keyCode(id, 1);
    return vm;
  }
};

TEST_F(SplitScreenTest, SwitchingOnCascadesOneWindowPerFurtherScreenFromTheMainScreen) {
  auto vm = splitVm(u"SP1"_s, 3);
  // Starting on screen 1 makes the return to screen 0 observable as a core call.
  vm->propertyData.screenIndex = 1;
  channels({1, 2});
  // Connecting may already have produced switch calls, so only those recorded after this count
  // belong to the switch under test.
  const qsizetype switched = coreArgs(u"control_desktop_switch_screen"_s).size();
  awaitTask(vm->switchSplitScreen(true));

  RdPropertyData& p = vm->propertyData;
  EXPECT_TRUE(p.splitScreenEnable);
  // The list includes main screen 0 although it gets no window: three entries stand for two split
  // windows.
  EXPECT_EQ(p.splitScreenEnableList, (QList<int>{0, 1, 2}));
  // The main channel went back to screen 0 first.
  const QList<QJsonArray> screenCalls = coreArgs(u"control_desktop_switch_screen"_s).mid(switched);
  ASSERT_EQ(screenCalls.size(), 1);
  EXPECT_EQ(screenCalls.first().at(1).toInt(), 0);
  EXPECT_EQ(screenCalls.first().at(2).toInt(), 0);
  ASSERT_EQ(vmServices->splitWindows.size(), 2);
  // Each step moves the frame 30 to the right and 30 down and keeps its size: (200, 100) becomes
  // (230, 130) for the first window and (260, 160) for the second.
  EXPECT_EQ(vmServices->splitWindows.at(0).second, QRectF(230, 130, 1200, 700));
  EXPECT_EQ(vmServices->splitWindows.at(1).second, QRectF(260, 160, 1200, 700));
  const QVariantMap start = vmServices->splitWindows.at(1).first;
  EXPECT_TRUE(start.value(u"isSplitScreen"_s).toBool());
  // The second window pairs the second scripted channel with screen 2. The two numbers happen to
  // be equal here, but they are separate values.
  EXPECT_EQ(start.value(u"channelId"_s).toInt(), 2);
  EXPECT_EQ(start.value(u"screenIndex"_s).toInt(), 2);
  EXPECT_EQ(start.value(u"splitScreenMainWindowId"_s).toString(), u"3"_s);
  EXPECT_EQ(start.value(u"pluginId"_s).toLongLong(), vm->pluginId());
  EXPECT_EQ(p.getSplitScreenChannelId(1), std::optional<int>(1));
  EXPECT_EQ(p.getSplitScreenChannelId(2), std::optional<int>(2));
  // Screen 0 stays on the main channel, so it has no split record; code that walks the records
  // never reaches the main screen.
  EXPECT_FALSE(p.getSplitScreenData(0));
  EXPECT_EQ(tabs->getTitleByKeyCode(u"tab-1"_s).value_or(QString()), u"Office PC(Main Screen)"_s);
  // Each new channel was enabled in the core.
  QList<int> enabled;
  for (const QJsonArray& call : coreArgs(u"control_desktop_enable_subdisplay_channel"_s)) {
    // The second argument is the on/off flag and the third the channel. Calls that switch a
    // channel off are left out, so the list shows only what was enabled.
    if (call.at(1).toInt() == 1) enabled << call.at(2).toInt();
  }
  EXPECT_EQ(enabled, (QList<int>{1, 2}));
  EXPECT_GE(vmServices->propertySaves, 1);
}

TEST_F(SplitScreenTest, ASecondTapWhileSwitchingIsIgnoredWithItsLine) {
  auto vm = splitVm(u"SP2"_s, 2);
  channels({4});
  // Holds back the opening of the window, which keeps the first switch unfinished while the second
  // tap arrives.
  vmServices->splitWindowsLater = true;
  // A QCoro task starts running when it is called, so the switch is already under way here and
  // stops at the held window. The task is kept in a variable because it must still be awaited to
  // its end.
  QCoro::Task<> first = vm->switchSplitScreen(true);
  const int builds = vmServices->menuBuilds;
  awaitTask(vm->switchSplitScreen(true));
  EXPECT_EQ(logged(u"[remote_desktop_vm] [switchSplitScreen] already switching split screen, ignore"_s).size(), 1);
  // An unchanged build count shows that the ignored tap returned before touching the menu.
  EXPECT_EQ(vmServices->menuBuilds, builds);
  awaitTask(std::move(first));
  EXPECT_EQ(vmServices->splitWindows.size(), 1);
  // The busy flag has to drop once the first switch ends, or every later tap would be ignored as
  // well.
  EXPECT_FALSE(vm->isSwitchingSplitScreen);
}

TEST_F(SplitScreenTest, AvailabilityFollowsTheScreenCountTheFeatureAndThePlatform) {
  auto vm = hostVm(u"SP3"_s, u"windows"_s);
  // The rows sit on both edges of the offered range: 2 and 4 screens are accepted, 1 and 5 are
  // not.
  for (const auto& [count, offered] : QList<std::pair<int, bool>>{{1, false}, {2, true}, {4, true}, {5, false}}) {
    vm->propertyData.screenCount = count;
    EXPECT_EQ(vm->supportsSplitScreen(), offered) << count;
  }
  // Three screens is within the range, so the refusals below come from the window role and the
  // plug-in type alone. Each is put back before the next is tried.
  vm->propertyData.screenCount = 3;
  vm->isSplitScreenWindow = true;
  EXPECT_FALSE(vm->supportsSplitScreen());
  vm->isSplitScreenWindow = false;
  vm->pluginType = PluginType::extendScreen;
  EXPECT_FALSE(vm->supportsSplitScreen());
  vm->pluginType = PluginType::desktop;

  // At session start a stored choice the host no longer offers is cleared, and no window opens.
  vm->propertyData.screenCount = 5;
  vm->propertyData.splitScreenEnable = true;
  ASSERT_TRUE(applySessionSwitch(*vm, u"switchSplitScreen"_s, true));
  // The session switch returns before its work is done, so the cleared choice has to be waited
  // for.
  EXPECT_TRUE(StandinHarness::waitFor([&] { return !vm->propertyData.splitScreenEnable; }));
  EXPECT_TRUE(vmServices->splitWindows.isEmpty());
}

TEST_F(SplitScreenTest, AFailedChannelOpensNoWindowAndClosingBothByHandSwitchesOff) {
  auto vm = splitVm(u"SP4"_s, 3);
  // Screen 1 gets channel 1; the -1 makes the channel for screen 2 fail.
  channels({1, -1});
  awaitTask(vm->switchSplitScreen(true));
  RdPropertyData& p = vm->propertyData;
  EXPECT_EQ(vmServices->splitWindows.size(), 1);
  // Screen 2 stays in the enabled list despite its failed channel, so the list alone does not
  // prove that a window or a record exists.
  EXPECT_EQ(p.splitScreenEnableList, (QList<int>{0, 1, 2}));
  EXPECT_EQ(logged(u"[remote_desktop_vm] [openSplitScreen] createSubDisplayChannel failed"_s).size(), 1);
  EXPECT_FALSE(p.getSplitScreenData(2));

  // The user closes screen 1's window (the window "11" it was opened as): split screen stays.
  awaitTask(vm->_onSplitScreenCloseNotify(keyCode(u"SP4"_s, 1), 11));
  // Closing a window takes out only its own screen: {0, 1, 2} becomes {0, 2}. Split screen lasts
  // as long as a screen other than 0 is left.
  EXPECT_EQ(p.splitScreenEnableList, (QList<int>{0, 2}));
  EXPECT_TRUE(p.splitScreenEnable);
  EXPECT_TRUE(p.getSplitScreenData(1)) << "the record stays until split screen ends";

  // Then screen 2's (known to the registry only): split screen switches off and is saved so.
  registry({{keyCode(u"SP4"_s, 2), u"12"_s}});
  const int saves = vmServices->propertySaves;
  awaitTask(vm->_onSplitScreenCloseNotify(keyCode(u"SP4"_s, 2), 12));
  // The notice starts a switch-off that ends later. Waiting for the busy flag too ensures the
  // lists and the title are checked after the last step.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !p.splitScreenEnable && !vm->isSwitchingSplitScreen; }));
  EXPECT_TRUE(p.splitScreenEnableList.isEmpty());
  EXPECT_TRUE(p.splitScreenData.isEmpty());
  EXPECT_GT(vmServices->propertySaves, saves);
  // The main-screen suffix must go with split screen, giving back the tab's plain title.
  EXPECT_EQ(tabs->getTitleByKeyCode(u"tab-1"_s).value_or(QString()), u"Office PC"_s);
}

TEST_F(SplitScreenTest, SessionEndClosesEveryWindowAndKeepsTheStoredChoice) {
  auto vm = splitVm(u"SP5"_s, 3);
  channels({1, 2});
  awaitTask(vm->switchSplitScreen(true));
  RdPropertyData& p = vm->propertyData;
  // Screen 1 said it is ready; screen 2 never did.
  awaitTask(vm->_onSplitScreenReady(1));
  // The records are found by channel, but messages and closing need window ids, which come from
  // this registry.
  registry({{keyCode(u"SP5"_s, 1), u"11"_s}, {keyCode(u"SP5"_s, 2), u"12"_s}});
  awaitTask(vm->closeSplitScreenWindows(true));
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vmServices->closedWindows.size() == 1; }))
      << sentEvents().join(u","_s).toStdString();
  // The ready window is asked to close itself; the other is closed from here.
  EXPECT_EQ(sentEvents(), QStringList{u"11: splitScreenEventCloseYourself"_s});
  EXPECT_EQ(vmServices->closedWindows, QStringList{u"12"_s});
  EXPECT_TRUE(p.splitScreenEnableList.isEmpty());
  EXPECT_TRUE(p.splitScreenData.isEmpty());
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !vm->isSwitchingSplitScreen; }));
  // The switch-off that follows leaves the choice for the host's next session.
  EXPECT_TRUE(p.splitScreenEnable);
}

TEST_F(SplitScreenTest, EventsWaitForTheirWindowAndFlushInOrderWhenItIsReady) {
  auto vm = splitVm(u"SP6"_s, 2);
  channels({1});
  awaitTask(vm->switchSplitScreen(true));
  registry({{keyCode(u"SP6"_s, 1), u"11"_s}});
  // Drops whatever opening the window sent, so that sentEvents shows only the events of this test.
  vmServices->windowMessages.clear();
  awaitTask(vm->syncSplitScreenEvent(u"splitScreenEventSwitchFps"_s, {{u"fps"_s, 60}, {u"isLock"_s, false}}));
  EXPECT_EQ(logged(u"[remote_desktop_vm] [_enqueueSplitScreenEvent] channelId=1 event=splitScreenEventSwitchFps "
                   u"enqueued (sub-window not ready)"_s)
                .size(),
            1);
  awaitTask(vm->syncSplitScreenEvent(u"splitScreenEventSwitchClarity"_s, {{u"width"_s, 1920}, {u"height"_s, 1080}}));
  awaitTask(vm->sendSplitScreenWhiteboard(1, true));
  // All three events are in the record's queue by now, and none has reached the window.
  EXPECT_TRUE(sentEvents().isEmpty());

  // The sender must be 11, the id registered for this key code; a ready message from another
  // window is refused and the queue would stay.
  awaitTask(vm->_runMethodSplitScreenEvent({{u"eventType"_s, u"splitScreenEventReady"_s}, {u"channelId"_s, 1}}, 11));
  EXPECT_EQ(logged(u"[remote_desktop_vm] [_onSplitScreenReady] channelId=1 is ready, flushing 3 pending events"_s).size(), 1);
  EXPECT_EQ(sentEvents(), (QStringList{u"11: splitScreenEventSwitchFps"_s, u"11: splitScreenEventSwitchClarity"_s,
                                       u"11: splitScreenEventWhiteboard"_s}));
  EXPECT_EQ(vmServices->windowMessages.first().second.value(u"fps"_s).toInt(), 60);
  // The channel is added to the payload next to the event's own values: only fps and isLock were
  // passed in.
  EXPECT_EQ(vmServices->windowMessages.first().second.value(u"channelId"_s).toInt(), 1);
  // An emptied queue matters as much as the sending: leftovers would be sent a second time at the
  // next ready message.
  EXPECT_TRUE(vm->propertyData.getSplitScreenData(1)->pendingEvents.isEmpty());
  // Now straight through.
  awaitTask(vm->syncSplitScreenEvent(u"splitScreenEventSwitchHardDecode"_s, {{u"boolValue"_s, true}}));
  EXPECT_EQ(sentEvents().last(), u"11: splitScreenEventSwitchHardDecode"_s);

  // A ready message for a channel that has no record.
  awaitTask(vm->_onSplitScreenReady(9));
  EXPECT_EQ(logged(u"[remote_desktop_vm] [_onSplitScreenReady] channelId=9 not found in splitScreenData"_s).size(), 1);
}

TEST_F(SplitScreenTest, OnlyTheRightfulPeerMayDriveTheEvents) {
  // A split-screen window whose main session window is "3".
  auto split = asSplitWindow(u"SP7"_s, 5);
  // Starting from false makes a wrongly applied grant visible.
  split->enableControl = false;
  const QVariantMap permission{{u"eventType"_s, u"splitScreenEventMousePermission"_s}, {u"boolValue"_s, true}};
  const QVariant forged = awaitTask(split->_runMethodSplitScreenEvent(permission, 77));
  // A refusal answers with an invalid QVariant, while an accepted event answers true; the two can
  // be told apart by the caller.
  EXPECT_FALSE(forged.isValid());
  EXPECT_FALSE(split->enableControl);
  EXPECT_EQ(logged(u"refused splitScreenEventMousePermission from window 77"_s).size(), 1);
  const QVariant closing =
      awaitTask(split->_runMethodSplitScreenEvent({{u"eventType"_s, u"splitScreenEventCloseYourself"_s}}, 77));
  EXPECT_FALSE(closing.isValid());
  // An empty list shows that the refused request did not even begin to close the window.
  EXPECT_TRUE(vmServices->leaveSteps.isEmpty());
  EXPECT_EQ(awaitTask(split->_runMethodSplitScreenEvent(permission, 3)), QVariant(true));
  EXPECT_TRUE(split->enableControl);
  // A split-screen window answers the permission query with nothing.
  EXPECT_FALSE(awaitTask(split->_runMethodSplitScreenEvent({{u"eventType"_s, u"splitScreenEventQueryClipPermission"_s}}, 3))
                   .isValid());

  // The main session window takes ready and query messages only from its own split windows.
  auto vm = splitVm(u"SP8"_s, 2);
  channels({1});
  awaitTask(vm->switchSplitScreen(true));
  registry({{keyCode(u"SP8"_s, 1), u"11"_s}});
  const QVariantMap query{{u"eventType"_s, u"splitScreenEventQueryClipPermission"_s}};
  EXPECT_FALSE(awaitTask(vm->_runMethodSplitScreenEvent(query, 40)).isValid());
  EXPECT_EQ(awaitTask(vm->_runMethodSplitScreenEvent(query, 11)),
            QVariant(QVariantMap{{u"isClip"_s, false}, {u"isDragdrop"_s, false}}));
  awaitTask(vm->_runMethodSplitScreenEvent({{u"eventType"_s, u"splitScreenEventReady"_s}, {u"channelId"_s, 1}}, 40));
  // The channel number in the message was right, so it is the sender alone that got it refused.
  // Events for this window go on being queued.
  EXPECT_FALSE(vm->propertyData.getSplitScreenData(1)->isReady);
  // Nor may another window grant the main session window control with a split-window event.
  vm->enableControl = false;
  // Window 11 is a genuine split window and may ask and report ready, yet it may not send an event
  // meant for split windows. The check covers the direction as well as the sender.
  EXPECT_FALSE(awaitTask(vm->_runMethodSplitScreenEvent(permission, 11)).isValid());
  EXPECT_FALSE(vm->enableControl);
  // A close notice from a window that is not the key code's changes nothing.
  awaitTask(vm->_onSplitScreenCloseNotify(keyCode(u"SP8"_s, 1), 40));
  EXPECT_EQ(vm->propertyData.splitScreenEnableList, (QList<int>{0, 1}));
  EXPECT_EQ(logged(u"refused splitScreenCloseNotify from window 40"_s).size(), 1);
}

TEST_F(SplitScreenTest, ASplitWindowAppliesTheMainWindowsChangesToItsOwnChannel) {
  auto split = asSplitWindow(u"SP9"_s, 5);
  struct Row {
    QVariantMap message;
    std::function<bool()> applied;
  };
  RdPropertyData& p = split->propertyData;
  // Modes travel as plain integers and must arrive as the matching enum value, such as 5 as
  // DesktopResolutionType::auto_.
  for (const Row& row : QList<Row>{
           {{{u"eventType"_s, u"splitScreenEventSwitchRenderMode"_s}, {u"mode"_s, 7}},
            [&] { return p.currentRenderMode == RenderMode::software; }},
           {{{u"eventType"_s, u"splitScreenEventSwitchFitMode"_s}, {u"mode"_s, 5}},
            [&] { return p.currentFitMode == DesktopResolutionType::auto_; }},
       }) {
    EXPECT_EQ(awaitTask(split->_runMethodSplitScreenEvent(row.message, 3)), QVariant(true));
    EXPECT_TRUE(row.applied()) << row.message.value(u"eventType"_s).toString().toStdString();
  }
  const qsizetype before = coreArgs(u"control_desktop_set_maxfps"_s).size();
  // The rate comes as text and the lock as a number, and both must still be understood: "60"
  // reaches the core as 60.
  awaitTask(split->_runMethodSplitScreenEvent(
      {{u"eventType"_s, u"splitScreenEventSwitchFps"_s}, {u"fps"_s, u"60"_s}, {u"isLock"_s, 1}}, 3));
  const QList<QJsonArray> rates = coreArgs(u"control_desktop_set_maxfps"_s).mid(before);
  ASSERT_EQ(rates.size(), 1);
  EXPECT_EQ(rates.first().at(1).toInt(), 60);
  EXPECT_EQ(rates.first().last().toInt(), 5) << "the split window's own channel";
  const qsizetype enables = coreArgs(u"control_desktop_enable_subdisplay_channel"_s).size();
  // A reconnect makes the split window enable its channel again, with exactly one core call
  // carrying flag 1 and channel 5.
  awaitTask(split->_runMethodSplitScreenEvent({{u"eventType"_s, u"splitScreenEventReconnect"_s}, {u"boolValue"_s, true}}, 3));
  const QList<QJsonArray> again = coreArgs(u"control_desktop_enable_subdisplay_channel"_s).mid(enables);
  ASSERT_EQ(again.size(), 1);
  EXPECT_EQ(again.first().at(1).toInt(), 1);
  EXPECT_EQ(again.first().at(2).toInt(), 5);
  EXPECT_EQ(again.first().at(3).toInt(), 1);
  // An unknown event is answered true and does nothing.
  EXPECT_EQ(awaitTask(split->_runMethodSplitScreenEvent({{u"eventType"_s, u"somethingElse"_s}}, 3)), QVariant(true));
}

TEST_F(SplitScreenTest, AnotherHostsCloseNoticeChangesNothing) {
  auto vm = splitVm(u"SPA"_s, 3);
  channels({1, 2});
  awaitTask(vm->switchSplitScreen(true));
  // Same screen number but another remote id in the key code, so the notice must not touch this
  // session's list.
  awaitTask(vm->_onSplitScreenCloseNotify(keyCode(u"OTHER"_s, 1), 0));
  EXPECT_EQ(vm->propertyData.splitScreenEnableList, (QList<int>{0, 1, 2}));
  EXPECT_EQ(logged(u"not a current remote split screen keyCode"_s).size(), 1);
  // An index beyond the screens: its error line; the list stays.
  awaitTask(vm->_onSplitScreenCloseNotify(keyCode(u"SPA"_s, 3), 0));
  EXPECT_EQ(logged(u"[remote_desktop_vm] [_onSplitScreenCloseNotify] invalid screenIndex: 3, screenCount: 3"_s).size(), 1);
  EXPECT_EQ(vm->propertyData.splitScreenEnableList, (QList<int>{0, 1, 2}));
  EXPECT_TRUE(vm->propertyData.splitScreenEnable);
}

TEST_F(SplitScreenTest, DragAndTheClipboardDirectionsReachEverySplitRecord) {
  auto vm = splitVm(u"SPB"_s, 3);
  channels({1, 2});
  awaitTask(vm->switchSplitScreen(true));
  vm->propertyData.currentSendClipboardContent = true;
  const qsizetype sends = coreArgs(u"control_desktop_sync_clipboard_to_remote"_s).size();
  // Two records plus the main channel make the three calls expected below.
  vm->syncSendClipboardContent();
  // The main channel, then once per record.
  EXPECT_EQ(coreArgs(u"control_desktop_sync_clipboard_to_remote"_s).size() - sends, 3);
  awaitTask(vm->enableDrag());
  QStringList queued;
  // No window has reported ready, so the drag events are found in the queues, not among the sent
  // messages.
  for (const auto& [index, data] : vm->propertyData.splitScreenData.entries()) {
    for (const QVariantMap& message : data.pendingEvents) {
      queued << QString::number(data.channelId) + u":"_s + message.value(u"eventType"_s).toString() + u"="_s +
                    message.value(u"boolValue"_s).toString();
    }
  }
  EXPECT_EQ(queued, (QStringList{u"1:splitScreenEventFileDrag=true"_s, u"2:splitScreenEventFileDrag=true"_s}));
}

TEST_F(SplitScreenTest, ASplitWindowWithoutTheConnectAnswerTakesItsRightsFromTheMainWindow) {
  struct Row {
    QVariant reply;
    bool clip;
    bool drag;
  };
  int n = 0;
  // QVariant::toBool would turn both the text "true" and the number 1 into true, so the third row
  // holds only if the type is checked too. The last row answers with a bare true, which is not a
  // map and grants nothing.
  for (const Row& row : QList<Row>{
           {QVariantMap{{u"isClip"_s, true}, {u"isDragdrop"_s, true}}, true, true},
           {QVariantMap{{u"isClip"_s, true}, {u"isDragdrop"_s, false}}, true, false},
           // Only a true counts: a text or a number is no grant.
           {QVariantMap{{u"isClip"_s, u"true"_s}, {u"isDragdrop"_s, 1}}, false, false},
           // No answer, or one that is no map, keeps what the record says (nothing).
           {QVariant(), false, false},
           {QVariant(true), false, false},
       }) {
    const QString id = u"SQ"_s + QString::number(++n);
    auto split = asSplitWindow(id, 5);
    // Without the connect answer the window has no rights of its own to read and has to ask window
    // 3.
    split->host()->expressInfo.reset();
    vmServices->windowAnswers.insert(u"splitScreenNotify"_s, row.reply);
    // Cleared in every row, so that the size of 1 below means one question per row.
    vmServices->windowMessages.clear();
    awaitTask(split->_applyPluginConfigPermission());
    ASSERT_EQ(vmServices->windowMessages.size(), 1) << n;
    EXPECT_EQ(vmServices->windowMessages.first().first, u"splitScreenNotify@3"_s);
    EXPECT_EQ(vmServices->windowMessages.first().second.value(u"eventType"_s).toString(),
              u"splitScreenEventQueryClipPermission"_s);
    EXPECT_EQ(split->propertyData.clipPermission, row.clip) << n;
    EXPECT_EQ(split->propertyData.dragDropPermission, row.drag) << n;
  }

  // A split window whose record has the connect answer, and a main window, ask nobody.
  vmServices->windowMessages.clear();
  auto answered = asSplitWindow(u"SQA"_s, 6);
  // The right now comes from the window's own record, so it is granted without a message.
  answered->host()->expressInfo->isClip = true;
  awaitTask(answered->_applyPluginConfigPermission());
  EXPECT_TRUE(answered->propertyData.clipPermission);
  auto mainWindow = splitVm(u"SQB"_s, 2);
  // A main window without the connect answer has nobody above it to ask, so it keeps the
  // permission off.
  mainWindow->host()->expressInfo.reset();
  awaitTask(mainWindow->_applyPluginConfigPermission());
  EXPECT_TRUE(vmServices->windowMessages.isEmpty());
  EXPECT_FALSE(mainWindow->propertyData.clipPermission);
}

TEST_F(SplitScreenTest, TheWhiteboardAndAReconnectReachEverySplitWindow) {
  auto vm = splitVm(u"SPD"_s, 3);
  channels({1, 2});
  awaitTask(vm->switchSplitScreen(true));
  // Collects one event type from the queues as "channel=value", grouped by record and, within a
  // record, in the order queued.
  const auto queued = [&vm](const QString& type) {
    QStringList found;
    for (const auto& [index, data] : vm->propertyData.splitScreenData.entries()) {
      for (const QVariantMap& message : data.pendingEvents) {
        if (message.value(u"eventType"_s).toString() != type) continue;
        found << QString::number(data.channelId) + u"="_s + message.value(u"boolValue"_s).toString();
      }
    }
    return found;
  };
  vm->setWhiteBoardVisiable(true);
  EXPECT_EQ(queued(u"splitScreenEventWhiteboard"_s), (QStringList{u"1=true"_s, u"2=true"_s}));
  vm->setWhiteBoardVisiable(false);
  // Queued events are not merged: each window later gets true and then false, in that order.
  EXPECT_EQ(queued(u"splitScreenEventWhiteboard"_s), (QStringList{u"1=true"_s, u"1=false"_s, u"2=true"_s, u"2=false"_s}));

  awaitTask(vm->_applyPluginConfigOnReconnect());
  EXPECT_EQ(queued(u"splitScreenEventReconnect"_s), (QStringList{u"1=true"_s, u"2=true"_s}));
}

TEST_F(SplitScreenTest, TheGuidesChoiceMarksItDoneAndSplitsOnRequest) {
  auto vm = splitVm(u"SPC"_s, 2);
  vmServices->splitGuideDue = true;
  awaitTask(vm->checkFirstSplitScreenGuide());
  EXPECT_TRUE(vm->isSplitScreenGuideShown);
  // The channel must be scripted before the choice is made, because choosing to split starts the
  // switch.
  channels({1});
  vm->onSplitScreenGuideSelect(true);
  EXPECT_FALSE(vm->isSplitScreenGuideShown);
  EXPECT_EQ(vmServices->splitGuideMarks, 1);
  // The selection is not awaited, so both the opened window and the end of the switch are waited
  // for.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vmServices->splitWindows.size() == 1 && !vm->isSwitchingSplitScreen; }));
  EXPECT_TRUE(vmServices->events.contains(u"远程电脑桌面_桌面/控多屏/分屏"_s)) << vmServices->events.join(u"\n"_s).toStdString();
}

}  // namespace
}  // namespace vn::test
