// Keys of a session on their way to the stand-in core: the hook and toolkit roads, lock bits,
// remapping for macOS hosts, releases, the session's own shortcuts and the keyboard-mouse modes.
#include <QtCore/QRegularExpression>
#include <QtGui/QKeyEvent>

#include <gtest/gtest.h>

#include "rd_menu_fixture.h"
#include "tab_visibility_notifier.h"
#include "await_task.h"
#include "method_channel.h"
#include "standard_codec.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::test {
namespace {

class KeyboardTest : public MenuTest {
 protected:
  // The mouse helper's native side, recording what the session asks of the local pointer.
  void SetUp() override {
    MenuTest::SetUp();
    vn::toolkit::MethodChannel(u"mouse_helper/mouse_event"_s)
        .setMethodCallHandler([this](const vn::toolkit::MethodCall& call, vn::toolkit::MethodResult result) {
          // An entry is the method name, a space and the arguments as compact JSON, for example
          // setCursorVisibility {"isVisible":false}.
          pointerCalls.append(call.method + u" "_s +
                              QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(call.arguments.toMap()))
                                                    .toJson(QJsonDocument::Compact)));
          // Answers the call so that a caller waiting for the reply can go on.
          result.success();
        });
  }
  void TearDown() override {
    // The handler captures this fixture, so it has to be removed before the fixture is gone.
    vn::toolkit::MethodChannel(u"mouse_helper/mouse_event"_s).setMethodCallHandler({});
    MenuTest::TearDown();
  }
  QStringList pointerCalls;
  // Calls since the mark, for whichever session made them; a test with two sessions relies on
  // startVm() moving the mark.
  QList<QJsonArray> keys() const { return harness().argsOf(mark, u"control_desktop_send_key_with_vkey"_s); }
  // The expected call: plugin id, virtual key code, 1 for up, the state and a closing 0. The state
  // is 0 for an up; for a down it is 1, plus 2 for Num Lock or 4 for Caps Lock.
  static QJsonArray key(qint64 pid, int code, bool up, int state) { return QJsonArray{pid, code, up ? 1 : 0, state, 0}; }
  std::shared_ptr<RemoteDesktopVM> startVm(const QString& id, const QString& platform,
                                           std::shared_ptr<VNHost> host = nullptr) {
    auto vm = hostVm(id, platform, std::move(host));
    pid = vm->pluginId();
    mark = harness().mark();
    return vm;
  }
  // The keysym is passed as the native virtual key, which tells left from right modifiers. The
  // event carries no modifiers, so a shortcut has to be recognised from the keys pressed before
  // it.
  static bool press(RemoteDesktopVM& vm, Qt::Key code, bool down, quint32 keysym = 0, const QString& text = {}) {
    QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, code, Qt::NoModifier, 0, keysym, 0, text);
    return vm._sendKeyboardEvent(event);
  }
  qint64 pid = 0;
  qint64 mark = 0;
};

TEST_F(KeyboardTest, HookRoadSendsDownAndUpAndDropsCodeZero) {
  auto vm = startVm(u"KB1"_s, u"windows"_s);
  EXPECT_TRUE(awaitTask(vm->_runMethodSendKeyboardEvents(65, true)));
  EXPECT_TRUE(awaitTask(vm->_runMethodSendKeyboardEvents(65, false)));
  // Code 0 is refused with false and leaves no third call in the list below.
  EXPECT_FALSE(vm->sendKeyboardEventWithVKey(false, 0));
  EXPECT_EQ(keys(), (QList<QJsonArray>{key(pid, 65, false, 1), key(pid, 65, true, 0)}));
  // The remote input method takes the text: hook keys go nowhere.
  vm->extraStates.insert(u"isClientIMESwitchOn"_s, true);
  EXPECT_FALSE(vm->canEnableKeyboardHook());
  awaitTask(vm->_runMethodSendKeyboardEvents(66, true));
  EXPECT_EQ(keys().size(), 2);
}

TEST_F(KeyboardTest, ToolkitRoadLockBitsFollowTheHeldLockKey) {
  auto vm = startVm(u"KB2"_s, u"windows"_s);
  press(*vm, Qt::Key_NumLock, true);
  press(*vm, Qt::Key_A, true, 0, u"a"_s);
  press(*vm, Qt::Key_A, false, 0, u"a"_s);
  press(*vm, Qt::Key_NumLock, false);
  press(*vm, Qt::Key_CapsLock, true);
  press(*vm, Qt::Key_B, true, 0, u"b"_s);
  // While Num Lock is held, downs carry 1 + 2 = 3, the A included. After its release the bit is
  // gone, and with Caps Lock held the B carries 1 + 4 = 5. Ups stay at 0 throughout.
  EXPECT_EQ(keys(), (QList<QJsonArray>{key(pid, 144, false, 3), key(pid, 65, false, 3), key(pid, 65, true, 0),
                                       key(pid, 144, true, 0), key(pid, 20, false, 5), key(pid, 66, false, 5)}));
}

TEST_F(KeyboardTest, MacHostRemapsCommandToControlOnBothRoads) {
  auto vm = startVm(u"KB3"_s, u"macos"_s);
  tabs->keyboardMap = {{KeyboardMapType::command, KeyboardMapType::control}};
  // 0xffeb and 0xffec are the X11 keysyms of the left and right Super keys.
  press(*vm, Qt::Key_Meta, true, 0xffeb);
  press(*vm, Qt::Key_Meta, true, 0xffec);
  awaitTask(vm->_runMethodSendKeyboardEvents(91, true));
  awaitTask(vm->_runMethodSendKeyboardEvents(92, true));
  // The toolkit road keeps the side, left to 162 and right to 163. The hook road sends 163 for
  // both 91 and 92.
  EXPECT_EQ(keys(), (QList<QJsonArray>{key(pid, 162, false, 1), key(pid, 163, false, 1), key(pid, 163, false, 1),
                                       key(pid, 163, false, 1)}));
}

TEST_F(KeyboardTest, WindowsHostKeepsTheCodesOfTheMap) {
  auto vm = startVm(u"KB4"_s, u"windows"_s);
  // The same map as for the macOS host, but here it has no effect: 91 leaves as 91.
  tabs->keyboardMap = {{KeyboardMapType::command, KeyboardMapType::control}};
  awaitTask(vm->_runMethodSendKeyboardEvents(91, true));
  EXPECT_EQ(keys(), (QList<QJsonArray>{key(pid, 91, false, 1)}));
}

TEST_F(KeyboardTest, AKeyUpWithoutItsDownReleasesTheHeldControl) {
  auto vm = startVm(u"KB5"_s, u"windows"_s);
  press(*vm, Qt::Key_Control, true, 0xffe3);
  // The A was never seen going down, so its up is not sent. It is taken as a sign that the held
  // Control is stale, and 162 is released instead.
  press(*vm, Qt::Key_A, false, 0, u"a"_s);
  EXPECT_EQ(keys(), (QList<QJsonArray>{key(pid, 162, false, 1), key(pid, 162, true, 0)}));
}

TEST_F(KeyboardTest, ReleasesSendTheHeldKeysAndTheEightModifiers) {
  auto vm = startVm(u"KB6"_s, u"windows"_s);
  press(*vm, Qt::Key_Shift, true, 0xffe1);
  press(*vm, Qt::Key_Q, true, 0, u"q"_s);
  // Moves the mark past the two downs so that the releases stand alone.
  mark = harness().mark();
  vm->releasePressedKey();
  EXPECT_EQ(keys(), (QList<QJsonArray>{key(pid, 160, true, 0), key(pid, 81, true, 0)}));
  // Nothing held: nothing sent.
  mark = harness().mark();
  vm->releasePressedKey();
  EXPECT_TRUE(keys().isEmpty());
  // Unlike releasePressedKey(), this sends its ups whether or not anything is held: both sides of
  // Shift, Control and Alt, then 91 and 92.
  vm->refreshFunctionKeyboard();
  QList<QJsonArray> ups;
  for (int code : {160, 161, 162, 163, 164, 165, 91, 92}) ups << key(pid, code, true, 0);
  EXPECT_EQ(keys(), ups);
}

TEST_F(KeyboardTest, HookSwitchWaitsForTheHeldKeyToBeReleased) {
  TabVisibilityNotifier notifier;
  RemoteDesktopVM::Arguments arguments;
  arguments.context = window.get();
  // The session is built by hand here because it needs the notifier among its arguments; the
  // connection has to exist before it is created.
  connectDesktop(u"KB7"_s);
  arguments.remoteId = u"KB7"_s;
  arguments.windowKeyCode = u"tab-1"_s;
  arguments.multipleTabController = tabs;
  arguments.tabVisibilityNotifier = &notifier;
  auto vm = RemoteDesktopVM::create(arguments);
  made.push_back(vm);
  notifier.setEnableHookKeybord(true);
  tabs->pressedKeys = {LogicalKeyId('a')};
  vm->updateHookKeyboard(false);
  // While the A is held the switch is put off, however much time passes. Once it is up, the next
  // 100 on the clock is enough for the change to apply.
  clock->advance(300);
  EXPECT_TRUE(notifier.enableHookKeybord());
  tabs->pressedKeys.clear();
  clock->advance(100);
  EXPECT_FALSE(notifier.enableHookKeybord());
  // A later call replaces a pending one.
  tabs->pressedKeys = {LogicalKeyId('a')};
  vm->updateHookKeyboard(true);
  // Replaces the pending switch to true; if that one survived, the hook would end up enabled.
  vm->updateHookKeyboard(false);
  tabs->pressedKeys.clear();
  clock->advance(100);
  EXPECT_FALSE(notifier.enableHookKeybord());
}

TEST_F(KeyboardTest, WhiteboardEditorLetsOnlyEnterAndBackspaceThrough) {
  auto vm = startVm(u"KB8"_s, u"windows"_s);
  vm->isShowTextEdit = true;
  // The A counts as handled although nothing is sent, so the list below starts with Backspace, 8,
  // and Return, 13.
  EXPECT_TRUE(press(*vm, Qt::Key_A, true, 0, u"a"_s));
  press(*vm, Qt::Key_Backspace, true);
  press(*vm, Qt::Key_Return, true);
  EXPECT_EQ(keys(), (QList<QJsonArray>{key(pid, 8, false, 1), key(pid, 13, false, 1)}));
}

TEST_F(KeyboardTest, TextsGoOutWithTheirUtf16Length) {
  auto vm = startVm(u"KB9"_s, u"windows"_s);
  vm->sendKeyboardString(u"é"_s);
  vm->sendKeyboardString(u"😀"_s);
  vm->sendKeyboardString(QString());
  // The empty string sends nothing, so two calls remain. The length counts UTF-16 units: 1 for é
  // and 2 for the emoji, which needs a surrogate pair.
  const QList<QJsonArray> texts = harness().argsOf(mark, u"control_desktop_send_key_string"_s);
  ASSERT_EQ(texts.size(), 2);
  EXPECT_EQ(texts[0].at(2).toInt(), 1);
  EXPECT_EQ(texts[1].at(2).toInt(), 2);
  // The recorded text argument is a digest, which is why the test looks at lengths and not at the
  // text itself.
  EXPECT_TRUE(texts[0].at(1).toString().startsWith(u"sha256:"_s));
}

TEST_F(KeyboardTest, NoLogLineHoldsATypedKey) {
  auto vm = startVm(u"KB10"_s, u"windows"_s);
  log.clear();
  for (int i = 0; i < 50; ++i) {
    press(*vm, Qt::Key_Q, true, 0, u"q"_s);
    press(*vm, Qt::Key_Q, false, 0, u"q"_s);
  }
  for (int i = 0; i < 50; ++i) awaitTask(vm->_runMethodSendKeyboardEvents(87, i % 2 == 0));
  // 50 downs and 50 ups of Q by the toolkit road, plus 50 hook calls alternating down and up, make
  // 150.
  ASSERT_EQ(keys().size(), 150);
  // The prefix holds a hexadecimal id that could contain 81 or 87 by chance, so it is cut off
  // before the search.
  static const QRegularExpression prefix(u"^.*\\[RemoteDesktopVM\\] [0-9a-f]+ "_s);
  int keyboardLines = 0;
  for (QString line : log.lines()) {
    if (!line.contains(u"keyboard"_s, Qt::CaseInsensitive)) continue;
    ++keyboardLines;
    line.remove(prefix);
    // 81 and 87 are the codes of Q and W, the two keys sent above.
    EXPECT_FALSE(line.contains(u"81"_s) || line.contains(u"87"_s) || line.contains(u"Q"_s) || line.contains(u"W"_s) ||
                 line.contains(u"0x"_s))
        << line.toStdString();
  }
  // Without this the test would also pass if no keyboard line had been logged at all.
  EXPECT_GE(keyboardLines, 150);
}

TEST_F(KeyboardTest, ImmersiveShortcutConsumesXAndToggles) {
  auto vm = startVm(u"KS1"_s, u"windows"_s);
  // With the table empty, the shortcut is shown to work without an entry in it.
  tabs->hotKeyList.clear();
  press(*vm, Qt::Key_Shift, true);
  press(*vm, Qt::Key_Alt, true);
  EXPECT_TRUE(press(*vm, Qt::Key_X, true, 0, u"x"_s));
  // The mode and the pointer lock change asynchronously after the key was consumed.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vm->propertyData.isImmerseMode; }));
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !pointerCalls.isEmpty(); }));
  EXPECT_EQ(pointerCalls, QStringList{u"lockMouseInWindow {\"islock\":true}"_s});
  // A repeated X down while Shift and Alt are held toggles again; the X up reaches the remote.
  EXPECT_TRUE(press(*vm, Qt::Key_X, true, 0, u"x"_s));
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !vm->propertyData.isImmerseMode; }));
  press(*vm, Qt::Key_X, false, 0, u"x"_s);
  EXPECT_EQ(vmServices->toasts, (QStringList{u"Immersive Mode enabled. Press Shift+Alt+X to disable"_s,
                                             u"Immersive Mode disabled. Press Shift+Alt+X to enable again"_s}));
  QList<QJsonArray> xKeys;
  for (const QJsonArray& sent : keys()) {
    if (sent.at(1).toInt() == 88) xKeys << sent;
  }
  // Both X downs were consumed as shortcuts, so the one call with code 88 is the final up.
  EXPECT_EQ(xKeys, (QList<QJsonArray>{key(pid, 88, true, 0)}));
}

TEST_F(KeyboardTest, RemoteMouseShortcutInFitModeAndNothingInSplitScreen) {
  auto vm = startVm(u"KS2"_s, u"windows"_s);
  tabs->hotKeyList.clear();
  vm->propertyData.currentFitMode = DesktopResolutionType::auto_;
  press(*vm, Qt::Key_Control, true);
  press(*vm, Qt::Key_Alt, true);
  // Control and Alt are still held, so Return completes the shortcut and is consumed.
  EXPECT_TRUE(press(*vm, Qt::Key_Return, true));
  EXPECT_TRUE(vm->isRemoteMouse());
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_set_controlmode"_s), (QList<QJsonArray>{QJsonArray{pid, 1, 1}}));
  // The second value is the sensitivity times 100, here the starting 1.0.
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_mouseps_relative"_s),
            (QList<QJsonArray>{QJsonArray{pid, 100, 16383, 16383}}));
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_mousemove_relative"_s), (QList<QJsonArray>{QJsonArray{pid, 1}}));
  EXPECT_EQ(vmServices->events, (QStringList{u"远程电脑桌面_键鼠/被控端鼠标/开启"_s}));
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !pointerCalls.isEmpty(); }));
  EXPECT_EQ(pointerCalls, QStringList{u"setCursorVisibility {\"isVisible\":false}"_s});
  // Control and Alt are still down; this releases them before the second session begins.
  vm->releasePressedKey();

  auto split = startVm(u"KS3"_s, u"windows"_s);
  split->isSplitScreenWindow = true;
  press(*split, Qt::Key_Control, true);
  press(*split, Qt::Key_Alt, true);
  // Return may be reported as handled or not; what must not happen is that the remote mouse comes
  // on with it.
  EXPECT_FALSE(press(*split, Qt::Key_Return, true) && split->isRemoteMouse());
  EXPECT_FALSE(split->isRemoteMouse());
  EXPECT_TRUE(harness().argsOf(mark, u"control_desktop_mousemove_relative"_s).isEmpty());
}

TEST_F(KeyboardTest, ConflictingModesOnlyToast) {
  auto vm = startVm(u"KS4"_s, u"windows"_s);
  // The conflicting modes are set straight on the record, so no core call of their own can mix
  // with the checks below.
  vm->propertyData.enablePrivacyScreen = true;
  vm->setRemoteMouse(true);
  vm->propertyData.enablePrivacyScreen = false;
  vm->propertyData.currentGameMouse = true;
  vm->setRemoteMouse(true);
  EXPECT_FALSE(vm->isRemoteMouse());
  EXPECT_EQ(vmServices->toasts, (QStringList{u"Remote mouse and privacy screen cannot be enabled at the same time"_s,
                                             u"Remote mouse, game mouse, and immersive mode cannot be enabled at the same time"_s}));
  EXPECT_TRUE(harness().argsOf(mark, u"control_desktop_mousemove_relative"_s).isEmpty());
  EXPECT_TRUE(harness().argsOf(mark, u"control_desktop_set_controlmode"_s).isEmpty());
}

TEST_F(KeyboardTest, SensitivityStaysInWholeTenths) {
  auto vm = startVm(u"KS5"_s, u"windows"_s);
  QWidget box(window.get());
  box.resize(400, 300);
  vm->fitViewBox = &box;
  // Gives the sensitivity of the latest call, or -1 when none was made, a value no expectation
  // here uses.
  const auto sent = [&] {
    const QList<QJsonArray> calls = harness().argsOf(mark, u"control_desktop_mouseps_relative"_s);
    return calls.isEmpty() ? -1 : calls.last().at(1).toInt();
  };
  vm->setMouseSensitivity(5.0);
  // True raises by a tenth and the default lowers by one. At 5.0 a raise has no room left, so 500
  // goes out.
  vm->_setMouseSensitivity(true);
  EXPECT_EQ(sent(), 500);
  vm->setMouseSensitivity(1.0);
  vm->_setMouseSensitivity();
  EXPECT_EQ(sent(), 90);
  vm->setMouseSensitivity(1.0);
  // Ten steps down from 1.0 would reach 0, but the value stops at 0.1.
  for (int i = 0; i < 10; ++i) vm->_setMouseSensitivity();
  EXPECT_DOUBLE_EQ(vm->mouseSensitivity(), 0.1);
  for (int i = 0; i < 8; ++i) vm->_setMouseSensitivity(true);
  EXPECT_EQ(sent(), 90);
  // Compared exactly on purpose: adding 0.1 up in binary gives 0.8999999999999999 at this point,
  // so the value has to be rounded to tenths after a step.
  EXPECT_EQ(vm->mouseSensitivity(), 0.9);
  // Every tenth goes out exact (2.3 × 100 in binary arithmetic is 229.99...).
  vm->setMouseSensitivity(2.2);
  vm->_setMouseSensitivity(true);
  EXPECT_EQ(sent(), 230);
}

TEST_F(KeyboardTest, ShortcutCommandsAskFirstWhereTheyMust) {
  auto vm = startVm(u"KS6"_s, u"windows"_s);
  awaitTask(vm->sendShortcutKeys(BubbleShortcutKeysType::shortcutShutdownRemote));
  ASSERT_EQ(operations->confirmations.size(), 1);
  EXPECT_EQ(operations->confirmations[0].title, u"Remote Shutdown"_s);
  EXPECT_EQ(operations->confirmations[0].content, u"Remote PC will shutdown, save all work"_s);
  // The question was asked but not confirmed, so the shutdown stays unsent.
  EXPECT_TRUE(harness().argsOf(mark, u"control_desktop_send_shortcut"_s).isEmpty());
  operations->confirmAnswer = true;
  awaitTask(vm->sendShortcutKeys(BubbleShortcutKeysType::shortcutShutdownRemote));
  awaitTask(vm->sendShortcutKeys(BubbleShortcutKeysType::shortcutCtrlAltDel));
  // Still 2 after three commands: Ctrl+Alt+Del goes out without a question.
  EXPECT_EQ(operations->confirmations.size(), 2);
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_send_shortcut"_s),
            (QList<QJsonArray>{QJsonArray{pid, 4}, QJsonArray{pid, 0}}));
  awaitTask(vm->sendMacShortcutKeys(BubbleShortcutKeysType::shortcutShowDesktop));
  // The macOS variant uses a core call of its own instead of the shortcut call.
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_mission_center"_s), (QList<QJsonArray>{QJsonArray{pid, 2}}));
  // The flag selects the wording for a phone. The lookup needs no session, and it returns nothing
  // for a command that runs unasked.
  const auto phone = RemoteDesktopVM::shortcutConfirmation(BubbleShortcutKeysType::shortcutRestartRemote, true);
  ASSERT_TRUE(phone.has_value());
  EXPECT_EQ(phone->content, u"Remote phone will restart, save all work"_s);
  EXPECT_FALSE(RemoteDesktopVM::shortcutConfirmation(BubbleShortcutKeysType::shortcutWinL, false).has_value());
}

TEST_F(KeyboardTest, HotKeyOfTheTableFiresOncePerPress) {
  auto vm = startVm(u"KS7"_s, u"windows"_s);
  // One entry, Alt+Z, which raises the sensitivity by a tenth: 1.0 becomes 1.1.
  tabs->hotKeyList = {{HotKey::increaseMouseSensitivityKey, KeyLists{KeyList{logical_key::kAlt, LogicalKeyId('z')}}}};
  press(*vm, Qt::Key_Alt, true);
  EXPECT_TRUE(press(*vm, Qt::Key_Z, true, 0, u"z"_s));
  EXPECT_DOUBLE_EQ(vm->mouseSensitivity(), 1.1);
  // Outside the remote-mouse mode a second Z while Alt stays held goes to the remote.
  press(*vm, Qt::Key_Z, false, 0, u"z"_s);
  // The return value alone is left open. 1.15 lies between 1.1 and 1.2, so the check fails if the
  // second press raised the value again.
  EXPECT_FALSE(press(*vm, Qt::Key_Z, true, 0, u"z"_s) && vm->mouseSensitivity() > 1.15);
  EXPECT_DOUBLE_EQ(vm->mouseSensitivity(), 1.1);
}

TEST_F(KeyboardTest, MobileKeysFollowTheControlType) {
  // A phone reached through its connect code tells its system in the remote state.
  auto vm = startVm(u"KM1"_s, u"android"_s, fastCodeHost(u"KM1"_s, true, u"android"_s));
  // The key handling below depends on the host being recognised as a phone, so the test stops here
  // if it is not.
  ASSERT_TRUE(vm->isRemoteMobile());
  vm->controlType = 6;
  vm->sendMobileKey(MobileKeyBoard::lockScreen);
  // With control type 6 the lock key becomes a down and up of code 116. Volume up has no
  // counterpart there and ends in the toast below, leaving the count at 2.
  EXPECT_EQ(keys(), (QList<QJsonArray>{key(pid, 116, false, 1), key(pid, 116, true, 0)}));
  vm->sendMobileKey(MobileKeyBoard::volumeUp);
  EXPECT_EQ(keys().size(), 2);
  EXPECT_EQ(vmServices->toasts, QStringList{u"Target system does not support this feature"_s});
  vm->controlType = 1;
  vm->sendMobileKey(MobileKeyBoard::powerOff);
  // With control type 1 powering off goes by the shortcut call, with the same number 4 as the
  // shutdown of a PC.
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_send_shortcut"_s), (QList<QJsonArray>{QJsonArray{pid, 4}}));
  vm->switchMobileImageQuality(MobileImageQuality::balance);
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_set_image_quality"_s), (QList<QJsonArray>{QJsonArray{pid, 1}}));
  EXPECT_EQ(vmServices->toasts.last(), u"Switched"_s);
  EXPECT_EQ(vm->propertyData.mobileImageQuality, MobileImageQuality::balance);
  // A PC host takes no device keys.
  auto pc = startVm(u"KM2"_s, u"windows"_s);
  pc->sendMobileKey(MobileKeyBoard::home);
  // startVm() has moved the mark, so the phone's two key calls are not counted here.
  EXPECT_TRUE(keys().isEmpty());
}

TEST_F(KeyboardTest, RemoteInputMethodNeedsTheRemotesSupport) {
  auto vm = startVm(u"KM3"_s, u"android"_s);
  vm->switchEnableClientIME(true);
  // Without the remote's support the switch stays off and the user gets a toast.
  EXPECT_FALSE(vm->extraStates.value(u"isClientIMESwitchOn"_s).toBool());
  EXPECT_EQ(vmServices->toasts.size(), 1);
  vm->isClientIMEEnabled = true;
  vm->switchEnableClientIME(true);
  EXPECT_TRUE(vm->extraStates.value(u"isClientIMESwitchOn"_s).toBool());
  // Turning the mode on also moves text entry to the local input method, and the core is told
  // once.
  EXPECT_TRUE(vm->useLocalImeTextInput());
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_enable_clientIME"_s), (QList<QJsonArray>{QJsonArray{pid, 1}}));
}

TEST_F(KeyboardTest, CursorKindFollowsTheRemoteCursor) {
  TabVisibilityNotifier notifier;
  notifier.onTabShow();
  const auto cursorVm = [&](const QString& id, const QString& platform) {
    auto connector = connectDesktop(id);
    // The platform is set before the session is created, as the cursor is handled differently for
    // a macOS host.
    connector->host()->expressInfo->osInfo = QCborMap{{u"platform"_s, platform}};
    RemoteDesktopVM::Arguments arguments;
    arguments.context = window.get();
    arguments.remoteId = id;
    arguments.windowKeyCode = u"tab-1"_s;
    arguments.multipleTabController = tabs;
    arguments.tabVisibilityNotifier = &notifier;
    auto vm = RemoteDesktopVM::create(arguments);
    made.push_back(vm);
    vm->enableControl = true;
    // The pointer has to be inside, or cursor changes are ignored, as the last step shows.
    vm->isMouseInside = true;
    return vm;
  };
  const auto lastCall = [&](int before) -> QString {
    // Waits for a call beyond the earlier count. On a timeout the empty string makes the
    // comparison fail, instead of an old call passing for a new one.
    if (!StandinHarness::waitFor([&] { return pointerCalls.size() > before; })) return {};
    return pointerCalls.last();
  };
  auto windows = cursorVm(u"KC1"_s, u"windows"_s);
  const struct {
    QString data;
    QString call;
  } cases[] = {
      {u"{\"id\":32649}"_s, u"setSystemCursor {\"cursorName\":\"click\"}"_s},
      {u"{\"id\":0}"_s, u"setSystemCursor {\"cursorName\":\"basic\"}"_s},
      {u"{\"id\":99999}"_s, u"setSystemCursor {\"cursorName\":\"basic\"}"_s},
      {u"{\"id\":32649.5}"_s, u"setSystemCursor {\"cursorName\":\"basic\"}"_s},
      {u"{\"id\":\"32513\"}"_s, u"setSystemCursor {\"cursorName\":\"text\"}"_s},
      {u"not json"_s, u"setSystemCursor {\"cursorName\":\"basic\"}"_s},
  };
  // 32649 and 32513 are the Windows ids of the hand and the text cursor. 32649.5 is not cut down
  // to 32649 but falls back to basic, while an id given as text is parsed. Basic is sent again
  // even when it was the last cursor, since a new call is awaited for each row.
  for (const auto& entry : cases) {
    const int before = int(pointerCalls.size());
    windows->onMouseCursorChange(entry.data);
    EXPECT_EQ(lastCall(before), entry.call) << entry.data.toStdString();
  }
  EXPECT_TRUE(log.contains(u"[remote_desktop_vm_cursor] [updateCursorStyle] cursorData is not a map: not json"_s));

  auto mac = cursorVm(u"KC2"_s, u"macos"_s);
  int before = int(pointerCalls.size());
  // For a macOS host the image data of the cursor is passed on as a shape, instead of choosing a
  // system cursor by id.
  mac->onMouseCursorChange(u"{\"id\":32512,\"data\":\"AAAA\"}"_s);
  const QString shape = lastCall(before);
  EXPECT_TRUE(shape.startsWith(u"changeCursorShape"_s));
  // The quotes are escaped because the shape is JSON text inside the JSON of the arguments.
  EXPECT_TRUE(shape.contains(u"targetos\\\":\\\"mac"_s)) << shape.toStdString();
  // Watch-only: the cursor says no input goes through.
  mac->enableControl = false;
  before = int(pointerCalls.size());
  mac->onMouseCursorChange(u"{\"id\":32649}"_s);
  EXPECT_EQ(lastCall(before), u"setSystemCursor {\"cursorName\":\"forbidden\"}"_s);
  // Outside the view nothing changes.
  mac->isMouseInside = false;
  before = int(pointerCalls.size());
  mac->onMouseCursorChange(u"{\"id\":32649}"_s);
  // No call is expected, so the queued work is run once and the count compared, without waiting
  // for a timeout.
  QCoreApplication::processEvents();
  EXPECT_EQ(int(pointerCalls.size()), before);
}

}  // namespace
}  // namespace vn::test
