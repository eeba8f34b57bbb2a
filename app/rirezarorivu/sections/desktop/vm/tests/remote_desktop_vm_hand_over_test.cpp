// The hand-over of control and the controlled side's answers on the session's rights, over the
// stand-in core: the invitation's request, the waiting notice, the answers of desktop type 67,
// the rights an accepted invitation grants, and the authorisation results.

#include "change_control_permission_store.h"
#include "rd_menu_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

class HandOverTest : public MenuTest {
 protected:
  // The store is shared by the whole process, so a mask left pending here would be applied by a
  // session of the next test.
  void TearDown() override {
    ChangeControlPermissionStore::share().clear();
    MenuTest::TearDown();
  }
  // The mark is taken last, after the host is built and the answers are set, so requests() holds
  // what the test itself causes. The fastcode is this side's own; the code answer is what the
  // request to refresh it returns.
  std::shared_ptr<RemoteDesktopVM> partnerVm(const QString& id) {
    auto vm = hostVm(id, u"windows"_s, fastCodeHost(id, true));
    services->fastcode = u"555000111"_s;
    services->answers.insert(u"refreshChangeControlCode"_s, u"code-77"_s);
    mark = harness().mark();
    return vm;
  }
  // In a returned call, index 0 is the plugin id, 1 the fastcode and 5 the mask of rights.
  QList<QJsonArray> requests() const { return harness().argsOf(mark, u"control_desktop_change_control_request"_s); }
  qint64 mark = 0;
};

TEST_F(HandOverTest, TheInvitationSendsTheTickedRightsAndShowsTheWaitingNoticeOfThePeer) {
  auto vm = partnerVm(u"HO1"_s);
  const qint64 pid = vm->pluginId();
  // The three ticks fill the low three bits and bit 3 is added on top: 7 + 8 = 15 here, and 8
  // alone when nothing is ticked, as further down.
  vmServices->inviteAnswer = ChangeControlInviteResult{true, true, true};
  awaitTask(vm->changeControl());
  EXPECT_EQ(vmServices->inviteDialogs, QStringList{u"Change remote role"_s});
  ASSERT_EQ(requests().size(), 1);
  EXPECT_EQ(requests().first().at(0).toInteger(), pid);
  EXPECT_EQ(requests().first().at(1).toString(), u"555000111"_s);
  EXPECT_EQ(requests().first().at(4).toInteger(), 5);
  EXPECT_EQ(requests().first().at(5).toInteger(), 15);
  const auto& asked = services->messages.last();
  EXPECT_EQ(asked.first, u"refreshChangeControlCode"_s);
  // The message carries the fastcode with a leading k, while the core request above carries it
  // bare.
  EXPECT_EQ(asked.second.value(u"fastcode"_s).toString(), u"k555000111"_s);
  ASSERT_EQ(vmServices->waitingBadges.size(), 1);
  // Reached by partner ID: the notice is keyed by the host's partner ID.
  EXPECT_EQ(vmServices->waitingBadges.first().at(2).toString(), u"badgeChangeControlWaiting_123456789"_s);
  EXPECT_EQ(vmServices->waitingBadges.first().at(4).toString(), u"Change remote role"_s);

  // Skips the dialog and goes straight to sending, which also adds the second waiting notice
  // counted below.
  awaitTask(vm->continueChangeControlAndShowWaitingBadge(ChangeControlInviteResult{false, false, false}));
  EXPECT_EQ(requests().last().at(5).toInteger(), 8);
  // Without a fresh code nothing is sent and no notice shows.
  services->answers.insert(u"refreshChangeControlCode"_s, QString());
  // The empty code ends the call with false before the core is reached, so both counts stay at 2.
  EXPECT_FALSE(awaitTask(vm->continueChangeControlAndShowWaitingBadge(ChangeControlInviteResult{})));
  EXPECT_EQ(requests().size(), 2);
  EXPECT_EQ(vmServices->waitingBadges.size(), 2);
  // Closing the dialog sends nothing.
  vmServices->inviteAnswer = std::nullopt;
  awaitTask(vm->changeControl());
  EXPECT_EQ(requests().size(), 2);
}

TEST_F(HandOverTest, TheAnswersCloseTheWaitingNoticeAndExplainAFailure) {
  auto vm = partnerVm(u"HO2"_s);
  struct Row {
    const char* name;
    int result;
    QString dialog;
    bool timeout;
    bool warns;
  };
  // A result above 255 carries a second number in its high byte: 0x0304 is 3 and 4, and is told as
  // a channel limit, although a plain 4 is a rejection. 0x0204 is 516 with a high byte of 2, which
  // is the reqType in the warning.
  const QList<Row> rows = {
      {"accepted", 0, {}, false, false},
      {"channel limit", 0x0304,
       u"Change remote role | Change remote role failed.\nThe other party is limited by channel quota or device "
       "management and cannot control this device. End this session and ask them to start remote control again if "
       "needed."_s,
       false, false},
      {"rejected", 4, u"Change remote role | The other party rejected your change-remote-role request"_s, false, false},
      {"timed out", 6, {}, true, false},
      {"not signed in", 7,
       u"Change remote role | Change remote role failed. The other party is not logged in and cannot start a remote "
       "session."_s,
       false, false},
      {"unknown", 0x0204, {}, false, true},
      {"above 255, code 1", 0x0100, {}, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // One session serves all the rows, so what the previous row recorded has to go first.
    vmServices->resultDialogs.clear();
    vmServices->closedBadges.clear();
    vmServices->timeoutDialogs = 0;
    log.clear();
    vm->onChangeControlAuthRsp(row.result);
    // Runs the work the answer has queued before the recorders are read.
    QCoreApplication::processEvents();
    // The waiting notice closes for all the results in the table, an unknown one included.
    EXPECT_EQ(vmServices->closedBadges, QStringList{u"badgeChangeControlWaiting_123456789"_s});
    EXPECT_EQ(vmServices->resultDialogs, row.dialog.isEmpty() ? QStringList{} : QStringList{row.dialog});
    EXPECT_EQ(vmServices->timeoutDialogs, row.timeout ? 1 : 0);
    // Comparing with the flag checks both ways: the warning must appear for 516 and must be absent
    // for the other rows.
    EXPECT_EQ(log.contains(u"warning:[remote_desktop_vm] [_handleChangeControlAuthRsp] unknown reqType=2 result=516"_s),
              row.warns);
  }
  // "Retry" opens the invitation again.
  vmServices->timeoutRetry = true;
  vmServices->inviteDialogs.clear();
  // The retry runs asynchronously, hence the wait for the dialog instead of a direct check.
  vm->onChangeControlAuthRsp(6);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vmServices->inviteDialogs.size() == 1; }));
}

TEST_F(HandOverTest, AnAcceptedInvitationsMaskGrantsItsRightsToTheNewSession) {
  auto vm = partnerVm(u"HO3"_s);
  vmServices->switchValues.clear();
  // Bit 3 clear: nothing changes.
  vm->enableControl = true;
  // 7 has the three right bits set but lacks 8, so the mask is ignored as a whole and control
  // stays on.
  vm->_applyChangeControlPermissionMask(7);
  EXPECT_TRUE(vm->enableControl);
  EXPECT_TRUE(vmServices->switchValues.isEmpty());
  // 10: control off, clipboard on, files off.
  ChangeControlPermissionStore::share().changeControlPermissionSetting = 10;
  // Applying the pending mask uses it up: the first call returns true and empties the store, so
  // the second finds nothing and returns false. 10 is 8 + 2, which leaves bit 1, the clipboard, as
  // the one right granted.
  EXPECT_TRUE(vm->_tryApplyPendingChangeControlPermission());
  EXPECT_FALSE(ChangeControlPermissionStore::share().changeControlPermissionSetting.has_value());
  EXPECT_FALSE(vm->_tryApplyPendingChangeControlPermission());
  EXPECT_FALSE(vm->enableControl);
  EXPECT_FALSE(vm->propertyData.keyMousePermission);
  EXPECT_TRUE(vm->propertyData.clipPermission);
  EXPECT_FALSE(vm->propertyData.dragDropPermission);
  EXPECT_TRUE(vmServices->lastSwitch(u"disableDrag"_s).isValid());
  // An invalid value means the switch was never pushed, which differs from being pushed as false.
  EXPECT_FALSE(vmServices->lastSwitch(u"enableDrag"_s).isValid());
  EXPECT_EQ(vmServices->lastSwitch(u"switchSendClipboardContent"_s), QVariant(true));
  EXPECT_EQ(vmServices->lastSwitch(u"switchAcceptClipboardContent"_s), QVariant(true));
  const QList<QJsonArray> auth = harness().argsOf(mark, u"control_desktop_requst_keymouse_auth"_s);
  ASSERT_FALSE(auth.isEmpty());
}

TEST_F(HandOverTest, AuthorisationResultsChangeOnlyTheirRight) {
  auto vm = hostVm(u"AR1"_s, u"windows"_s);
  mark = harness().mark();
  // Kind 2 rejected while file transfer is granted: both clipboard switches stay.
  vm->propertyData.clipPermission = true;
  vm->propertyData.dragDropPermission = true;
  vmServices->switchValues.clear();
  // Kind 2 is the clipboard right. Its own flag falls, but the switches are left untouched because
  // file transfer is still granted.
  vm->onReceivedAuthorRes(2, 4);
  EXPECT_FALSE(vm->propertyData.clipPermission);
  EXPECT_FALSE(vmServices->lastSwitch(u"switchSendClipboardContent"_s).isValid());
  EXPECT_FALSE(vmServices->lastSwitch(u"switchAcceptClipboardContent"_s).isValid());
  // Kind 1 not accepted: control off, no notice without a waiting request.
  vm->enableControl = true;
  operations->calls.clear();
  vm->onReceivedAuthorRes(1, 6);
  QCoreApplication::processEvents();
  EXPECT_FALSE(vm->enableControl);
  EXPECT_FALSE(operations->names().contains(u"showPeerNotAcceptPermissionRequest"_s));
  // Results 2, 3, 5 and kinds 0, 4 change nothing.
  vm->enableControl = true;
  vm->propertyData.clipPermission = true;
  vm->propertyData.dragDropPermission = true;
  const int builds = vmServices->menuBuilds;
  // The first three pairs are known kinds with results that decide nothing; the last two are a
  // grant, result 1, for kinds that match no right.
  for (const auto& [kind, result] : QList<std::pair<int, int>>{{1, 2}, {2, 3}, {3, 5}, {0, 1}, {4, 1}}) {
    vm->onReceivedAuthorRes(kind, result);
  }
  EXPECT_TRUE(vm->enableControl);
  EXPECT_TRUE(vm->propertyData.clipPermission);
  EXPECT_TRUE(vm->propertyData.dragDropPermission);
  EXPECT_EQ(vmServices->menuBuilds, builds);
  // Granted with a waiting request: the request notice closes.
  vm->_isClipboardPermissionWaitingShow = true;
  vm->onReceivedAuthorRes(2, 1);
  QCoreApplication::processEvents();
  EXPECT_FALSE(vm->_isClipboardPermissionWaitingShow);
  EXPECT_EQ(operations->argsOf(u"_closePeerPermissionRequest"_s), QVariantList{u"clipboard"_s});
  // The core's permission query is answered with every permission.
  vm->onQueryPermissions(1, 2);
  // 4294967295 is 2^32 - 1, all 32 bits set; it does not fit a 32-bit int, hence the LL suffix.
  EXPECT_EQ(harness().argsOf(mark, u"control_desktop_send_permissions"_s),
            (QList<QJsonArray>{QJsonArray{vm->pluginId(), 4294967295LL}}));
  // The control mode rebuilds the menu only when it changes.
  vm->propertyData.touchScreenModeEnable = false;
  const int before = vmServices->menuBuilds;
  // Mode 0 matches the touch mode already being off, so neither the first nor the repeated notice
  // rebuilds the menu.
  vm->onNotifyClientContorlMode(0);
  vm->onNotifyClientContorlMode(0);
  EXPECT_EQ(vmServices->menuBuilds, before);
  // The first argument decides: 1 shows the tip and 0 takes it away.
  vm->onControledPriority(1, 0, 0);
  EXPECT_TRUE(vm->isShowRemoteMouseMovingTip);
  vm->onControledPriority(0, 0, 0);
  EXPECT_FALSE(vm->isShowRemoteMouseMovingTip);
}

}  // namespace
