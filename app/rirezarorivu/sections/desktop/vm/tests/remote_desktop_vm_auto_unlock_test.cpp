// Automatic unlock of a session over the stand-in core: the lock-state reports, the password sent
// with its 10-second wait, the tip's texts, the dialog's forms and the switches, and the phone PIN
// typed as keys.

#include <QtCore/QFile>
#include <QtCore/QJsonDocument>
#include <QtTest/QTest>

#include "auto_unlock_tips_popup.h"
#include "rd_menu_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

const QString kSecret = u"Zq7-secret"_s;

class AutoUnlockTest : public MenuTest {
 protected:
  void TearDown() override {
    RemoteDesktopVM::isFirstAutoUnlockPending = false;
    MenuTest::TearDown();
  }
  std::shared_ptr<RemoteDesktopVM> lockedVm(const QString& id, bool autoUnlockOn) {
    auto vm = hostVm(id, u"windows"_s);
    vm->propertyData.isOpenAutoUnlock = autoUnlockOn;
    vmServices->storedUnlock.insert(id, kSecret);
    vmServices->unlockMessages.clear();
    mark = harness().mark();
    return vm;
  }
  void lockEvent(RemoteDesktopVM& vm, int type, int action, const QString& user = u"bob"_s) {
    vm.onReceivedLockState(type, action, user);
    QCoreApplication::processEvents();
  }
  QList<QJsonArray> sent() const { return harness().argsOf(mark, u"control_desktop_send_auto_unlock"_s); }
  QList<int> messageTypes() const {
    QList<int> types;
    for (const QVariantMap& message : vmServices->unlockMessages) types << message.value(u"type"_s).toInt();
    return types;
  }
  qint64 mark = 0;
};

TEST_F(AutoUnlockTest, TheFirstLockReportReadsTheSavedPasswordAndSendsItOnlyWhenLocked) {
  auto vm = lockedVm(u"AU1"_s, true);
  const qint64 pid = vm->pluginId();
  lockEvent(*vm, 0, 1);
  EXPECT_EQ(messageTypes(), QList<int>{1});
  EXPECT_EQ(vmServices->unlockMessages.first().value(u"remoteID"_s).toString(), u"AU1"_s);
  ASSERT_EQ(sent().size(), 1);
  EXPECT_EQ(sent().first().at(0).toInteger(), pid);
  EXPECT_TRUE(sent().first().at(1).toString().startsWith(u"sha256:"_s));
  EXPECT_EQ(sent().first().at(2).toInteger(), 10);
  EXPECT_EQ(sent().first().at(3).toInteger(), 0);
  EXPECT_EQ(vm->autoUnlockType, AutoUnlockType::unlockPassword);
  EXPECT_TRUE(vm->isSupportAutoUnlock);
  // The seamless concern hears every lock state.
  EXPECT_TRUE(log.contains(u"[checkIsstartSeamlessBylockStatus] receive lockState: 1, result: null"_s));
  // A second report reads nothing again.
  lockEvent(*vm, 0, 2);
  EXPECT_TRUE(log.contains(u"[remote_desktop_vm_auto_unlock] [_initAutoUnlockState] already init"_s));
  EXPECT_EQ(messageTypes(), QList<int>{1});
  EXPECT_EQ(vm->autoUnlockType, AutoUnlockType::unlockNoPassword);
  // The password is in no log line and only as a digest in the core's call log.
  EXPECT_FALSE(log.lines().join(u"\n"_s).contains(kSecret));
  for (const QJsonObject& call : harness().callsSince(0)) {
    EXPECT_FALSE(QString::fromUtf8(QJsonDocument(call).toJson()).contains(kSecret));
  }

  auto unlocked = lockedVm(u"AU2"_s, true);
  lockEvent(*unlocked, 0, 0);
  EXPECT_EQ(messageTypes(), QList<int>{1});
  EXPECT_TRUE(sent().isEmpty());
  EXPECT_EQ(unlocked->autoUnlockType, AutoUnlockType::unlockSuccess);
}

TEST_F(AutoUnlockTest, NoResultWithinTenSecondsIsATimeoutButALateOneKeepsSuccess) {
  auto vm = lockedVm(u"AU3"_s, true);
  lockEvent(*vm, 0, 1);
  clock->advance(9'999);
  EXPECT_EQ(vm->autoUnlockType, AutoUnlockType::unlockPassword);
  clock->advance(1);
  EXPECT_EQ(vm->autoUnlockType, AutoUnlockType::unlockTimeout);
  EXPECT_TRUE(vmServices->toasts.contains(u"Unlock timeout"_s));

  // Success first: the answer cancels the wait, and an unforced timeout could not replace it.
  vmServices->toasts.clear();
  vm->_sendAutoUnlockPassword(kSecret);
  lockEvent(*vm, 1, 1);
  EXPECT_EQ(vm->autoUnlockType, AutoUnlockType::unlockSuccess);
  vm->_setUnlockType(AutoUnlockType::unlockTimeout, false, true);
  vm->_setUnlockType(AutoUnlockType::unlockFailed, false, false);
  EXPECT_EQ(vm->autoUnlockType, AutoUnlockType::unlockSuccess);
  clock->advance(10'000);
  EXPECT_TRUE(vmServices->toasts.isEmpty());
  // A new lock report is forced.
  lockEvent(*vm, 0, 1);
  EXPECT_EQ(vm->autoUnlockType, AutoUnlockType::unlockPassword);
}

TEST_F(AutoUnlockTest, ARejectionOpensTheFailedDialogWhoseCancelBringsTheTipBack) {
  auto vm = lockedVm(u"AU4"_s, true);
  lockEvent(*vm, 0, 1);
  lockEvent(*vm, 1, 0);
  EXPECT_EQ(vm->autoUnlockType, AutoUnlockType::unlockFailed);
  ASSERT_EQ(vmServices->unlockDialogs.size(), 1);
  const auto& dialog = vmServices->unlockDialogs.first();
  EXPECT_EQ(dialog.title, u"Unable to unlock remote device"_s);
  EXPECT_EQ(dialog.content, u"Remote password verification failed, please re-enter"_s);
  EXPECT_TRUE(dialog.isFailed);
  // The dialog's hook callback switches the window's keyboard hook; its close shows the tip again.
  dialog.onClose();
  EXPECT_EQ(vm->autoUnlockType, AutoUnlockType::unlockPassword);
  // Saving adopts, stores and sends the new password.
  dialog.onSave(u"n3w"_s);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return sent().size() == 2; }));
  EXPECT_EQ(vm->lockPassword, u"n3w"_s);
  EXPECT_EQ(vmServices->storedUnlock.value(u"AU4"_s), u"n3w"_s);
}

TEST_F(AutoUnlockTest, TheTipAsksToEnableTheFirstTimeAndTappingItOpensTheDialog) {
  auto vm = lockedVm(u"AU5"_s, false);
  vm->propertyData.isFirstAutoUnlock = true;
  lockEvent(*vm, 0, 1);
  EXPECT_TRUE(RemoteDesktopVM::isFirstAutoUnlockPending);
  // Auto-unlock off: the lock report reads nothing.
  EXPECT_TRUE(vmServices->unlockMessages.isEmpty());
  QWidget host;
  auto* tip = qobject_cast<AutoUnlockTipsPopup*>(vm->showAutoUnlockWidget(&host));
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(tip->text(), u"Enable auto-unlock of controlled device"_s);
  EXPECT_FALSE(vm->propertyData.isFirstAutoUnlock);
  QTest::mouseClick(tip, Qt::LeftButton);
  EXPECT_EQ(vm->autoUnlockType, AutoUnlockType::none);
  EXPECT_FALSE(RemoteDesktopVM::isFirstAutoUnlockPending);
  ASSERT_EQ(vmServices->unlockDialogs.size(), 1);
  EXPECT_EQ(vmServices->unlockDialogs.first().title, u"Enable auto-unlock of controlled device"_s);
  EXPECT_EQ(vmServices->unlockDialogs.first().content,
            u"Enter remote lock screen password, encrypted and saved locally for next login"_s);
  EXPECT_TRUE(vmServices->events.contains(u"远程电脑桌面_安全/Enable auto-unlock of controlled device/"_s));
  // Later, with auto-unlock on, the tip offers to unlock; off and no longer first, it is hidden.
  vm->propertyData.isOpenAutoUnlock = true;
  auto* later = qobject_cast<AutoUnlockTipsPopup*>(vm->showAutoUnlockWidget(&host));
  ASSERT_NE(later, nullptr);
  EXPECT_EQ(later->text(), u"Unlock Remote Device"_s);
  vm->propertyData.isOpenAutoUnlock = false;
  EXPECT_EQ(vm->showAutoUnlockWidget(&host), nullptr);
}

TEST_F(AutoUnlockTest, ARememberedWindowsPasswordIsUsedWithoutADialog) {
  auto vm = lockedVm(u"AU6"_s, false);
  vmServices->rememberPwd = false;
  awaitTask(vm->setSystemPassword(u"win-pass"_s));
  EXPECT_FALSE(vm->systemPassword.has_value());
  vmServices->rememberPwd = true;
  awaitTask(vm->setSystemPassword(QString()));
  EXPECT_FALSE(vm->systemPassword.has_value());
  awaitTask(vm->setSystemPassword(u"win-pass"_s));
  ASSERT_EQ(vm->systemPassword, u"win-pass"_s);
  RemoteDesktopVM::isFirstAutoUnlockPending = true;
  vm->_checkAutoLock();
  ASSERT_TRUE(StandinHarness::waitFor([&] { return sent().size() == 1; }));
  EXPECT_TRUE(vmServices->unlockDialogs.isEmpty());
  EXPECT_TRUE(vm->propertyData.isOpenAutoUnlock);
  EXPECT_EQ(vmServices->storedUnlock.value(u"AU6"_s), u"win-pass"_s);
}

TEST_F(AutoUnlockTest, SwitchingOffDeletesTheSavedPasswordAndHidesTheTip) {
  auto vm = lockedVm(u"AU7"_s, true);
  lockEvent(*vm, 0, 1);
  EXPECT_EQ(vm->lockPassword, kSecret);
  vmServices->unlockMessages.clear();
  EXPECT_FALSE(vm->_setAutoUnlockClient(true));
  EXPECT_TRUE(vm->_setAutoUnlockClient(false));
  QCoreApplication::processEvents();
  EXPECT_EQ(messageTypes(), QList<int>{2});
  EXPECT_TRUE(vm->lockPassword.isEmpty());
  EXPECT_FALSE(vm->propertyData.isOpenAutoUnlock);
  EXPECT_EQ(vm->autoUnlockType, AutoUnlockType::none);
  EXPECT_FALSE(vmServices->storedUnlock.contains(u"AU7"_s));
  // Switching on opens the dialog and leaves the switch to the save.
  EXPECT_TRUE(vm->_setAutoUnlockClient(true));
  EXPECT_EQ(vmServices->unlockDialogs.size(), 1);
  EXPECT_FALSE(vm->propertyData.isOpenAutoUnlock);
}

TEST_F(AutoUnlockTest, LockReportsOfAFastCodeSessionOrOneWithoutControlAreIgnoredButSystemLocks) {
  auto host = fastCodeHost(u"AU8"_s, true);
  auto vm = hostVm(u"AU8"_s, u"windows"_s, host);
  mark = harness().mark();
  lockEvent(*vm, 0, 1, u"SYSTEM"_s);
  EXPECT_EQ(harness().callsOf(mark, u"control_desktop_send_lock_screen"_s).size(), 1);
  EXPECT_TRUE(log.contains(u"[remote_desktop_vm_auto_unlock] [_showLockState] ignored lock state handling"_s));
  EXPECT_FALSE(vm->isInitUnlock);
  EXPECT_EQ(vm->autoUnlockType, AutoUnlockType::none);
}

TEST_F(AutoUnlockTest, ThePhonePinIsTypedAsKeysFiftyMillisecondsApart) {
  auto vm = lockedVm(u"AU9"_s, false);
  const qint64 pid = vm->pluginId();
  awaitTask(vm->_sendKvmUnlockPhone());
  EXPECT_TRUE(log.contains(u"[remote_desktop_vm_auto_unlock] [_sendKvmUnlockPhone] unlock client password is empty"_s));
  EXPECT_TRUE(harness().argsOf(mark, u"control_desktop_send_key_with_vkey"_s).isEmpty());
  EXPECT_TRUE(vmServices->toasts.isEmpty());

  vm->lockPassword = u"1234"_s;
  const qint64 start = clock->monotonicMs();
  QCoro::Task<> typing = vm->_sendKvmUnlockPhone();
  // Each key is down, 50 ms, up, 50 ms: after half a second the eleventh event went out.
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_send_key_with_vkey"_s).size(), 1);
  clock->advance(500);
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_send_key_with_vkey"_s).size(), 11);
  clock->advance(500);
  awaitTask(std::move(typing));
  EXPECT_EQ(clock->monotonicMs() - start, 1000);
  EXPECT_TRUE(vmServices->toasts.contains(u"Unlock command sent"_s));
  QList<int> codes;
  QList<int> ups;
  for (const QJsonArray& key : harness().argsOf(mark, u"control_desktop_send_key_with_vkey"_s)) {
    EXPECT_EQ(key.at(0).toInteger(), pid);
    codes << int(key.at(1).toInteger());
    ups << int(key.at(2).toInteger());
  }
  const QList<int> order{32, 32, 8, 8, 8, 8, 49, 50, 51, 52};
  QList<int> expected;
  QList<int> expectedUps;
  for (int code : order) {
    expected << code << code;
    expectedUps << 0 << 1;
  }
  EXPECT_EQ(codes, expected);
  EXPECT_EQ(ups, expectedUps);
}

TEST_F(AutoUnlockTest, ThePhoneSwitchSavesThePinFromItsDialogAndDeletesItWhenOff) {
  auto vm = lockedVm(u"AU10"_s, false);
  vmServices->phonePin = std::nullopt;
  awaitTask(vm->_onClickKvmUnlockPhone(true));
  EXPECT_FALSE(vm->propertyData.isOpenKvmUnlockPhone);
  vmServices->phonePin = u"2468"_s;
  awaitTask(vm->_onClickKvmUnlockPhone(true));
  QCoreApplication::processEvents();
  EXPECT_TRUE(vm->propertyData.isOpenKvmUnlockPhone);
  EXPECT_EQ(vmServices->storedUnlock.value(u"AU10"_s), u"2468"_s);
  awaitTask(vm->_onClickKvmUnlockPhone(false));
  QCoreApplication::processEvents();
  EXPECT_FALSE(vm->propertyData.isOpenKvmUnlockPhone);
  EXPECT_TRUE(vm->lockPassword.isEmpty());
  EXPECT_FALSE(vmServices->storedUnlock.contains(u"AU10"_s));
}

}  // namespace

namespace {

// The tab's keyboard hook while the password dialog is up: off, and on again once it is gone
// unless the session types through the local input method.
TEST_F(AutoUnlockTest, TheKeyboardHookIsOffWhileTheDialogIsUp) {
  connectDesktop(u"AU11"_s);
  TabVisibilityNotifier notifier;
  notifier.setEnableHookKeybord(true);
  RemoteDesktopVM::Arguments arguments;
  arguments.context = window.get();
  arguments.remoteId = u"AU11"_s;
  arguments.windowKeyCode = u"tab-1"_s;
  arguments.multipleTabController = tabs;
  arguments.tabVisibilityNotifier = &notifier;
  auto vm = RemoteDesktopVM::create(arguments);
  made.push_back(vm);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vm->isStartupDone; }));
  vm->_clickAutoUnlockTipsToSavePwd(false);
  ASSERT_EQ(vmServices->unlockDialogs.size(), 1);
  const auto hook = vmServices->unlockDialogs.first().onHook;
  hook(false);
  EXPECT_FALSE(notifier.enableHookKeybord());
  hook(true);
  EXPECT_TRUE(notifier.enableHookKeybord());
  // Typing through the remote input method: the hook stays off after the dialog.
  vm->extraStates.insert(u"isClientIMESwitchOn"_s, true);
  hook(false);
  hook(true);
  EXPECT_FALSE(notifier.enableHookKeybord());
}

}  // namespace
