// The tap dispatch: which operation a tap starts with which arguments, its analytics event, the
// rebuilds it schedules on the test clock, and the small members beside it.
#include <gtest/gtest.h>

#include "app_localizations.h"
#include "pending.h"
#include "rd_menu_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::test {
namespace {

// The lines the dispatch prints to the debug console while it lives.
class DebugLines final {
 public:
  // The list is static because a message handler is a plain function pointer and cannot capture an
  // object. It therefore outlives each instance and has to be emptied here.
  DebugLines() {
    lines().clear();
    // While this handler is installed nothing is passed on to the previous one, and messages other
    // than debug ones are dropped.
    _previous = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
      if (type == QtDebugMsg) lines().append(text);
    });
  }
  // Puts the earlier handler back even when a failed ASSERT leaves the test early.
  ~DebugLines() { qInstallMessageHandler(_previous); }
  static QStringList& lines() {
    static QStringList all;
    return all;
  }

 private:
  QtMessageHandler _previous = nullptr;
};

using MenuTapTest = MenuTest;

// Two taps give two rebuilds, so the delayed rebuilds are not merged. The clock stops at 999 ms
// with the count still 0, and the one further millisecond brings it to 2.
TEST_F(MenuTapTest, EveryTapRebuildsOnceASecondLaterAndAnUnknownTapOnlyPrints) {
  auto vm = hostVm(u"TP1"_s, u"windows"_s);
  vmServices->menuBuilds = 0;
  DebugLines debug;
  vm->handlingTapEvents(tapped(BubbleMenuTapType::shortcutSwitchDesktopLeft));
  vm->handlingTapEvents(tapped(BubbleMenuTapType::littleZMacro));
  EXPECT_TRUE(DebugLines::lines().contains(u"未处理的菜单点击事件"_s));
  // Neither tap reaches the operations, so the rebuild does not depend on an operation having run.
  EXPECT_TRUE(operations->calls.isEmpty());
  EXPECT_EQ(vmServices->menuBuilds, 0);
  clock->advance(999);
  EXPECT_EQ(vmServices->menuBuilds, 0);
  clock->advance(1);
  EXPECT_EQ(vmServices->menuBuilds, 2);
}

TEST_F(MenuTapTest, FullScreenToggleRebuildsEveryTabASecondLater) {
  auto vm = hostVm(u"TPF"_s, u"windows"_s);
  ASSERT_FALSE(tabs->isFullScreen());
  vm->handlingTapEvents(tapped(BubbleMenuTapType::menuFullscreen));
  // The toggle completes asynchronously, so the test waits for the window before it looks at the
  // menu data.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return tabs->isFullScreen(); }));
  // The menu data is a snapshot from the last build: the window is already in full screen here,
  // yet the flag stays false until the delayed rebuild.
  EXPECT_FALSE(vm->bubbleMenuData.isFullScreen);
  // The tab controller asks every session of the window to rebuild with a surface refresh.
  clock->advance(1000);
  EXPECT_TRUE(vm->bubbleMenuData.isFullScreen);
  EXPECT_EQ(byTap(vm->bubbleMenuData.expandMenuIconList, BubbleMenuTapType::menuFullscreen)->iconData->codePoint(), 59139);
  // A session that is being left ignores the toggle. The events are processed before the check so
  // that a toggle started by mistake would have had its chance to show.
  vm->isQuitting = true;
  vm->handlingTapEvents(tapped(BubbleMenuTapType::menuFullscreen));
  QCoreApplication::processEvents();
  EXPECT_TRUE(tabs->isFullScreen());
  vm->isQuitting = false;
  vm->handlingTapEvents(tapped(BubbleMenuTapType::menuFullscreen));
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !tabs->isFullScreen(); }));
}

TEST_F(MenuTapTest, SessionActionsOfTheCoreCallbacksReachTheSameOwners) {
  auto vm = hostVm(u"TPA"_s, u"windows"_s);
  // With the fixture's services removed, instance() supplies the implementation whose menuAction
  // hands the name and arguments on to RdMenuOperations. The recorder is still installed there,
  // which is how the call can be seen.
  RemoteDesktopVMServices::install(nullptr);
  awaitTask(RemoteDesktopVMServices::instance().menuAction(*vm, u"switchScreen"_s, QVariantList{1, false}));
  // Puts the fixture's services back as soon as the one forwarded call is done.
  RemoteDesktopVMServices::install(vmServices);
  EXPECT_EQ(operations->argsOf(u"switchScreen"_s), (QVariantList{1, false}));
  // Split screen and the permission notices no longer stand in the pending list.
  for (const QString& entry : {u"RdMenuOperations.leaveAndSplitScreen"_s, u"RdMenuOperations.permissionNotices"_s}) {
    EXPECT_FALSE(vn::Pending::find(entry).has_value()) << entry.toStdString();
  }
  // The session switches, the whiteboard, the game mouse, the rotations, automatic unlock, the
  // hand-over, leaving the session, split screen and the permission notices have landed: none
  // of them stands in
  // the pending list any more.
  for (const QString& name : {u"switchScreen"_s, u"isWaitingSwitchChannel"_s, u"switchFps"_s, u"switchPrivacyScreen"_s,
                              u"setWhiteBoardVisiable"_s, u"setGameMouse"_s, u"switchPcRotateScreen"_s,
                              u"switchMouseRotate"_s, u"closeRecord"_s, u"openScreenShot"_s,
                              u"switchUsbipMapping"_s, u"switchDesktopEnableDiagnosis"_s, u"closeDesktopDiagnosis"_s,
                              u"startNetworkTimer"_s, u"closeNetworkTimer"_s, u"getControlledDeviceInfoFromInterface"_s,
                              u"_setAutoUnlockClient"_s, u"changeControl"_s, u"_onClickKvmUnlockPhone"_s,
                              u"_sendKvmUnlockPhone"_s, u"startSeamless"_s, u"showQuitDialog"_s, u"menuActionQuit"_s,
                              u"menuQuit"_s, u"dismissQuitDialog"_s, u"switchSplitScreen"_s, u"updateAllSplitScreenFps"_s,
                              u"closeSplitScreenWindows"_s, u"onSplitScreenGuideSelect"_s,
                              u"sendSplitScreenWhiteboard"_s, u"showPeerPermissionRequest"_s,
                              u"_closePeerPermissionRequest"_s, u"showPeerRejectPermissionRequest"_s,
                              u"showPeerNotAcceptPermissionRequest"_s}) {
    // An empty entry means the operation is not listed as pending. The name is streamed so that a
    // failure tells which element of the loop broke.
    EXPECT_TRUE(RdMenuOperations::pendingEntryOf(name).isEmpty()) << name.toStdString();
  }
}

TEST_F(MenuTapTest, BitrateEventIsTheClampedPercentage) {
  auto vm = hostVm(u"TP2"_s, u"windows"_s);
  // Only the analytics text is limited: 1.234 is logged as 123%, while 2.0 is logged as 150%
  // instead of 200%.
  vm->handlingTapEvents(tapped(BubbleMenuTapType::bitrate, 1.234));
  vm->handlingTapEvents(tapped(BubbleMenuTapType::bitrate, 2.0));
  EXPECT_EQ(vmServices->events, (QStringList{u"远程电脑桌面_桌面/码率/123%"_s, u"远程电脑桌面_桌面/码率/150%"_s}));
  // The operation still receives the unlimited 2.0. argsOf returns the latest call, so this is the
  // second tap.
  EXPECT_EQ(operations->argsOf(u"switchBitrate"_s), QVariantList{2.0});
  // A value of another kind does nothing.
  vm->handlingTapEvents(tapped(BubbleMenuTapType::bitrate, u"1.0"_s));
  // The count stays at the two numeric taps. A string is not converted even when its text reads as
  // a number.
  EXPECT_EQ(operations->calls.size(), 2);
}

TEST_F(MenuTapTest, ResolutionAndScreenTaps) {
  auto vm = hostVm(u"TP3"_s, u"windows"_s);
  vmServices->menuBuilds = 0;
  // The tap carries false, but the operation is called with true. This path also rebuilds the menu
  // at once: the count is 1 although the clock has not moved.
  vm->handlingTapEvents(tapped(BubbleMenuTapType::resolution, false));
  EXPECT_EQ(operations->argsOf(u"switchResolutionWithControl"_s), QVariantList{true});
  EXPECT_EQ(vmServices->menuBuilds, 1);
  RDisplaySettingType remote;
  remote.width = 1920;
  remote.height = 1080;
  // The tap value is an RDisplaySettingType, while the operation receives an RDisplaySettingItem.
  // Reading the argument as the wrong type would give a default-constructed value, so the width
  // check covers the conversion too.
  vm->handlingTapEvents(tapped(BubbleMenuTapType::resolution, QVariant::fromValue(remote)));
  EXPECT_EQ(operations->argsOf(u"switchResolution"_s).value(0).value<RDisplaySettingItem>().width, 1920);
  EXPECT_EQ(vmServices->events.last(), u"远程电脑桌面_桌面/屏幕分辨率/1920*1080"_s);

  // The screen button steps to the next index and wraps around: with 3 screens, index 2 leads to
  // 0, and index 0 leads to 1. The index is set by hand between the taps because the recorder only
  // notes the call and switches nothing.
  vm->propertyData.screenCount = 3;
  vm->propertyData.screenIndex = 2;
  vm->handlingTapEvents(tapped(BubbleMenuTapType::menuScreen));
  EXPECT_EQ(operations->argsOf(u"switchScreen"_s), QVariantList{0});
  vm->propertyData.screenIndex = 0;
  vm->handlingTapEvents(tapped(BubbleMenuTapType::menuScreen));
  EXPECT_EQ(operations->argsOf(u"switchScreen"_s), QVariantList{1});
  // With split screen on, picking a screen goes to switchSplitScreenIndex with the tapped index.
  vm->propertyData.splitScreenEnable = true;
  vm->handlingTapEvents(tapped(BubbleMenuTapType::screens, 2));
  EXPECT_EQ(operations->argsOf(u"switchSplitScreenIndex"_s), QVariantList{2});
}

TEST_F(MenuTapTest, QuitInATabbedWindowTellsItsOwnWindow) {
  auto vm = hostVm(u"TP4"_s, u"windows"_s);
  // The path under test depends on the window supporting several tabs, so the test stops here if
  // it does not.
  ASSERT_TRUE(tabs->supportMultipleTab());
  vm->handlingTapEvents(tapped(BubbleMenuTapType::quit));
  // Exactly one message is sent. It identifies the session by remote id and plugin type, so that
  // one tab can be closed among several.
  ASSERT_EQ(vmServices->windowMessages.size(), 1);
  EXPECT_EQ(vmServices->windowMessages.first().first, u"InnerClosePlugin@3"_s);
  EXPECT_EQ(vmServices->windowMessages.first().second,
            (QVariantMap{{u"remoteId"_s, u"TP4"_s}, {u"pluginType"_s, int(PluginType::desktop)}}));
  // The tap itself does not raise the quit question; it only sends the message.
  EXPECT_FALSE(operations->names().contains(u"showQuitDialog"_s));
}

TEST_F(MenuTapTest, AiReportOfAForeignPartnerSessionOnlyExplains) {
  auto vm = hostVm(u"TP5"_s, u"windows"_s, fastCodeHost(u"TP5"_s, false));
  // Guards the setup: the refusal below applies to a fast code session whose code is not owned by
  // this account.
  ASSERT_TRUE(vm->isFastCodeControl());
  vmServices->menuBuilds = 0;
  vm->handlingTapEvents(tapped(BubbleMenuTapType::aiReport, true));
  EXPECT_EQ(vmServices->toasts, (QStringList{u"Controller and remote not same account. AI Remote Audit unavailable. Login "
                                             u"same account on both to enable if device commonly used"_s}));
  // The refused tap rebuilds at once and schedules nothing: the count is 1 before the clock moves
  // and still 1 after 2000 ms. The immediate rebuild lets the menu show the unchanged setting
  // again.
  EXPECT_EQ(vmServices->menuBuilds, 1);
  clock->advance(2000);
  EXPECT_EQ(vmServices->menuBuilds, 1);
  EXPECT_FALSE(vm->propertyData.enableAiReport);

  // A host without fast code data is not refused, so the same tap sets the property and starts the
  // operation.
  auto own = hostVm(u"TP6"_s, u"windows"_s);
  own->handlingTapEvents(tapped(BubbleMenuTapType::aiReport, true));
  EXPECT_TRUE(own->propertyData.enableAiReport);
  EXPECT_EQ(operations->argsOf(u"setAiReportStart"_s), QVariantList{true});
  operations->calls.clear();
  // Repeating the value that is already set is a no-op, so the report is not started a second
  // time. The calls are cleared first so that the earlier start cannot hide a new one.
  own->handlingTapEvents(tapped(BubbleMenuTapType::aiReport, true));
  EXPECT_TRUE(operations->calls.isEmpty());
}

TEST_F(MenuTapTest, LeavingGameModeUnlocksTheFrameRateSilently) {
  auto vm = hostVm(u"TP7"_s, u"windows"_s);
  // The lock has to be set beforehand, because the unlock is what this tap is expected to add.
  vm->propertyData.isFpsLocked = true;
  vm->handlingTapEvents(tapped(BubbleMenuTapType::desktopMode, QVariant::fromValue(DesktopMode::speed)));
  // The whole list is compared, so the order counts: the frame rate is unlocked before the mode
  // changes, and the performance mode follows last.
  EXPECT_EQ(operations->names(), (QStringList{u"switchOpenLockFps"_s, u"switchDesktopMode"_s, u"switchPerformanceMode"_s}));
  EXPECT_EQ(operations->argsOf(u"switchOpenLockFps"_s), (QVariantList{false, false}));
  // The third argument depends on the chosen mode: true for speed here, false for game below.
  EXPECT_EQ(operations->argsOf(u"switchDesktopMode"_s).value(2), QVariant(true));
  operations->calls.clear();
  vm->handlingTapEvents(tapped(BubbleMenuTapType::desktopMode, QVariant::fromValue(DesktopMode::game)));
  EXPECT_EQ(operations->argsOf(u"switchDesktopMode"_s).value(2), QVariant(false));
  // Choosing game must not release the frame rate lock.
  EXPECT_FALSE(operations->names().contains(u"switchOpenLockFps"_s));

  // A choice in an option list takes the place of the group of that title in the tree.
  auto group = std::make_shared<BubbleMenuItemModel>();
  // The group is found by its localized title, so it has to come from the same l10n text the view
  // model uses. A literal string would stop matching under another language.
  group->title = ::l10n().rdMenuDesktopMode();
  auto holder = std::make_shared<BubbleMenuItemModel>();
  // The group is nested one level down, which shows that the replacement also reaches into
  // sub-lists.
  holder->subList = {group};
  vm->bubbleMenuData.menuList = {holder};
  auto choice = tapped(BubbleMenuTapType::desktopMode, QVariant::fromValue(DesktopMode::quality), BubbleMenuType::checked);
  vm->handlingTapEvents(choice);
  // Compares pointers: the tapped entry itself now sits in the group's place, not a copy with
  // equal fields.
  EXPECT_EQ(vm->bubbleMenuData.menuList.first()->subList.first(), choice);
  EXPECT_FALSE(vm->bubbleMenuData.controlMobileBottonList.isEmpty());
}

TEST_F(MenuTapTest, RecordTapDuringACloudRecordingFromTheCloudEntryRecordsLocally) {
  auto vm = hostVm(u"TP8"_s, u"windows"_s);
  // A reference into the view model, so the checks after the tap see what the tap changed.
  RdPropertyData& p = vm->propertyData;
  // The starting state is a running cloud recording that was begun from the cloud entry, with
  // cloud still the selected mode. The tap has to undo both the selection and the tapped flag.
  vm->isRecording = true;
  p.activeRecordVideoEnum = RecordVideoEnum::cloudRecord;
  p.cloudRecordTapped = true;
  p.recordVideoModeEnum = RecordVideoEnum::cloudRecord;
  vm->handlingTapEvents(tapped(BubbleMenuTapType::recordVideo, true));
  EXPECT_EQ(p.recordVideoModeEnum, RecordVideoEnum::localRecord);
  EXPECT_FALSE(p.cloudRecordTapped);
  // The cloud recording is closed before the local one starts. The recorder clears isRecording on
  // closeRecord, as the real owner would, so the start does not follow a recording that still
  // counts as running.
  EXPECT_EQ(operations->names(), (QStringList{u"closeRecord"_s, u"startRecord"_s}));
  // Only the closing is reported; the local start that follows adds no event of its own.
  EXPECT_EQ(vmServices->events, (QStringList{u"远程电脑桌面_更多/录像/关闭"_s}));
}

TEST_F(MenuTapTest, PrivacyScreenTapOfAForeignPartnerSessionFlipsBack) {
  auto vm = hostVm(u"TP9"_s, u"windows"_s, fastCodeHost(u"TP9"_s, false));
  // Kept in a variable because the view model writes the refused value back into this very entry.
  auto item = tapped(BubbleMenuTapType::privacyScreen, true);
  vm->handlingTapEvents(item);
  // The entry arrived with true and is set back to false, so its switch does not show a state the
  // host never took.
  EXPECT_EQ(item->value, QVariant(false));
  EXPECT_EQ(vmServices->toasts.size(), 1);
  // The operation is skipped altogether; the user only gets the one toast.
  EXPECT_FALSE(operations->names().contains(u"switchPrivacyScreen"_s));
}

TEST_F(MenuTapTest, MenuStateAndBackground) {
  auto vm = hostVm(u"TP10"_s, u"windows"_s);
  // Counts the change signals, to catch both missing and superfluous notifications.
  int changes = 0;
  QObject::connect(vm.get(), &RemoteDesktopVM::changed, [&changes] { ++changes; });
  // The second open changes nothing and emits nothing. One signal for opening and one for closing
  // make the expected 2.
  vm->onBubbleMenuOpen();
  vm->onBubbleMenuOpen();
  EXPECT_TRUE(vm->isBubbleMenuOpen);
  vm->onBubbleMenuClose();
  EXPECT_EQ(changes, 2);

  // Three cases: a native view without a texture gives no background, a texture in speed mode
  // gives one, and the same texture in game mode gives none when the first frame was not in speed
  // mode either.
  vm->nativeViewId = 5;
  vm->textureId = -1;
  vm->propertyData.currentDesktopMode = DesktopMode::speed;
  EXPECT_FALSE(vm->isSetMenuBackgroundColor());
  vm->nativeViewId = -1;
  vm->textureId = 3;
  EXPECT_TRUE(vm->isSetMenuBackgroundColor());
  vm->propertyData.currentDesktopMode = DesktopMode::game;
  vm->isSpeedModeAtFirstFrame = false;
  EXPECT_FALSE(vm->isSetMenuBackgroundColor());

  // Without a numeric window id the window is neither in full screen nor maximised.
  vmServices->windowId = u"main"_s;
  EXPECT_FALSE(awaitTask(RemoteDesktopVM::getIsFullScreen()));
  EXPECT_FALSE(awaitTask(RemoteDesktopVM::getIsMaximized()));

  EXPECT_EQ(bubble_shortcut_keys::parseFromBubbleMenuTapType(BubbleMenuTapType::shortcutShowDesktop),
            BubbleShortcutKeysType::shortcutShowDesktop);
  // A tap without a shortcut of its own falls back to Ctrl+Alt+Del instead of reporting an error,
  // so callers should pass shortcut taps only.
  EXPECT_EQ(bubble_shortcut_keys::parseFromBubbleMenuTapType(BubbleMenuTapType::quit),
            BubbleShortcutKeysType::shortcutCtrlAltDel);
}

TEST_F(MenuTapTest, PowerKeysAskFirstAndCancelSendsNothing) {
  auto vm = hostVm(u"TP11"_s, u"android"_s, fastCodeHost(u"TP11"_s, true, u"android"_s));
  ASSERT_TRUE(vm->isRemoteMobile());
  // Type 1 lets power keys through to the question, in contrast to type 6 further down.
  vm->controlType = 1;
  vm->handlingTapEvents(tapped(BubbleMenuTapType::sendMobileKey, QVariant::fromValue(MobileKeyBoard::powerOff)));
  ASSERT_EQ(operations->confirmations.size(), 1);
  EXPECT_EQ(operations->confirmations.first().title, u"Remote Shutdown"_s);
  EXPECT_EQ(operations->confirmations.first().content, u"Remote phone will shutdown, save all work"_s);
  EXPECT_EQ(operations->confirmations.first().cancelText, u"Cancel"_s);
  // The question is placed over the session's window, not shown without a parent.
  EXPECT_EQ(operations->confirmedOver.first(), window.get());
  // Gives a wrongly started send the chance to run; without this the negative check could pass
  // simply by coming too early.
  QCoreApplication::processEvents();
  EXPECT_FALSE(operations->names().contains(u"sendMobileKey"_s));

  // The recorder reads this value when the question is asked, so it must be set before the tap.
  operations->confirmAnswer = true;
  vm->handlingTapEvents(tapped(BubbleMenuTapType::sendMobileKey, QVariant::fromValue(MobileKeyBoard::restart)));
  EXPECT_EQ(operations->confirmations.last().title, u"Remote Restart"_s);
  // The send comes after the awaited answer, so it may arrive later than the tap call returns.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return operations->names().contains(u"sendMobileKey"_s); }));
  EXPECT_EQ(operations->argsOf(u"sendMobileKey"_s).value(0).value<MobileKeyBoard>(), MobileKeyBoard::restart);

  // An unsupported control type explains and asks nothing.
  vm->controlType = 6;
  vm->handlingTapEvents(tapped(BubbleMenuTapType::sendMobileKey, QVariant::fromValue(MobileKeyBoard::powerOff)));
  EXPECT_EQ(vmServices->toasts, (QStringList{u"Target system does not support this feature"_s}));
  // Still the two questions from before, shutdown and restart; the refused key added none.
  EXPECT_EQ(operations->confirmations.size(), 2);
  // Other keys go out at once.
  vm->handlingTapEvents(tapped(BubbleMenuTapType::sendMobileKey, QVariant::fromValue(MobileKeyBoard::home)));
  // The control type is still 6 here, so that restriction concerns the power keys and not this
  // one.
  EXPECT_EQ(operations->argsOf(u"sendMobileKey"_s).value(0).value<MobileKeyBoard>(), MobileKeyBoard::home);
  // A PC host's texts name the PC.
  EXPECT_EQ(RemoteDesktopVM::powerConfirmation(MobileKeyBoard::powerOff, false).content,
            u"Remote PC will shutdown, save all work"_s);
}

}  // namespace
}  // namespace vn::test
