// Resolution switching, follow display and its status machinery, screens and virtual screens, on
// the stand-in core's call log.

#include "rd_switch_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

// Adds nothing to SwitchTest and only gives these tests a suite name of their own. Each test sets
// fields on a view model, runs a switch and reads the outcome from the core's call log, the toasts
// or propertyData. Delayed steps run when the test moves its clock forward.
class ResolutionTest : public SwitchTest {};

// The colour is fixed at 32, which is where the 32 in the expected display-setting calls comes
// from. Whole items are compared below, so a field left at another value here would fail those
// checks even with the right width and height.
RDisplaySettingItem setting(int width, int height, int hiDPI = 0) {
  RDisplaySettingItem item;
  item.width = width;
  item.height = height;
  item.color = 32;
  item.hiDPI = hiDPI;
  return item;
}

TEST_F(ResolutionTest, TheClarityIsCappedByTheNewSizeOneStepFeedingTheNext) {
  // An empty limits list means that no size limit call may be made at all, not that the call goes
  // unchecked.
  struct Row {
    RDisplaySettingItem item;
    Clarity expected;
    QList<QJsonArray> limits;
  };
  auto vm = hostVm(u"RES1"_s);
  const QList<Row> rows{
      // A HiDPI mode counts doubled: 3840 x 2160 keeps 4K.
      {setting(1920, 1080, 1), Clarity::hf, {QJsonArray{pid, 1, 3840, 2160, 0}}},
      // Three steps in one call, one size limit.
      {setting(1280, 720), Clarity::hd, {QJsonArray{pid, 1, 1920, 1080, 0}}},
      // Large enough for 8K: nothing is limited.
      {setting(7680, 4320), Clarity::uhd8k, {}},
  };
  for (const Row& row : rows) {
    // Each row starts again from the top value because the row before has lowered it. Without this
    // the 7680 x 4320 row would begin at hd and could not show that uhd8k is left alone.
    vm->propertyData.currentClarity = Clarity::uhd8k;
    clearRecords();
    awaitTask(vm->switchResolution(row.item));
    EXPECT_EQ(vm->propertyData.currentClarity, row.expected) << row.item.width;
    EXPECT_EQ(calls(u"control_desktop_set_limitsize"_s), row.limits) << row.item.width;
    // The mode goes out as chosen, with the HiDPI flag beside it. Only the clarity limit uses the
    // doubled size: the first row sends 1920 x 1080 with flag 1 here, while its limit is 3840 x
    // 2160.
    EXPECT_EQ(calls(u"control_desktop_change_displaysetting_ex"_s),
              (QList<QJsonArray>{QJsonArray{pid, row.item.width, row.item.height, 32, row.item.hiDPI, 0}}));
    EXPECT_EQ(vm->propertyData.currentDisplaySetting, row.item);
  }
}

TEST_F(ResolutionTest, TheOriginSettingToastsTheRemoteDefaultAndFollowDisplayIsSwitchedOffFirst) {
  auto vm = hostVm(u"RES2"_s);
  // The toast depends on whether the chosen setting equals this one. 2560 x 1440 matches and is
  // announced as the remote default; 1920 x 1080 further down does not and gets the plain text.
  vm->propertyData.originDisplaySetting = setting(2560, 1440);
  awaitTask(vm->switchResolution(setting(2560, 1440)));
  EXPECT_EQ(vmServices->toasts, QStringList{u"Switching to remote default resolution"_s});

  // Follow display is marked as on directly in the state, so the only follow-display call in the
  // log is the one that switches it off.
  vm->propertyData.currentDisplayWithControl = true;
  vm->propertyData.currentFps = FPSType::fps60;
  clearRecords();
  awaitTask(vm->switchResolution(setting(1920, 1080)));
  EXPECT_EQ(vmServices->toasts, QStringList{u"Switching resolution"_s});
  EXPECT_EQ(order({u"control_desktop_set_followdisplayex"_s, u"control_desktop_change_displaysetting_ex"_s}),
            (QStringList{u"control_desktop_set_followdisplayex"_s, u"control_desktop_change_displaysetting_ex"_s}));
  // The 0 after the pid switches follow display off, and the request already carries the new 1920
  // x 1080. The 60 is the frame rate set above.
  EXPECT_EQ(calls(u"control_desktop_set_followdisplayex"_s), (QList<QJsonArray>{QJsonArray{pid, 0, 1920, 1080, 0, 60, 100}}));
  EXPECT_FALSE(vm->propertyData.currentDisplayWithControl);
  EXPECT_GE(vmServices->menuBuilds, 1);

  // A refused setting changes nothing, and the switch's toast is followed by why nothing changed.
  answer(u"control_desktop_change_displaysetting_ex"_s, QJsonArray{-1});
  clearRecords();
  awaitTask(vm->switchResolution(setting(1280, 720)));
  // The size left by the accepted switch above must survive the refusal, so this step relies on
  // the one before it having stored 1920 x 1080.
  EXPECT_EQ(vm->propertyData.currentDisplaySetting, setting(1920, 1080));
  EXPECT_EQ(vmServices->toasts,
            (QStringList{u"Switching resolution"_s,
                         u"The remote computer did not accept this resolution and keeps its current one. Choose another resolution."_s}));
  // Applied without a toast (a reconnect putting the setting back), a refusal stays quiet too.
  answer(u"control_desktop_change_displaysetting_ex"_s, QJsonArray{-1});
  clearRecords();
  awaitTask(vm->switchResolution(setting(1280, 720), false));
  EXPECT_TRUE(vmServices->toasts.isEmpty());
}

TEST_F(ResolutionTest, FirstUseAsksThenContinueFollowsTheLocalMonitorWithThePrivacyScreen) {
  auto vm = hostVm(u"FOL1"_s);
  vm->isSupportBlackScreen = true;
  vm->propertyData.isNewBlackScreenSupport = true;
  vm->propertyData.currentFps = FPSType::fps60;
  vm->propertyData.currentRotation = BoxRotation::zero;
  // These values return in the follow-display request checked below: 2560 and 1440 as its size,
  // and the ratio 1.25 as 125. The 60 there comes from the frame rate set just above.
  vmServices->metrics = QVariantMap{{u"deviceWidth"_s, 2560}, {u"deviceHeight"_s, 1440}};
  vmServices->ratio = 1.25;
  vm->setFullScreenFlag(true);
  // The full-screen state is waited for before the records are cleared, so that nothing logged on
  // the way into full screen is counted as part of the switch.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vm->isFullScreen(); }));
  clearRecords();

  // Cancel only closes the dialog and clears the first-use flag.
  awaitTask(vm->switchResolutionWithControl(true));
  // Polled rather than checked once, so the test does not depend on the dialog's answer being
  // handled before the awaited task ends.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !vm->propertyData.isFirstEnableDisplayWithControl; }));
  ASSERT_EQ(operations->confirmations.size(), 1);
  const RdMenuConfirmation asked = operations->confirmations.first();
  EXPECT_EQ(asked.title, u"Follow Local Resolution"_s);
  EXPECT_EQ(asked.cancelText, u"Cancel"_s);
  EXPECT_EQ(asked.sureText, u"Continue"_s);
  EXPECT_TRUE(calls(u"control_desktop_set_followdisplayex"_s).isEmpty());

  // Cancel has just cleared the flag, so it must be set again for the question to be asked a
  // second time and for the new answer, Continue, to take effect.
  vm->propertyData.isFirstEnableDisplayWithControl = true;
  operations->confirmAnswer = true;
  clearRecords();
  awaitTask(vm->switchResolutionWithControl(true));
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vm->propertyData.currentDisplayWithControl; }));
  EXPECT_EQ(calls(u"control_desktop_set_followdisplayex"_s), (QList<QJsonArray>{QJsonArray{pid, 1, 2560, 1440, 0, 60, 125}}));
  const QString tip = u"Switching to local resolution, privacy screen will enable"_s;
  EXPECT_TRUE(vmServices->toasts.contains(tip));
  EXPECT_EQ(vmServices->toastWidths.value(tip), 350);
  EXPECT_EQ(calls(u"control_desktop_enable_blackscreen2"_s), (QList<QJsonArray>{QJsonArray{pid, 1, 0}}));
  // This marks the privacy screen as switched on by follow display. The switch back below then
  // turns it off too and returns the mode to working.
  EXPECT_TRUE(vm->privacyScreenByFollowDisplay);
  EXPECT_EQ(vm->propertyData.currentDisplaySettingType.followType, RdisplayFollowSettingType::followVnccDisplay);
  EXPECT_EQ(vm->propertyData.currentDisplaySettingType.width, 2560);
  EXPECT_TRUE(vm->isFollowDisplayOn);

  // Switching back off restores the privacy screen follow display switched on.
  clearRecords();
  awaitTask(vm->switchResolutionWithControl(false));
  EXPECT_EQ(calls(u"control_desktop_enable_blackscreen2"_s), (QList<QJsonArray>{QJsonArray{pid, 0, 0}}));
  EXPECT_FALSE(vm->propertyData.currentDisplayWithControl);
  EXPECT_FALSE(vm->propertyData.enablePrivacyScreen);
  EXPECT_EQ(vm->propertyData.privacyModeEnum, PrivacyModeEnum::working);
}

// The size the host reports once a chosen setting had time to apply is told; a host that kept its
// size is told so, and the menu shows the size it kept.
TEST_F(ResolutionTest, TheSizeTheHostReportsAfterASwitchIsToldAndAKeptSizeIsShown) {
  auto vm = hostVm(u"RES3"_s);
  answer(u"control_desktop_get_current_displaysetting"_s, QJsonArray{QJsonArray{1280, 720, 32, 0}});
  clearRecords();
  awaitTask(vm->switchResolution(setting(1280, 720)));
  EXPECT_EQ(vmServices->toasts, QStringList{u"Switching resolution"_s});
  // The read-back comes 3 seconds after the switch, so the queued 1280 x 720 is not used until
  // here. Before that only the switching toast may be present.
  clock->advance(3000);
  EXPECT_EQ(vmServices->toasts, (QStringList{u"Switching resolution"_s, u"The remote screen now runs at 1280 × 720"_s}));

  // Accepted, yet the host still runs at its old size.
  answer(u"control_desktop_get_current_displaysetting"_s, QJsonArray{QJsonArray{1280, 720, 32, 0}});
  clearRecords();
  awaitTask(vm->switchResolution(setting(1920, 1080)));
  // An accepted setting is stored at once, before the host's real size is known. Between here and
  // the read-back the state holds 1920 x 1080; afterwards it falls back to the 1280 x 720 the host
  // reported.
  EXPECT_EQ(vm->propertyData.currentDisplaySetting, setting(1920, 1080));
  clock->advance(3000);
  EXPECT_EQ(vmServices->toasts,
            (QStringList{u"Switching resolution"_s, u"The remote computer kept its resolution at 1280 × 720"_s}));
  EXPECT_EQ(vm->propertyData.currentDisplaySetting.width, 1280);
  EXPECT_EQ(vm->propertyData.currentDisplaySettingType.height, 720);
  EXPECT_GE(vmServices->menuBuilds, 1);

  // A newer choice makes the older read-back moot: one answer, the newer one's.
  answer(u"control_desktop_get_current_displaysetting"_s, QJsonArray{QJsonArray{1920, 1080, 32, 0}});
  clearRecords();
  awaitTask(vm->switchResolution(setting(1280, 720)));
  // The first switch's read-back would fall due at 3000 ms and the second's at 1000 + 3000 = 4000
  // ms. The advance after the second switch ends exactly at 4000 and so passes both moments, yet
  // only one result toast may appear.
  clock->advance(1000);
  awaitTask(vm->switchResolution(setting(1920, 1080)));
  clock->advance(3000);
  EXPECT_EQ(vmServices->toasts, (QStringList{u"Switching resolution"_s, u"Switching resolution"_s,
                                             u"The remote screen now runs at 1920 × 1080"_s}));
}

// "Continue" sends the follow-display request; a core that sends no status event still gets its
// status read, and the user hears the answer instead of nothing.
TEST_F(ResolutionTest, AFollowDisplayRequestWithoutAStatusEventIsAnsweredFromTheStatus) {
  auto vm = hostVm(u"FOL6"_s);
  vmServices->metrics = QVariantMap{{u"deviceWidth"_s, 2560}, {u"deviceHeight"_s, 1440}};
  operations->confirmAnswer = true;
  // The stand-in's status: supported, not on, no answer ("ok" 0), and no status event.
  clearRecords();
  awaitTask(vm->switchResolutionWithControl(true));
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vm->propertyData.currentDisplayWithControl; }));
  ASSERT_EQ(operations->confirmations.size(), 1);
  // Stops one millisecond short of the 10 second wait, so this and the next step together pin the
  // limit: no failure toast at 9999 ms, and one at 10000 ms.
  clock->advance(9999);
  EXPECT_FALSE(vmServices->toasts.contains(u"Failed to switch local resolution"_s));
  clock->advance(1);
  EXPECT_TRUE(vmServices->toasts.contains(u"Failed to switch local resolution"_s)) << vmServices->toasts.join(u" | "_s).toStdString();
  // Giving up also takes back the on state that was set when the request was sent, so the state
  // does not claim a follow display the host never confirmed.
  EXPECT_FALSE(vm->propertyData.currentDisplayWithControl);

  // A host that did switch (both reads of its status, the privacy screen's and the wait's, say
  // so): the success, and nothing twice.
  const QString on = text({{u"support"_s, true}, {u"can_change"_s, true}, {u"ok"_s, 1}, {u"on"_s, true}});
  answer(u"control_desktop_get_followdisplay_status"_s, QJsonArray{on, on});
  clearRecords();
  awaitTask(vm->switchResolutionWithControl(true));
  // The first advance ends the wait and reads the status. The second leaves time for the success
  // toast, which comes 2 seconds after a status that says on. Counting it then shows that the two
  // reads do not announce it twice.
  clock->advance(10000);
  clock->advance(2000);
  EXPECT_EQ(vmServices->toasts.count(u"Local resolution switched successfully"_s), 1) << vmServices->toasts.join(u" | "_s).toStdString();
  EXPECT_EQ(calls(u"control_desktop_get_followdisplay_status"_s).size(), 2);
  EXPECT_TRUE(vm->propertyData.currentDisplayWithControl);

  // Switched off within the wait: no answer of the request that was dropped.
  clearRecords();
  // Both queued answers are used up, so the status is back to "ok" 0. A wait still running would
  // end in the failure toast after 10 seconds, as in the first part; its absence shows that
  // switching off dropped the wait.
  awaitTask(vm->switchResolutionWithControl(true));
  awaitTask(vm->switchResolutionWithControl(false));
  clock->advance(10000);
  EXPECT_FALSE(vmServices->toasts.contains(u"Failed to switch local resolution"_s));
}

TEST_F(ResolutionTest, AForeignPartnerIdSessionMayNotFollowTheLocalDisplay) {
  auto host = makeHost(u"FOL2"_s);
  host->fcStateInfo = HostStateInfo::fromRecentFastCodeJson(u"123456789"_s, QCborMap{});
  RemoteAddrInfo address;
  address.remote = HostStateInfo::fromRecentFastCodeJson(QString(), QCborMap{});
  // The remote side is marked as not owned by this account, which is what gets the switch refused.
  // The address is filled in before the view model is created on this host.
  address.remote->ownedFastcode = false;
  host->remoteAddrInfo = address;
  auto vm = hostVm(u"FOL2"_s, u"windows"_s, host);
  // With the first-use question out of the way, the refusal toast is the direct result of the call
  // and no dialog can stand in between.
  vm->propertyData.isFirstEnableDisplayWithControl = false;
  awaitTask(vm->switchResolutionWithControl(true));
  EXPECT_EQ(vmServices->toasts, QStringList{u"Please login same account on both devices first"_s});
  EXPECT_TRUE(calls(u"control_desktop_set_followdisplayex"_s).isEmpty());
  EXPECT_FALSE(vm->ctrlExtendDisplay(true));
}

TEST_F(ResolutionTest, TheStatusOnAnswerToastsSuccessTwoSecondsLaterAndOffToastsTheFailure) {
  auto vm = hostVm(u"FOL3"_s);
  // One answer for each of the two updates below: the first says on, the second off.
  answer(u"control_desktop_get_followdisplay_status"_s,
         QJsonArray{text({{u"support"_s, true}, {u"can_change"_s, true}, {u"ok"_s, 1}, {u"on"_s, true}}),
                    text({{u"support"_s, true}, {u"can_change"_s, true}, {u"ok"_s, 1}, {u"on"_s, false}})});
  vm->updateFollowDisplayOnStatus();
  // The state follows the status at once, while the success toast waits 2 seconds. A check of the
  // toasts alone would miss that the two are apart.
  EXPECT_TRUE(vm->propertyData.currentDisplayWithControl);
  EXPECT_TRUE(vmServices->toasts.isEmpty());
  clock->advance(2000);
  EXPECT_EQ(vmServices->toasts, QStringList{u"Local resolution switched successfully"_s});

  clearRecords();
  // The key is kept so that the failure can be seen to give the resolution menu entry a new one.
  const auto oldKey = vm->menuItemKeys.value(u"rdMenuResolution"_s);
  vm->updateFollowDisplayOnStatus();
  EXPECT_EQ(vmServices->toasts, QStringList{u"Failed to switch local resolution"_s});
  EXPECT_FALSE(vm->propertyData.currentDisplayWithControl);
  EXPECT_NE(vm->menuItemKeys.value(u"rdMenuResolution"_s), oldKey);
  // Counted after the failure has been handled, so the one extra build belongs to the delayed step
  // 2 seconds later.
  const int builds = vmServices->menuBuilds;
  clock->advance(2000);
  EXPECT_EQ(vmServices->menuBuilds, builds + 1);
}

TEST_F(ResolutionTest, AnUnansweredStatusIsReadElevenTimesTwoSecondsApartThenGivenUp) {
  auto vm = hostVm(u"FOL4"_s);
  // The stand-in's status answers "ok" 0 until told otherwise.
  vm->setFollowDisplayAfterReconnect(true);
  EXPECT_EQ(calls(u"control_desktop_get_followdisplay_status"_s).size(), 1);
  clock->advance(1999);
  EXPECT_EQ(calls(u"control_desktop_get_followdisplay_status"_s).size(), 1);
  // The reads fall at 0, 2000 and so on up to 20000 ms, which makes 11. The clock ends at 1999 +
  // 12 x 2000 = 25999 ms, with room for further reads at 22000 and 24000, so the count is held by
  // the retry limit and not by the end of the test.
  for (int i = 0; i < 12; ++i) clock->advance(2000);
  EXPECT_EQ(calls(u"control_desktop_get_followdisplay_status"_s).size(), 11);
  EXPECT_EQ(log.matching(u"Max retry count reached"_s),
            QStringList{u"error:[remote_desktop_vm_menu] [setFollowDisplayAfterReconnect]  Max retry count reached for "
                        u"setFollowDisplayAfterReconnect"_s});
  // A timer that was never created or is already gone passes as well as one that has stopped; what
  // matters is that no further read is pending.
  EXPECT_FALSE(vm->followDisplayTimer && vm->followDisplayTimer->isActive());
}

TEST_F(ResolutionTest, OnlyAnAnswerWithoutOkSchedulesARetry) {
  auto vm = hostVm(u"FOL5"_s);
  // Counts how often the callback runs. The return value tells whether a retry was scheduled, and
  // the callback itself runs later on the clock.
  int retries = 0;
  // No status object at all reads as -2: nothing is scheduled.
  EXPECT_FALSE(vm->_checkFollowDisplayStatusOk(-2, [&retries] { ++retries; }));
  EXPECT_FALSE(vm->_checkFollowDisplayStatusOk(1, [&retries] { ++retries; }));
  clock->advance(4000);
  EXPECT_EQ(retries, 0);
  EXPECT_TRUE(vm->_checkFollowDisplayStatusOk(0, [&retries] { ++retries; }));
  // 4000 ms is twice the 2 second gap between reads, so a count of 1 also shows that the callback
  // fires once and does not repeat.
  clock->advance(4000);
  EXPECT_EQ(retries, 1);

  // A status object without "ok" counts as 0, a missing one as -2: the re-check of a missing
  // one goes on without retrying.
  answer(u"control_desktop_get_followdisplay_status"_s,
         QJsonArray{text({{u"support"_s, true}, {u"can_change"_s, false}}), QJsonValue()});
  vm->setFollowDisplayAfterReconnect(false);
  EXPECT_EQ(log.matching(u"setFollowDisplayAfterReconnect enable=false canChange=false ok=0"_s).size(), 1);
  // The retry caused by the first answer runs now and takes the second, missing answer, which is
  // logged as ok=-2.
  clock->advance(2000);
  EXPECT_EQ(log.matching(u"setFollowDisplayAfterReconnect enable=false canChange=false ok=-2"_s).size(), 1);
  EXPECT_TRUE(log.matching(u"setFollowDisplayAfterReconnect enable=false canChange=false ok=0"_s).size() == 1);
}

TEST_F(ResolutionTest, ScreenSwitchesAreRefusedFailedOrTurnTheFollowMouseOptionOff) {
  auto vm = hostVm(u"SCR1"_s);
  // With one screen that is already current there is nothing to switch to, so no call may reach
  // the core.
  vm->propertyData.screenCount = 1;
  vm->propertyData.screenIndex = 0;
  awaitTask(vm->switchScreen(0));
  EXPECT_TRUE(calls(u"control_desktop_switch_screen"_s).isEmpty());

  vm->propertyData.screenCount = 2;
  answer(u"control_desktop_switch_screen"_s, QJsonArray{-1});
  awaitTask(vm->switchScreen(1));
  EXPECT_EQ(vmServices->toasts, QStringList{u"Switch failed"_s});
  // The index changes only once the core accepts the switch; after a refusal it still names the
  // screen being shown.
  EXPECT_EQ(vm->propertyData.screenIndex, 0);

  vm->isSupportScreenFlowRemotedMouse = true;
  vm->propertyData.screenFlowRemotedMouseEnable = true;
  vm->screenFollowMouseApplied = true;
  clearRecords();
  // The single -1 answer was used up by the switch before, so this one is accepted. Choosing a
  // screen by hand ends following the remote mouse, and one toast tells both results.
  awaitTask(vm->switchScreen(1));
  EXPECT_EQ(calls(u"control_desktop_switch_screen"_s), (QList<QJsonArray>{QJsonArray{pid, 1, 0}}));
  EXPECT_EQ(vmServices->toasts,
            QStringList{u"Switched successfully, Auto-switch screen following remote mouse has been disabled."_s});
  EXPECT_FALSE(vm->propertyData.screenFlowRemotedMouseEnable);
  EXPECT_EQ(calls(u"control_desktop_enable_client_switch_screen_with_mosue"_s), (QList<QJsonArray>{QJsonArray{pid, 0}}));
  EXPECT_EQ(vm->propertyData.screenIndex, 1);
}

TEST_F(ResolutionTest, VirtualScreensAreCountedBetweenNoneAndThree) {
  auto vm = hostVm(u"EXT1"_s);
  // Builds a status in which virtual screens are supported and can be changed, so that only "ok"
  // and the current count decide the result.
  const auto status = [](int ok, int count) {
    return text({{u"ok"_s, ok}, {u"support"_s, true}, {u"can_change"_s, true}, {u"current_count"_s, count}});
  };
  struct Row {
    QString status;
    bool add;
    // Serves twice: as the expected return value, and as whether exactly one or no configuration
    // call is made.
    bool sent;
    QString toast;
  };
  const QList<Row> rows{
      {status(1, 3), true, false, u"Create failed, retry"_s},
      {status(1, 0), false, false, u"Create failed, retry"_s},
      {status(0, 1), true, false, u"Create failed, retry"_s},
      {text({{u"ok"_s, 1}, {u"support"_s, false}, {u"can_change"_s, true}}), true, false, u"Requires Windows 10 or later"_s},
      {status(1, 1), true, true, u"Creating virtual screen"_s},
      {status(1, 2), false, true, u"Deleting virtual screen"_s},
  };
  for (const Row& row : rows) {
    clearRecords();
    answer(u"control_desktop_get_extenddisplay_status"_s, QJsonArray{row.status});
    EXPECT_EQ(vm->ctrlExtendDisplay(row.add), row.sent) << row.status.toStdString();
    EXPECT_EQ(vmServices->toasts, QStringList{row.toast}) << row.status.toStdString();
    EXPECT_EQ(calls(u"control_desktop_config_extenddisplay_ex"_s).size(), row.sent ? 1 : 0);
  }
  // The last add asked for two screens, the remove for one.
  EXPECT_EQ(vm->propertyData.lastRemoteVirtualScreenCount, 1);
  // The records are cleared for each row, so only the last row's call is left. It carries the
  // count wanted afterwards: removing one from 2 sends 1.
  EXPECT_EQ(calls(u"control_desktop_config_extenddisplay_ex"_s), (QList<QJsonArray>{QJsonArray{pid, 1}}));
  EXPECT_TRUE(vm->extendDisplayCtrlTick.has_value());
}

TEST_F(ResolutionTest, TheSessionStartReappliesASavedFollowDisplayOrRechecksOnceFiveSecondsLater) {
  auto vm = hostVm(u"START1"_s);
  vm->propertyData.currentDisplayWithControl = true;
  // The question counts as already answered, so the saved follow display is applied again without
  // a dialog.
  vm->propertyData.isFirstEnableDisplayWithControl = false;
  vm->propertyData.displaySettingList = {setting(1920, 1080)};
  vmServices->metrics = QVariantMap{{u"deviceWidth"_s, 1920}, {u"deviceHeight"_s, 1200}};
  answer(u"control_desktop_get_followdisplay_status"_s,
         QJsonArray{text({{u"support"_s, true}, {u"can_change"_s, true}, {u"ok"_s, 1}, {u"on"_s, false}})});
  awaitTask(vm->startCheckisSupportFollowdisplay());
  EXPECT_TRUE(vm->isSupportFollowDisplay);
  // The size comes from the local monitor, 1920 x 1200, and not from the 1920 x 1080 in the host's
  // list. This test sets no frame rate, and 15 is sent.
  EXPECT_EQ(calls(u"control_desktop_set_followdisplayex"_s), (QList<QJsonArray>{QJsonArray{pid, 1, 1920, 1200, 0, 15, 100}}));
  EXPECT_EQ(vm->propertyData.displaySettingListAtStart.size(), 1);
  EXPECT_EQ(vm->privacyModeBeforeFollowDisplay, PrivacyModeEnum::working);
  // No toast: the re-apply is silent.
  EXPECT_TRUE(vmServices->toasts.isEmpty());

  // Not supported: the saved value is cleared and the check runs once more after 5 s.
  auto other = hostVm(u"START2"_s);
  other->propertyData.currentDisplayWithControl = true;
  const QString refused = text({{u"support"_s, false}, {u"can_change"_s, false}, {u"ok"_s, 1}});
  answer(u"control_desktop_get_followdisplay_status"_s, QJsonArray{refused, refused});
  awaitTask(other->startCheckisSupportFollowdisplay());
  // The saved value is cleared right after the first refusal, without waiting for the second
  // check.
  EXPECT_FALSE(other->propertyData.currentDisplayWithControl);
  EXPECT_EQ(calls(u"control_desktop_get_followdisplay_status"_s).size(), 1);
  clock->advance(5000);
  EXPECT_EQ(calls(u"control_desktop_get_followdisplay_status"_s).size(), 2);
  // Twice the 5 second delay passes without another read, so the second refusal does not schedule
  // a third check.
  clock->advance(10000);
  EXPECT_EQ(calls(u"control_desktop_get_followdisplay_status"_s).size(), 2);
}

}  // namespace
