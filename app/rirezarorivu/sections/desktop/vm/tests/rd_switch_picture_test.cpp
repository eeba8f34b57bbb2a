// Frame rate, clarity, the performance presets, bitrate, HDR, render mode and the desktop and
// pointer modes, on the stand-in core's call log.

#include "app_sub_window_core.h"
#include "app_sub_window_manger.h"
#include "app_window_manager.h"
#include "fake_multi_window.h"
#include "rd_switch_fixture.h"
#include "sub_window_utils.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

class PictureTest : public SwitchTest {};

// A rate above what either side can show is lowered to what both can, and the dialog says whose
// limit it was. For 144 chosen, limits of 60 here and 144 there give 60 and name this device, 30
// and 30 give 30 and name both, and 144 and 60 give 60 and name the remote.
TEST_F(PictureTest, AFrameRateEitherSideCannotShowIsLoweredAndToldInTheToastDialog) {
  struct Row {
    int localMax;
    int remoteReported;
    QString platform;
    FPSType chosen;
    int applied;
    QString dialog;
  };
  const QList<Row> rows{
      {60, 144, u"windows"_s, FPSType::fps144, 60, u"This device's performance does not support 144fps, switched to 60fps"_s},
      {30, 30, u"windows"_s, FPSType::fps144, 30, u"Both devices do not support 144fps, switched to 30fps"_s},
      {144, 60, u"windows"_s, FPSType::fps144, 60, u"Remote device does not support 144fps, switched to 60fps"_s},
      // A HarmonyOS remote's maximum is not asked for 60.
      {60, 30, u"harmony"_s, FPSType::fps60, 60, QString()},
  };
  // Gives each row a host id of its own, FPS0 to FPS3, and so a fresh session.
  int n = 0;
  for (const Row& row : rows) {
    auto vm = hostVm(u"FPS"_s + QString::number(n++), row.platform);
    vm->localMaxFps = row.localMax;
    remoteMaxFps(row.remoteReported);
    vm->propertyData.currentDesktopMode = DesktopMode::game;
    vm->propertyData.currentClarity = Clarity::hd;
    // The result is true only when the choice went through as made; a lowered rate, or a clarity
    // that had to give way, returns false.
    const bool asChosen = vm->switchFps(row.chosen);
    // The second argument is the rate and the fourth the lock: 0 here, and 1 in the tests that set
    // isFpsLocked.
    EXPECT_EQ(calls(u"control_desktop_set_maxfps"_s), (QList<QJsonArray>{QJsonArray{pid, row.applied, 1, 0, 0}}))
        << row.applied;
    EXPECT_EQ(fpsNumber(vm->propertyData.currentFps), row.applied);
    // The two kinds of message exclude each other: a rate taken as chosen gives the plain toast, a
    // lowered one only the dialog.
    if (row.dialog.isEmpty()) {
      EXPECT_TRUE(asChosen);
      EXPECT_TRUE(vmServices->toastDialogs.isEmpty());
      EXPECT_EQ(vmServices->toasts, QStringList{u"Switched"_s});
      continue;
    }
    EXPECT_FALSE(asChosen);
    EXPECT_EQ(vmServices->toastDialogs, QStringList{row.dialog + u" | Learn more"_s}) << row.applied;
    EXPECT_TRUE(vmServices->toasts.isEmpty());
  }
  // The dialog's button opens the help page and reports it.
  ASSERT_TRUE(vmServices->toastDialogButton);
  // The button is the one from the third row, since the fourth opened no dialog and clearRecords
  // does not drop it. The events are cleared so that only its own report remains.
  vmServices->events.clear();
  vmServices->toastDialogButton();
  EXPECT_EQ(vmServices->openedUrls, QStringList{u"https://127.0.0.1:18443/help/frame-rate"_s});
  EXPECT_EQ(vmServices->events, QStringList{u"远程电脑桌面_桌面/帧率调节提示/了解更多"_s});
}

// 144fps and 8K cannot be in force together, and the later choice wins: a new rate lowers the
// clarity, a new clarity lowers the rate. The lock is on throughout, so each rate call carries 1
// as its fourth argument.
TEST_F(PictureTest, TheFrameRateAndEightKClarityGiveWayToEachOther) {
  auto vm = hostVm(u"FPS8K"_s);
  vm->localMaxFps = 144;
  remoteMaxFps(144);
  vm->propertyData.currentDesktopMode = DesktopMode::game;
  vm->propertyData.currentClarity = Clarity::uhd8k;
  vm->propertyData.isFpsLocked = true;
  // 144 under 8K lowers the clarity to 4K.
  EXPECT_FALSE(vm->switchFps(FPSType::fps144));
  EXPECT_EQ(calls(u"control_desktop_set_limitsize"_s), (QList<QJsonArray>{QJsonArray{pid, 1, 3840, 2160, 0}}));
  EXPECT_EQ(calls(u"control_desktop_set_maxfps"_s), (QList<QJsonArray>{QJsonArray{pid, 144, 1, 1, 0}}));
  // In this enum hf is the step of 3840 x 2160, while uhd, used in the next test, is the one of
  // 2560 x 1440.
  EXPECT_EQ(vm->propertyData.currentClarity, Clarity::hf);
  EXPECT_EQ(vmServices->toasts, QStringList{u"144fps supports up to 4K, switched"_s});
  // The split windows take the rate with the main window's lock.
  EXPECT_EQ(operations->argsOf(u"updateAllSplitScreenFps"_s),
            (QList<QVariantList>{QVariantList{QVariant::fromValue(FPSType::fps144), true}}));

  // 8K chosen at 144 drops the rate to 60.
  vm->propertyData.isSupport8K = true;
  clearRecords();
  // switchClarity asks the remote for its display size first; without an answer of 7680 x 4320 the
  // test would depend on the display check and not on the frame rate.
  answer(u"control_desktop_get_current_displaysetting"_s, QJsonArray{QJsonArray{7680, 4320, 32, 0}});
  EXPECT_FALSE(awaitTask(vm->switchClarity(Clarity::uhd8k)));
  EXPECT_EQ(calls(u"control_desktop_set_maxfps"_s), (QList<QJsonArray>{QJsonArray{pid, 60, 1, 1, 0}}));
  EXPECT_EQ(calls(u"control_desktop_set_limitsize"_s), (QList<QJsonArray>{QJsonArray{pid, 1, 7680, 4320, 0}}));
  EXPECT_EQ(vm->propertyData.currentFps, FPSType::fps60);
  EXPECT_EQ(vm->propertyData.currentClarity, Clarity::uhd8k);
  EXPECT_EQ(vmServices->toasts, QStringList{u"8K supports up to 60fps, switched"_s});
}

// The remote display is 2560 x 1440, too small for the 3840 x 2160 of hf. Without the second
// argument the choice is refused and nothing is sent; with it the session takes the largest step
// that fits. Both return false, because neither gives the clarity asked for.
TEST_F(PictureTest, AClarityTheRemoteDisplayCannotTakeIsRefusedOrWithDownGradeLowered) {
  auto vm = hostVm(u"CLR"_s);
  // Two answers are queued because each of the two switchClarity calls below reads the display
  // size once.
  answer(u"control_desktop_get_current_displaysetting"_s, QJsonArray{QJsonArray{2560, 1440, 32, 0}, QJsonArray{2560, 1440, 32, 0}});
  EXPECT_FALSE(awaitTask(vm->switchClarity(Clarity::hf)));
  EXPECT_EQ(vmServices->toasts, QStringList{u"4K only supports 4K devices"_s});
  EXPECT_TRUE(calls(u"control_desktop_set_limitsize"_s).isEmpty());

  clearRecords();
  EXPECT_FALSE(awaitTask(vm->switchClarity(Clarity::hf, true)));
  EXPECT_EQ(vm->propertyData.currentClarity, Clarity::uhd);
  EXPECT_EQ(calls(u"control_desktop_set_limitsize"_s), (QList<QJsonArray>{QJsonArray{pid, 1, 2560, 1440, 0}}));
  EXPECT_EQ(calls(u"control_desktop_preset_size"_s), (QList<QJsonArray>{QJsonArray{pid, u""_s, 1, 2560, 1440}}));
  EXPECT_EQ(vmServices->toasts, QStringList{u"4K not supported, switched to 2K"_s});
}

// A preset is a chain of single switches, each with its own core call. The order of these calls
// and the single toast at the end are what the test holds fast, so a step that shows its own
// "Switched" would break it.
TEST_F(PictureTest, ThePresetsReachTheCoreInTableOrderWithOneSummaryToast) {
  auto vm = hostVm(u"PRE1"_s);
  vm->propertyData.currentDesktopMode = DesktopMode::realColor;
  vm->propertyData.currentFps = FPSType::fps30;
  vm->propertyData.isEnableHardDecode = false;
  awaitTask(vm->switchPerformanceMode(PerformanceMode::speed));
  // This list only selects which calls are compared; order returns them in the order the core
  // received them, so the list's own order has no effect.
  const QStringList picture{u"control_desktop_set_limitsize"_s, u"control_desktop_preset_size"_s,
                            u"control_desktop_switch_mode"_s, u"control_desktop_set_mode"_s,
                            u"control_desktop_set_maxfps"_s};
  EXPECT_EQ(order(picture),
            (QStringList{u"control_desktop_set_limitsize"_s, u"control_desktop_preset_size"_s,
                         u"control_desktop_switch_mode"_s, u"control_desktop_set_mode"_s,
                         u"control_desktop_set_maxfps"_s, u"control_desktop_set_maxfps"_s}));
  EXPECT_EQ(calls(u"control_desktop_set_limitsize"_s), (QList<QJsonArray>{QJsonArray{pid, 1, 1920, 1080, 0}}));
  EXPECT_EQ(calls(u"control_desktop_preset_size"_s), (QList<QJsonArray>{QJsonArray{pid, u""_s, 1, 1920, 1080}}));
  EXPECT_EQ(calls(u"control_desktop_switch_mode"_s), (QList<QJsonArray>{QJsonArray{pid, 1, 0}}));
  EXPECT_EQ(calls(u"control_desktop_set_mode"_s), (QList<QJsonArray>{QJsonArray{pid, 1, 0}}));
  // The rate is sent twice: first 30, the rate the session started with, then 15, the rate of the
  // speed preset.
  EXPECT_EQ(calls(u"control_desktop_set_maxfps"_s),
            (QList<QJsonArray>{QJsonArray{pid, 30, 1, 0, 0}, QJsonArray{pid, 15, 1, 0, 0}}));
  // The preset turns hardware decoding on, which was off, and the setting is written as "1".
  EXPECT_EQ(vmServices->configWrites, QStringList{u"1"_s});
  EXPECT_EQ(vmServices->toasts, QStringList{u"Switched"_s});
  EXPECT_EQ(vm->propertyData.currentPerformanceMode, PerformanceMode::speed);
  EXPECT_TRUE(vm->propertyData.isEnableHardDecode);

  // High performance sets its rate before the lock is released.
  vm->localMaxFps = 60;
  remoteMaxFps(60);
  vm->propertyData.isFpsLocked = true;
  vm->propertyData.isSupport4K = true;
  clearRecords();
  awaitTask(vm->switchPerformanceMode(PerformanceMode::highPerformance));
  // Both calls carry 60; only the fourth argument differs, 1 while the lock holds and then 0 for
  // its release. In the other order the new rate would go out with the lock already gone.
  EXPECT_EQ(calls(u"control_desktop_set_maxfps"_s),
            (QList<QJsonArray>{QJsonArray{pid, 60, 1, 1, 0}, QJsonArray{pid, 60, 1, 0, 0}}));
  EXPECT_FALSE(vm->propertyData.isFpsLocked);
}

TEST_F(PictureTest, BitrateHdrAndRenderModeSwitches) {
  auto vm = hostVm(u"PIC"_s);
  vm->switchBitrate(2.0);
  // The session keeps the chosen factor 2.0, while the core is given three figures worked out for
  // it.
  EXPECT_EQ(calls(u"control_desktop_set_encode_bitrate_param"_s), (QList<QJsonArray>{QJsonArray{pid, 4000, 0.25, 1.5}}));
  EXPECT_EQ(vm->propertyData.bitrate, 2.0);
  EXPECT_EQ(operations->argsOf(u"syncSplitScreenEvent"_s),
            (QList<QVariantList>{QVariantList{u"splitScreenEventSwitchBitrate"_s, QVariantMap{{u"bit"_s, 2.0}}}}));

  // The control side has no HEVC decoder: the tip is told and nothing is sent.
  clearRecords();
  vm->setHdr(true);
  // Only the presence of one tip is checked, not its wording.
  EXPECT_EQ(vmServices->toasts.size(), 1);
  EXPECT_FALSE(vmServices->toasts.value(0).isEmpty());
  EXPECT_TRUE(calls(u"control_desktop_set_hdr_ex"_s).isEmpty());
  EXPECT_FALSE(vm->propertyData.enableHDR);

  // A render-mode change with a native view releases the view and binds a new one.
  vm->isSupportNativeView = true;
  // The starting mode must differ from the one chosen below, because choosing the mode in force
  // returns without doing anything.
  vm->propertyData.currentRenderMode = RenderMode::intellect;
  clearRecords();
  awaitTask(vm->switchRenderModel(RenderMode::software));
  // The order matters: the old view is released before the new texture is asked for, and the last
  // line shows that the new one was completed.
  EXPECT_EQ(log.matching(u"switchRenderModel"_s),
            (QStringList{u"info:[remote_desktop_vm_menu] switchRenderModel start release view"_s,
                         u"info:[remote_desktop_vm_menu] switchRenderModel start create texture"_s,
                         u"info:[remote_desktop_vm_menu] switchRenderModel finish create texture"_s}));
  EXPECT_EQ(vm->propertyData.currentRenderMode, RenderMode::software);
  // The same mode again does nothing.
  clearRecords();
  awaitTask(vm->switchRenderModel(RenderMode::software));
  EXPECT_TRUE(log.matching(u"switchRenderModel"_s).isEmpty());
}

// Leaving game mode at 60fps brings the rate down to 30, and the stored rate follows what was
// sent. Entering it again with HDR on sends the HDR state once more, to the core and to the split
// windows.
TEST_F(PictureTest, DesktopModesLowerTheRateLeavingGameAndResendHdrEnteringIt) {
  auto vm = hostVm(u"MODE1"_s);
  vm->propertyData.currentDesktopMode = DesktopMode::game;
  vm->propertyData.currentFps = FPSType::fps60;
  EXPECT_TRUE(awaitTask(vm->switchDesktopMode(DesktopMode::realColor, 0)));
  EXPECT_EQ(calls(u"control_desktop_set_maxfps"_s), (QList<QJsonArray>{QJsonArray{pid, 30, 1, 0, 0}}));
  EXPECT_EQ(vm->propertyData.currentFps, FPSType::fps30);
  EXPECT_EQ(vm->propertyData.currentDesktopMode, DesktopMode::realColor);
  EXPECT_EQ(vmServices->toasts, QStringList{u"Switched"_s});
  EXPECT_GE(vmServices->menuBuilds, 1);
  // Told to the split windows after each of the two core calls.
  EXPECT_EQ(operations->argsOf(u"updateAllSplitScreenDesktopMode"_s).size(), 2);

  // Set directly in the data, so no HDR call goes out here and the one found below comes from the
  // mode switch.
  vm->propertyData.enableHDR = true;
  clearRecords();
  awaitTask(vm->switchDesktopMode(DesktopMode::game, 0));
  // The third argument is 1 for on; switching HDR off sends 0 there and 1 in the last place.
  EXPECT_EQ(calls(u"control_desktop_set_hdr_ex"_s), (QList<QJsonArray>{QJsonArray{pid, 0, 1, 0}}));
  EXPECT_EQ(operations->argsOf(u"updateAllSplitScreenHdr"_s).size(), 1);
}

// The session starts at 144fps and locked, so both the rate of 30 and the cleared lock in the
// first rate call are the work of the mode switch.
TEST_F(PictureTest, TheSmartModeOnAPrtcRemoteSwitchesPrtcOnAtThirtyUnlocked) {
  auto vm = hostVm(u"MODE2"_s);
  channelProperty(static_cast<int>(RChannelPropertyType::iClientSupportPRTC), QJsonObject{{u"tag"_s, 1}, {u"value"_s, 1}});
  vm->propertyData.currentDesktopMode = DesktopMode::game;
  vm->propertyData.currentFps = FPSType::fps144;
  vm->propertyData.isFpsLocked = true;
  awaitTask(vm->switchDesktopMode(DesktopMode::intellect, 0));
  // Set to null before the checks, since the ASSERT below can leave the test early and would skip
  // it.
  channelProperty(static_cast<int>(RChannelPropertyType::iClientSupportPRTC), QJsonValue());
  EXPECT_EQ(calls(u"control_desktop_enable_prtcdesktop"_s), (QList<QJsonArray>{QJsonArray{pid, 1, 0}}));
  const QList<QJsonArray> rates = calls(u"control_desktop_set_maxfps"_s);
  // The list must not be empty when first() is called on it.
  ASSERT_FALSE(rates.isEmpty());
  EXPECT_EQ(rates.first(), (QJsonArray{pid, 30, 1, 0, 0}));
  EXPECT_EQ(vm->propertyData.currentFps, FPSType::fps30);
  EXPECT_EQ(operations->argsOf(u"syncSplitScreenEvent"_s).value(0).value(0), u"splitScreenEventSwitchPrtc"_s);
}

// Three things decide: the platform, a detected border and whether the user was asked before. The
// first calibration waits for a confirmation and notes it in isFirstClickBlackBorder; later ones
// skip the question. On a windows host the same border leads to neither a question nor a call.
TEST_F(PictureTest, CalibrationAsksOnAKvmHostWithABorderOnceAndNeverElsewhere) {
  auto vm = hostVm(u"KVM1"_s, u"pexakvm"_s);
  vm->isBlackBorderDetected = true;
  // Built from two corners, so this is an area of 1900 x 1040 starting at 10, 20.
  vm->blackBorderRect = QRectF(QPointF(10, 20), QPointF(1910, 1060));
  // The fixture declines by default, which would end the calibration before its core call.
  operations->confirmAnswer = true;
  vm->calibrateBlackBorderCoordinates(true);
  // The question is answered in a task, so the flag is set only after the event loop has run.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vm->propertyData.isFirstClickBlackBorder; }));
  ASSERT_EQ(operations->confirmations.size(), 1);
  EXPECT_EQ(operations->confirmations.first().title, u"Screen Calibration"_s);
  EXPECT_EQ(calls(u"control_desktop_calibrate_coordinates"_s).size(), 1);
  EXPECT_TRUE(vm->propertyData.enableDesktopBlackBorder);

  // Later calibrations run at once; a failed one still keeps the requested state.
  clearRecords();
  answer(u"control_desktop_calibrate_coordinates"_s, QJsonArray{-1});
  vm->calibrateBlackBorderCoordinates(false);
  EXPECT_TRUE(operations->confirmations.isEmpty());
  EXPECT_EQ(vmServices->toasts, QStringList{u"Calibration failed"_s});
  EXPECT_FALSE(vm->propertyData.enableDesktopBlackBorder);

  // hostVm clears the records, so the empty lists below speak for this host alone.
  auto other = hostVm(u"WIN1"_s);
  other->isBlackBorderDetected = true;
  other->blackBorderRect = QRectF(QPointF(10, 20), QPointF(1910, 1060));
  other->calibrateBlackBorderCoordinates(true);
  EXPECT_TRUE(operations->confirmations.isEmpty());
  EXPECT_TRUE(calls(u"control_desktop_calibrate_coordinates"_s).isEmpty());
  EXPECT_FALSE(other->propertyData.isFirstClickBlackBorder);
}

TEST_F(PictureTest, PointerAndScreenFollowSwitches) {
  auto vm = hostVm(u"PTR"_s);
  vm->switchMouseMode(MouseMode::pointer);
  EXPECT_EQ(vm->propertyData.currentMouseMode, MouseMode::pointer);
  EXPECT_TRUE(log.matching(u"switchMouseMode true"_s).size() == 1);

  vm->switchTouchScreenMode(true);
  EXPECT_EQ(calls(u"control_desktop_set_client_contorl_mode"_s), (QList<QJsonArray>{QJsonArray{pid, 1}}));
  EXPECT_EQ(vmServices->toasts.last(), u"Enabling Touch Mode..."_s);

  // Follow-mouse: not with split screen or one screen; the first switch-on tells once.
  vm->propertyData.screenCount = 1;
  // With a single screen there is nothing to follow to, so the request is not applied.
  vm->switchScreenFlowRemotedMouse(true);
  EXPECT_FALSE(vm->screenFollowMouseApplied);
  vm->propertyData.screenCount = 2;
  vm->isSupportScreenFlowRemotedMouse = true;
  clearRecords();
  // Switching on twice sends two calls but shows one toast, because the first clears
  // screenFlowRemotedMouseEnableFirst.
  vm->switchScreenFlowRemotedMouse(true);
  vm->switchScreenFlowRemotedMouse(true);
  EXPECT_EQ(calls(u"control_desktop_enable_client_switch_screen_with_mosue"_s),
            (QList<QJsonArray>{QJsonArray{pid, 1}, QJsonArray{pid, 1}}));
  EXPECT_EQ(vmServices->toasts.size(), 1);
  EXPECT_FALSE(vm->propertyData.screenFlowRemotedMouseEnableFirst);
  // Split screen rules the mode out: asking for it again leaves it switched off.
  vm->propertyData.splitScreenEnable = true;
  vm->switchScreenFlowRemotedMouse(true);
  EXPECT_FALSE(vm->propertyData.screenFlowRemotedMouseEnable);
}

// Locking the rate needs game mode, so the session changes from realColor to game first, and that
// change takes the rate from 30 to 15. The lock is then sent with 15. Sent earlier, it would carry
// the old rate. One toast covers both changes.
TEST_F(PictureTest, LockingOutsideGameModeBringsGameModeAtFifteen) {
  auto vm = hostVm(u"LOCK"_s);
  vm->propertyData.screenShowStatus = ScreenShowStatus::single;
  vm->propertyData.currentDesktopMode = DesktopMode::realColor;
  vm->propertyData.currentFps = FPSType::fps30;
  clearRecords();
  awaitTask(vm->switchOpenLockFps(true));
  EXPECT_TRUE(vm->propertyData.isFpsLocked);
  EXPECT_EQ(vm->propertyData.currentDesktopMode, DesktopMode::game);
  EXPECT_EQ(vm->propertyData.currentFps, FPSType::fps15);
  // The lock is sent last, with the rate the mode switch left.
  EXPECT_EQ(calls(u"control_desktop_set_maxfps"_s).last(), (QJsonArray{pid, 15, 1, 1, 0}));
  EXPECT_EQ(vmServices->toasts, QStringList{u"FPS locked, game mode enabled\nActual FPS may vary with performance"_s});
}

// Choosing the same value twice writes the setting and tells the split windows twice, but the
// picture is refreshed only by the first, which really changes it.
TEST_F(PictureTest, HardDecodingRefreshesOnlyOnAChangeAndHdrOffIsSentOnlyWhenOn) {
  auto vm = hostVm(u"HWD"_s);
  vm->propertyData.isEnableHardDecode = false;
  vm->switchHardDecode(true);
  vm->switchHardDecode(true);
  // Each write finishes in its own task, so the test waits for both before it counts the
  // refreshes.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vmServices->configWrites.size() == 2; }));
  EXPECT_EQ(vmServices->configWrites, (QStringList{u"1"_s, u"1"_s}));
  EXPECT_EQ(calls(u"control_desktop_refresh"_s).size(), 1);
  EXPECT_EQ(operations->argsOf(u"updateAllSplitScreenControlDesktopRefresh"_s).size(), 1);
  EXPECT_EQ(operations->argsOf(u"syncSplitScreenEvent"_s).size(), 2);

  // HDR is already off, so switching it off sends nothing; with the flag set, the same request
  // reaches the core.
  vm->propertyData.enableHDR = false;
  vm->setHdr(false);
  EXPECT_TRUE(calls(u"control_desktop_set_hdr_ex"_s).isEmpty());
  vm->propertyData.enableHDR = true;
  vm->setHdr(false);
  EXPECT_EQ(calls(u"control_desktop_set_hdr_ex"_s), (QList<QJsonArray>{QJsonArray{pid, 0, 0, 1}}));
  EXPECT_FALSE(vm->propertyData.enableHDR);
}

// The service does not keep the switch: the session goes back to the decoding in force and says
// so, and neither the core nor the split screens hear of the refused value.
TEST_F(PictureTest, AHardDecodingSwitchTheServiceRefusesIsPutBackAndNamed) {
  auto vm = hostVm(u"HWDR"_s);
  vm->propertyData.isEnableHardDecode = false;
  vmServices->refuseConfig = true;
  // The saves are compared with a starting value, because the set-up in hostVm saves too and
  // clearRecords does not reset this count.
  const int savesBefore = vmServices->propertySaves;
  const int buildsBefore = vmServices->menuBuilds;
  vm->switchHardDecode(true);
  // The toast is the sign that the refusal has been handled; before it the session may still hold
  // the new value.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !vmServices->toasts.isEmpty(); }));
  // The refused write is recorded as well: the list shows what was asked for, not what was kept.
  EXPECT_EQ(vmServices->configWrites, QStringList{u"1"_s});
  EXPECT_FALSE(vm->propertyData.isEnableHardDecode);
  EXPECT_EQ(vmServices->toasts,
            QStringList{u"\"Hardware decode preferred\" was not saved: the local service refused it"_s});
  EXPECT_GT(vmServices->menuBuilds, buildsBefore);
  // Saved as switched, then as put back.
  EXPECT_GE(vmServices->propertySaves - savesBefore, 2);
  EXPECT_TRUE(calls(u"control_desktop_refresh"_s).isEmpty());
  EXPECT_TRUE(operations->argsOf(u"syncSplitScreenEvent"_s).isEmpty());
  EXPECT_TRUE(operations->argsOf(u"updateAllSplitScreenControlDesktopRefresh"_s).isEmpty());

  // Once the service keeps it again, the switch goes through.
  vmServices->refuseConfig = false;
  vmServices->toasts.clear();
  vm->switchHardDecode(true);
  // The refresh follows only a write that was kept. There was none up to here, so the one call
  // belongs to this second switch.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return calls(u"control_desktop_refresh"_s).size() == 1; }));
  EXPECT_TRUE(vm->propertyData.isEnableHardDecode);
  EXPECT_TRUE(vmServices->toasts.isEmpty());
}

// The registry of the main window already lists a file window for this host under id 7, and the
// fake counts 7 as open. Each request must therefore find it and show it, without creating
// another.
TEST_F(PictureTest, OpeningTheFileWindowTwiceBringsTheOpenOneForward) {
  FakeMultiWindow windows;
  // The fake has to be in place before the window classes below are set up, so that their traffic
  // goes to it.
  vn::toolkit::MultiWindow::setInstance(&windows);
  AppWindowManager::share().markSubWindow();
  AppSubWindowManger::share().initData(AppWindowBaseModel(true, u"remoteScreen"_s, u"own"_s), u"4"_s);
  AppSubWindowCore::share().install();
  auto vm = hostVm(u"FILES"_s);
  const QString key = SubWindowUtils::makeVornRemoteDesktopKeyCode(u"FILES"_s, PluginType::file);
  QCborMap registry;
  // The key must be the one openRemoteFile builds for this host and the file plugin, or the open
  // window would not be found.
  registry.insert(key, AppWindowBaseModel(true, u"remoteScreen"_s, key, u"7"_s).toJsonFullMap());
  windows.openIds.append(7);
  // Answers the lookup of the window registry and gives null for every other method. It holds the
  // registry by reference, so the map has to live as long as the fake is in use.
  windows.answer = [&registry](const FakeMultiWindow::Call& call) -> QCborValue {
    if (call.method == u"getMainWindowMap"_s) return registry;
    return QCborValue(QCborValue::Null);
  };
  awaitTask(vm->openRemoteFile());
  awaitTask(vm->openRemoteFile());
  EXPECT_EQ(windows.operationNames(7).count(u"show"_s), 2) << windows.operationNames(7).join(u',').toStdString();
  EXPECT_TRUE(windows.created.isEmpty());
  // These window objects are shared and outlive the test, while the fake is a local variable. The
  // view model goes first, then the pointer to the fake is taken back, and the shared state is
  // reset for the tests that follow.
  vm->dispose();
  vn::toolkit::MultiWindow::setInstance(nullptr);
  AppWindowManager::share().resetForTest();
  AppSubWindowManger::share().clear();
}

// 60fps is allowed with 8K, so the switch succeeds on each connection; only the message differs. A
// relayed connection gets the warning about the network, a direct one the plain toast.
TEST_F(PictureTest, SixtyUnderEightKOverARelayWarnsOfTheNetwork) {
  const auto connectType = [](const QJsonValue& value) {
    ASSERT_TRUE(harness().command(QJsonObject{{u"cmd"_s, u"property"_s},
                                              {u"fn"_s, u"control_desktop_get_property"_s},
                                              {u"number"_s, static_cast<int>(RPropertyType::sDataConnectType)},
                                              {u"value"_s, value}}));
  };
  auto vm = hostVm(u"RELAY8K"_s);
  vm->localMaxFps = 60;
  remoteMaxFps(60);
  vm->propertyData.currentDesktopMode = DesktopMode::game;
  struct Row {
    QJsonValue type;
    QString toast;
  };
  // The connection type is JSON text inside a string value, which is why text() is used and why
  // "not json" is a possible answer. Only isP2p set to false brings the warning.
  const QList<Row> rows{
      {text({{u"isP2p"_s, false}, {u"isUdp"_s, true}}), u"Network may affect experience, lower FPS if laggy"_s},
      {text({{u"isP2p"_s, true}}), u"Switched"_s},
      // Unreadable counts as peer-to-peer.
      {u"not json"_s, u"Switched"_s},
  };
  for (const Row& row : rows) {
    // Set anew for each row, so that every switch is made under 8K.
    vm->propertyData.currentClarity = Clarity::uhd8k;
    connectType(row.type);
    clearRecords();
    EXPECT_TRUE(vm->switchFps(FPSType::fps60));
    EXPECT_EQ(vmServices->toasts, QStringList{row.toast}) << row.type.toString().toStdString();
  }
  // Takes the connection type back to null once all rows have run.
  connectType(QJsonValue());
}

TEST_F(PictureTest, TheRemotesImageQualityAnswerSetsTheMobileQuality) {
  auto vm = hostVm(u"QUAL"_s);
  // 0 gives speed, 1 gives balance, and 2 as well as the unlisted 7 give quality. With 1 at the
  // end, balance has to replace a quality set just before it.
  const QList<std::pair<int, MobileImageQuality>> rows{
      {0, MobileImageQuality::speed}, {2, MobileImageQuality::quality}, {7, MobileImageQuality::quality},
      {1, MobileImageQuality::balance}};
  for (const auto& [answer, expected] : rows) {
    vm->onQueryImaggeQuality(answer);
    EXPECT_EQ(vm->propertyData.mobileImageQuality, expected) << answer;
  }
  // Each answer rebuilds the menu, even 7, which leaves the quality as 2 had set it.
  EXPECT_EQ(vmServices->menuBuilds, 4);
}

}  // namespace
