// The relay-channel switch and the server-line hand-over, and the privacy screen, on the stand-in
// core and the feature manager's real channel switch.

#include "rd_switch_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

class ChannelTest : public SwitchTest {
 protected:
  // Counts starts by their log line, which is written as soon as forwardChannelIfNeed goes ahead.
  // The refresh itself follows asynchronously, so refreshCalls may still be empty when this count
  // has already risen.
  int switchLines() const { return log.matching(u"[remote_desktop_vm_menu] [forwardChannelIfNeed] switching channel"_s).size(); }
};

// The test moves the clock itself, so the wait is exact to the millisecond. The tap shows its
// toast, asks the remote to lock and marks the session as waiting, all before any time passes. The
// refresh comes only after the wait.
TEST_F(ChannelTest, WithoutALockAnswerTheSwitchStartsFiveSecondsAfterTheTap) {
  auto vm = hostVm(u"RELAY1"_s);
  vm->_handleSwitchChannel(true);
  EXPECT_EQ(vmServices->toasts, QStringList{u"Switching to BGP channel..."_s});
  EXPECT_EQ(calls(u"control_desktop_send_lock_screen"_s), (QList<QJsonArray>{QJsonArray{pid, 0}}));
  EXPECT_TRUE(vm->propertyData.forwardChannel);
  EXPECT_TRUE(vm->isWaitingSwitchChannel());
  // 4999 ms is the last moment at which nothing may have started; the next millisecond makes 5000
  // and starts the switch.
  clock->advance(4999);
  EXPECT_EQ(switchLines(), 0);
  EXPECT_TRUE(services->refreshCalls.empty());
  clock->advance(1);
  EXPECT_EQ(switchLines(), 1);
  // The log line is there at once, but the refresh runs as a task, so the event loop has to turn
  // before its call can be checked.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !services->refreshCalls.empty(); }));
  // The second member of the recorded pair is the target of the switch: true here, and false where
  // the last tap asked for the channel to be closed.
  EXPECT_TRUE(services->refreshCalls.back().second);

  // The restarted feature's first frame ends the wait with "Switched".
  clearRecords();
  // The refresh alone does not end the wait. The session still answers true here and leaves the
  // waiting state only when handleSwitchResult arrives.
  QCoro::Task<QVariant> asking = vm->_menuOperation(u"isWaitingSwitchChannel"_s);
  EXPECT_TRUE(awaitTask(std::move(asking)).toBool());
  QCoro::Task<QVariant> ending = vm->_menuOperation(u"handleSwitchResult"_s, {true});
  awaitTask(std::move(ending));
  // Exact equality holds because clearRecords dropped the "Switching to BGP channel..." toast of
  // the tap.
  EXPECT_EQ(vmServices->toasts, QStringList{u"Switched"_s});
  EXPECT_FALSE(vm->isWaitingSwitchChannel());
}

// Two starts compete for one switch: the lock answer and the five-second timer. Whichever comes
// first must use up the pending state, or the channel would be switched twice.
TEST_F(ChannelTest, AnEarlyLockAnswerStartsTheSwitchOnceAndAFailureShowsTheSwitchOff) {
  auto vm = hostVm(u"RELAY2"_s);
  // The failure is queued before the tap, so that it is in place when the refresh asks for its
  // result.
  services->refreshResults = {expressFailure(12)};
  vm->_handleSwitchChannel(true);
  // The remote's lock answer arrives first.
  vm->forwardChannelIfNeed();
  // No time has passed since the tap, so this start can only come from the direct call above.
  EXPECT_EQ(switchLines(), 1);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vmServices->toasts.contains(u"Switch failed"_s); }));
  // Runs past the moment when the timer of the tap falls due. The counts below stay at 1, because
  // nothing is pending any more.
  clock->advance(5000);
  EXPECT_EQ(switchLines(), 1);
  EXPECT_EQ(services->refreshCalls.size(), 1u);
  // The tap set forwardChannel to true before the result was known; the failure has to take it
  // back, and the menu is rebuilt to show it.
  EXPECT_FALSE(vm->propertyData.forwardChannel);
  EXPECT_FALSE(vm->isWaitingSwitchChannel());
  EXPECT_FALSE(vm->forwardChannelPending);
  EXPECT_GE(vmServices->menuBuilds, 1);
}

// The second tap changes the target but does not restart the wait. It comes at 2000 ms, and the
// switch starts 3000 ms later, which is 5000 ms after the first tap and not after the second.
TEST_F(ChannelTest, ASecondTapWhilePendingReplacesTheTargetAndStartsOnce) {
  auto vm = hostVm(u"RELAY3"_s);
  vm->_handleSwitchChannel(true);
  clock->advance(2000);
  vm->_handleSwitchChannel(false);
  EXPECT_EQ(vmServices->toasts, (QStringList{u"Switching to BGP channel..."_s, u"Closing BGP channel..."_s}));
  clock->advance(3000);
  EXPECT_EQ(switchLines(), 1);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !services->refreshCalls.empty(); }));
  // The one refresh carries the target of the second tap, false, although the wait began with a
  // tap for true.
  EXPECT_FALSE(services->refreshCalls.back().second);
  // A timer of the second tap's own would fall due at 7000 ms; going on to 10000 ms shows that
  // there is no second start.
  clock->advance(5000);
  EXPECT_EQ(switchLines(), 1);
  EXPECT_EQ(services->refreshCalls.size(), 1u);
}

// Menu values arrive as variants of several types and leave as an int. Text that is no number
// gives 0, 3.7 loses its fraction and gives 3, and the text "4" is read as 4.
TEST_F(ChannelTest, ARouteChoiceIsHandedToTheConnectScreenAsANumber) {
  auto vm = hostVm(u"ROUTE"_s);
  QList<int> lines;
  vm->onSwitchServerLine = [&lines](int line) { lines.append(line); };
  for (const QVariant& value : {QVariant(u"x"_s), QVariant(2), QVariant(3.7), QVariant(u"4"_s)}) vm->switchServerLine(value);
  EXPECT_EQ(lines, (QList<int>{0, 2, 3, 4}));
  // Only the first tap's line is compared. It logs the converted value, 0 for "x", and not the
  // text that came in.
  EXPECT_EQ(log.matching(u"switchServerLine tap"_s).value(0),
            u"info:[remote_desktop_vm_menu_tap_handler] switchServerLine tap, targetLine: 0"_s);
}

class PrivacyTest : public SwitchTest {};

// The conflict with the remote mouse is found before anything is sent or stored. The toast is
// expected although the second argument is false.
TEST_F(PrivacyTest, RemoteMouseModeAlwaysToldAndNothingSent) {
  auto vm = hostVm(u"PRIV1"_s);
  vm->isSupportBlackScreen = true;
  vm->propertyData.isRemoteMouse = true;
  vm->switchPrivacyScreen(true, false);
  EXPECT_EQ(vmServices->toasts, QStringList{u"Remote mouse and privacy screen cannot be enabled at the same time"_s});
  // Which of the two functions is used depends on isNewBlackScreenSupport, which this test does
  // not set, so both are checked.
  EXPECT_TRUE(calls(u"control_desktop_enable_blackscreen2"_s).isEmpty());
  EXPECT_TRUE(calls(u"control_desktop_enable_blackscreen"_s).isEmpty());
  EXPECT_FALSE(vm->propertyData.enablePrivacyScreen);
}

// A new client gets the function with a third argument for the mode, 1 for working and 0 for
// onlyBlack. An older one gets two arguments, so both modes give the same call.
TEST_F(PrivacyTest, TheCallFollowsTheClientAndTheMode) {
  struct Row {
    bool newClient;
    PrivacyModeEnum mode;
    QString fn;
    QJsonArray args;
  };
  // The leading 0 in each row only holds the place of the plugin id, which is known after hostVm
  // and filled in within the loop.
  const QList<Row> rows{
      {true, PrivacyModeEnum::working, u"control_desktop_enable_blackscreen2"_s, QJsonArray{0, 1, 1}},
      {true, PrivacyModeEnum::onlyBlack, u"control_desktop_enable_blackscreen2"_s, QJsonArray{0, 1, 0}},
      {false, PrivacyModeEnum::working, u"control_desktop_enable_blackscreen"_s, QJsonArray{0, 1}},
      {false, PrivacyModeEnum::onlyBlack, u"control_desktop_enable_blackscreen"_s, QJsonArray{0, 1}},
  };
  auto vm = hostVm(u"PRIV2"_s);
  vm->isSupportBlackScreen = true;
  for (const Row& row : rows) {
    vm->propertyData.isNewBlackScreenSupport = row.newClient;
    vm->propertyData.privacyModeEnum = row.mode;
    // A successful row leaves the screen on, so it is turned off here to make each row a real
    // switch-on.
    vm->propertyData.enablePrivacyScreen = false;
    clearRecords();
    vm->switchPrivacyScreen(true, true, true);
    QJsonArray expected = row.args;
    expected[0] = pid;
    EXPECT_EQ(calls(row.fn), (QList<QJsonArray>{expected})) << row.fn.toStdString();
    EXPECT_TRUE(vm->propertyData.enablePrivacyScreen);
    EXPECT_EQ(vmServices->toasts, QStringList{u"Privacy screen enabled"_s});
  }
  // A refused call keeps the state and says so.
  answer(u"control_desktop_enable_blackscreen"_s, QJsonArray{-1});
  // This clears the records only; the queued -1 still answers the next call. The last row left the
  // older client in force, so that call goes to the function the answer was queued for.
  clearRecords();
  vm->switchPrivacyScreen(false);
  EXPECT_TRUE(vm->propertyData.enablePrivacyScreen);
  EXPECT_EQ(vmServices->toasts, QStringList{u"Privacy screen failed"_s});
}

// Follow display has changed the remote's resolution, so switching the privacy screen off must
// also send back the size and colour depth kept in originDisplaySetting, and give up the hold on
// the display.
TEST_F(PrivacyTest, OffWithFollowDisplayOnRestoresTheOriginResolution) {
  auto vm = hostVm(u"PRIV3"_s);
  vm->isSupportBlackScreen = true;
  vm->propertyData.isNewBlackScreenSupport = true;
  vm->propertyData.enablePrivacyScreen = true;
  vm->propertyData.currentDisplayWithControl = true;
  RDisplaySettingItem origin;
  origin.width = 2560;
  origin.height = 1600;
  origin.color = 32;
  vm->propertyData.originDisplaySetting = origin;
  vm->switchPrivacyScreen(false, true, true);
  EXPECT_EQ(vmServices->toasts,
            (QStringList{u"Privacy screen closed"_s, u"Privacy screen off, restoring default resolution"_s}));
  EXPECT_EQ(calls(u"control_desktop_change_displaysetting_ex"_s), (QList<QJsonArray>{QJsonArray{pid, 2560, 1600, 32, 0, 0}}));
  EXPECT_FALSE(vm->propertyData.currentDisplayWithControl);
  EXPECT_FALSE(vm->propertyData.enablePrivacyScreen);
}

TEST_F(PrivacyTest, ARemoteWithoutSupportOnlyGetsTheTip) {
  auto vm = hostVm(u"PRIV4"_s);
  vm->isSupportBlackScreen = false;
  vm->switchPrivacyScreen(true);
  ASSERT_EQ(vmServices->toasts.size(), 1);
  EXPECT_TRUE(vmServices->toasts.first().startsWith(u"Privacy screen is not supported for ID remote control"_s));
  EXPECT_TRUE(calls(u"control_desktop_enable_blackscreen2"_s).isEmpty());
  EXPECT_TRUE(calls(u"control_desktop_enable_blackscreen"_s).isEmpty());
  EXPECT_GE(vmServices->propertySaves, 1);
}

TEST_F(PrivacyTest, ModeAndAutomaticSwitches) {
  auto vm = hostVm(u"PRIV5"_s);
  vm->isSupportBlackScreen = true;
  vm->propertyData.isNewBlackScreenSupport = true;
  vm->propertyData.enablePrivacyScreen = true;
  // A new mode while on is sent at once, without a toast.
  vm->switchPrivacyMode(PrivacyModeEnum::onlyBlack);
  EXPECT_EQ(calls(u"control_desktop_enable_blackscreen2"_s), (QList<QJsonArray>{QJsonArray{pid, 1, 0}}));
  EXPECT_TRUE(vmServices->toasts.isEmpty());
  // The same mode only rebuilds; with follow display owning the screen the choice is refused.
  clearRecords();
  // onlyBlack is already in force, so nothing is sent. The refused choice further down is not sent
  // either, yet both rebuild the menu, which gives the two builds counted below.
  vm->switchPrivacyMode(PrivacyModeEnum::onlyBlack);
  vm->propertyData.currentDisplayWithControl = true;
  vm->switchPrivacyMode(PrivacyModeEnum::working);
  EXPECT_TRUE(calls(u"control_desktop_enable_blackscreen2"_s).isEmpty());
  EXPECT_EQ(vm->propertyData.privacyModeEnum, PrivacyModeEnum::onlyBlack);
  EXPECT_EQ(vmServices->menuBuilds, 2);

  // The automatic switch turns it on silently when it is on already, and off touches nothing.
  vm->propertyData.currentDisplayWithControl = false;
  clearRecords();
  vm->switchPrivacyScreenAutoEnable(true);
  EXPECT_TRUE(vm->propertyData.enablePrivacyScreenAuto);
  EXPECT_TRUE(vmServices->toasts.isEmpty());
  // One call goes out even though the screen was already on.
  EXPECT_EQ(calls(u"control_desktop_enable_blackscreen2"_s).size(), 1);
  clearRecords();
  vm->switchPrivacyScreenAutoEnable(false);
  EXPECT_TRUE(calls(u"control_desktop_enable_blackscreen2"_s).isEmpty());
  EXPECT_TRUE(vm->propertyData.enablePrivacyScreen);
}

}  // namespace

namespace {

class SwitchTapTest : public SwitchTest {
 protected:
  // Fills in only the tap type and the value, the parts of a menu item that these taps depend on.
  static std::shared_ptr<BubbleMenuItemModel> tapped(BubbleMenuTapType tap, QVariant value) {
    auto item = std::make_shared<BubbleMenuItemModel>();
    item->tapType = tap;
    item->value = std::move(value);
    return item;
  }
};

// Each road from a menu tap to the core, through the dispatch and the real switches.
TEST_F(SwitchTapTest, MenuTapsReachTheCoreThroughTheSwitches) {
  auto vm = hostVm(u"TAPS"_s);
  vm->isSupportBlackScreen = true;
  vm->localMaxFps = 60;
  remoteMaxFps(60);
  vm->propertyData.currentDesktopMode = DesktopMode::game;

  vm->handlingTapEvents(tapped(BubbleMenuTapType::frameRate, QVariant::fromValue(FPSType::fps60)));
  // The frame-rate tap finishes in a task. Reaching custom shows that a rate chosen by hand takes
  // the session out of its preset.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vm->propertyData.currentPerformanceMode == PerformanceMode::custom; }));
  EXPECT_EQ(calls(u"control_desktop_set_maxfps"_s).value(0), (QJsonArray{pid, 60, 1, 0, 0}));

  clearRecords();
  vm->handlingTapEvents(tapped(BubbleMenuTapType::privacyScreen, true));
  EXPECT_EQ(calls(u"control_desktop_enable_blackscreen"_s), (QList<QJsonArray>{QJsonArray{pid, 1}}));
  EXPECT_TRUE(vm->propertyData.enablePrivacyScreen);

  clearRecords();
  vm->handlingTapEvents(tapped(BubbleMenuTapType::switchChannel, true));
  EXPECT_EQ(vmServices->toasts, QStringList{u"Switching to BGP channel..."_s});
  // The clock is not advanced after the tap, so only the lock request is seen here and not the
  // switch itself.
  EXPECT_EQ(calls(u"control_desktop_send_lock_screen"_s).size(), 1);

  clearRecords();
  vm->handlingTapEvents(tapped(BubbleMenuTapType::switchServerLine, u"x"_s));
  EXPECT_EQ(log.matching(u"switchServerLine tap"_s),
            QStringList{u"info:[remote_desktop_vm_menu_tap_handler] switchServerLine tap, targetLine: 0"_s});

  clearRecords();
  vm->handlingTapEvents(tapped(BubbleMenuTapType::hwDecode, true));
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !vmServices->configWrites.isEmpty(); }));
  EXPECT_EQ(vmServices->configWrites.value(0), u"1"_s);
  EXPECT_TRUE(vm->propertyData.isEnableHardDecode);
}

}  // namespace
