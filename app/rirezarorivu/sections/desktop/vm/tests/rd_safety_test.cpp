// The clipboard and remote-mouse switches on the stand-in core: the permission requests, their
// withdrawal and cancel, and the clipboard directions with the file permission.
#include <gtest/gtest.h>

#include "rd_menu_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::test {
namespace {

class SafetyTest : public MenuTest {
 protected:
  // The (kind, action) pairs of the core's permission requests since the test began.
  QList<std::pair<int, int>> authRequests() const {
    QList<std::pair<int, int>> found;
    for (const QJsonArray& call : coreArgs(u"control_desktop_requst_keymouse_auth"_s)) {
      found.append({call.at(1).toInt(), call.at(2).toInt()});
    }
    return found;
  }
  // The (text, files) flags of the core's clipboard calls of one direction.
  QList<std::pair<int, int>> directionCalls(const QString& fn) const {
    QList<std::pair<int, int>> found;
    for (const QJsonArray& call : coreArgs(fn)) found.append({call.at(1).toInt(), call.at(2).toInt()});
    return found;
  }
};

TEST_F(SafetyTest, ClipboardTextOffWithdrawsCancelsAPendingRequestAndFollowsTheFilePermission) {
  auto vm = hostVm(u"SF1"_s, u"windows"_s, fastCodeHost(u"SF1"_s, true));
  RdPropertyData& p = vm->propertyData;
  p.currentSendClipboardContent = true;
  p.currentAcceptClipboardContent = true;
  p.currentClipboardFileTransfer = true;
  vm->_isClipboardPermissionWaitingShow = true;
  const qsizetype before = authRequests().size();
  const qsizetype toRemote = directionCalls(u"control_desktop_sync_clipboard_to_remote"_s).size();
  const qsizetype fromRemote = directionCalls(u"control_desktop_sync_clipboard_from_remote"_s).size();
  awaitTask(vm->switchSyncClipboardText(false));
  EXPECT_EQ(authRequests().mid(before), (QList<std::pair<int, int>>{{2, 3}, {2, 6}}));
  EXPECT_FALSE(vm->_isClipboardPermissionWaitingShow);
  // The file permission is still granted: both directions stay.
  EXPECT_TRUE(p.currentSendClipboardContent);
  EXPECT_TRUE(p.currentAcceptClipboardContent);
  EXPECT_EQ(operations->argsOf(u"_closePeerPermissionRequest"_s), QVariantList{u"clipboard"_s});

  // Without it both directions go off, reach the core and are saved; no request was pending.
  p.currentClipboardFileTransfer = false;
  const int saves = vmServices->propertySaves;
  awaitTask(vm->switchSyncClipboardText(false));
  EXPECT_EQ(authRequests().mid(before + 2), (QList<std::pair<int, int>>{{2, 3}}));
  EXPECT_FALSE(p.currentSendClipboardContent);
  EXPECT_FALSE(p.currentAcceptClipboardContent);
  EXPECT_EQ(directionCalls(u"control_desktop_sync_clipboard_to_remote"_s).mid(toRemote),
            (QList<std::pair<int, int>>{{0, 0}}));
  EXPECT_EQ(directionCalls(u"control_desktop_sync_clipboard_from_remote"_s).mid(fromRemote),
            (QList<std::pair<int, int>>{{0, 0}}));
  EXPECT_TRUE(StandinHarness::waitFor([&] { return vmServices->propertySaves >= saves + 2; }));
}

TEST_F(SafetyTest, SwitchingAPermissionOnRequestsItAndOpensItsWaitingNotice) {
  auto vm = hostVm(u"SF2"_s, u"windows"_s, fastCodeHost(u"SF2"_s, true));
  struct Case {
    QString operation;
    int kind;
    QString notice;
  };
  for (const Case& c : {Case{u"switchOperateRemoteMouse"_s, 1, u"keyboardMouse"_s},
                        Case{u"switchSyncClipboardText"_s, 2, u"clipboard"_s},
                        Case{u"switchClipboardFileTransfer"_s, 3, u"file"_s}}) {
    SCOPED_TRACE(c.operation.toStdString());
    const qsizetype before = authRequests().size();
    RdMenuOperations::install(nullptr);
    awaitTask(RdMenuOperations::instance().run(*vm, c.operation, QVariantList{true}));
    RdMenuOperations::install(operations);
    EXPECT_EQ(authRequests().mid(before), (QList<std::pair<int, int>>{{c.kind, 5}}));
    // The permission itself waits for the peer's answer.
    EXPECT_FALSE(vm->propertyData.currentOperateRemoteMouse);
  }
  // The real dispatch ran the notices: each kind waits for its answer.
  EXPECT_TRUE(RdMenuOperations::pendingEntryOf(u"switchSyncClipboardText"_s).isEmpty());
  EXPECT_TRUE(vm->_isMkPermissionWaitingShow);
  EXPECT_TRUE(vm->_isClipboardPermissionWaitingShow);
  EXPECT_TRUE(vm->_isFilePermissionWaitingShow);

  // Withdrawing the keyboard and mouse with a request pending: withdraw, then cancel.
  vm->_isMkPermissionWaitingShow = true;
  const qsizetype before = authRequests().size();
  awaitTask(vm->switchOperateRemoteMouse(false));
  EXPECT_EQ(authRequests().mid(before), (QList<std::pair<int, int>>{{1, 3}, {1, 6}}));
  EXPECT_FALSE(vm->_isMkPermissionWaitingShow);
  EXPECT_EQ(operations->argsOf(u"_closePeerPermissionRequest"_s), QVariantList{u"keyboardMouse"_s});
}

TEST_F(SafetyTest, ClipboardFilesTravelOnlyWithTheFilePermission) {
  auto vm = hostVm(u"SF3"_s, u"windows"_s, fastCodeHost(u"SF3"_s, true));
  const qsizetype toRemote = directionCalls(u"control_desktop_sync_clipboard_to_remote"_s).size();
  const qsizetype fromRemote = directionCalls(u"control_desktop_sync_clipboard_from_remote"_s).size();
  vm->propertyData.currentClipboardFileTransfer = false;
  awaitTask(vm->switchSendClipboardContent(true));
  vm->propertyData.currentClipboardFileTransfer = true;
  awaitTask(vm->switchSendClipboardContent(true));
  EXPECT_EQ(directionCalls(u"control_desktop_sync_clipboard_to_remote"_s).mid(toRemote),
            (QList<std::pair<int, int>>{{1, 0}, {1, 1}}));
  // Accept first, send second.
  awaitTask(vm->switchSendAndAcceptClipboardContent(false, true));
  EXPECT_TRUE(vm->propertyData.currentSendClipboardContent);
  EXPECT_FALSE(vm->propertyData.currentAcceptClipboardContent);
  EXPECT_EQ(directionCalls(u"control_desktop_sync_clipboard_from_remote"_s).value(fromRemote), (std::pair<int, int>{0, 0}));
  // The session's saved direction is pushed through the same switch.
  RemoteDesktopVMServices::install(nullptr);
  RemoteDesktopVMServices::instance().applySwitch(*vm, u"switchAcceptClipboardContent"_s, true);
  RemoteDesktopVMServices::install(vmServices);
  EXPECT_TRUE(vm->propertyData.currentAcceptClipboardContent);
  EXPECT_EQ(directionCalls(u"control_desktop_sync_clipboard_from_remote"_s).value(fromRemote + 1), (std::pair<int, int>{1, 1}));
}

}  // namespace
}  // namespace vn::test

namespace vn::test {
namespace {

// Drag and drop as the session switches it with the file permission: the window's drop target
// and the core's drag switch of the view's channel.
TEST_F(SafetyTest, DragFollowsTheFilePermissionThroughTheDropTargetAndTheCore) {
  auto vm = hostVm(u"SF4"_s, u"windows"_s, fastCodeHost(u"SF4"_s, true));
  const qsizetype before = coreArgs(u"control_desktop_enable_drag"_s).size();
  RemoteDesktopVMServices::install(nullptr);
  RemoteDesktopVMServices::instance().applySwitch(*vm, u"enableDrag"_s, true);
  RemoteDesktopVMServices::install(vmServices);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return coreArgs(u"control_desktop_enable_drag"_s).size() > before; }));
  EXPECT_FALSE(pluginCalls(u"registerDropTarget"_s).isEmpty());
  QJsonArray call = coreArgs(u"control_desktop_enable_drag"_s).last();
  EXPECT_EQ(call.at(1).toInt(), 1);
  EXPECT_EQ(call.at(2).toInt(), vm->channelId);
  awaitTask(vm->disableDrag());
  EXPECT_FALSE(pluginCalls(u"unregisterDropTarget"_s).isEmpty());
  call = coreArgs(u"control_desktop_enable_drag"_s).last();
  EXPECT_EQ(call.at(1).toInt(), 0);
}

}  // namespace
}  // namespace vn::test
