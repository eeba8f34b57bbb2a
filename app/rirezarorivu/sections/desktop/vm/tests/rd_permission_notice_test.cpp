// The notices of this side's permission requests on the stand-in core: their key codes, the
// registry placeholder, one notice per kind and host, and the notices after the peer's answer.
#include <gtest/gtest.h>

#include "rd_menu_fixture.h"
#include "ubw_badge_models.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::test {
namespace {

class PermissionNoticeTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    // The notices' own owner, not the recording stand-in of the later subsystems.
    RdMenuOperations::install(nullptr);
  }
  void registry(const QString& keyCode, const QString& windowId) {
    vmServices->mainAnswers.insert(
        u"getMainWindowMap"_s,
        QVariantMap{{keyCode, QVariantMap{{u"subWindowIsMore"_s, true}, {u"rootType"_s, u"badgeSelfKbMousePermission"_s},
                                          {u"keyCode"_s, keyCode}, {u"windowId"_s, windowId},
                                          {u"clearBackgroundColor"_s, false}}}});
  }
  // The status index of each notice created, in order.
  QList<int> createdStatuses() const {
    QList<int> statuses;
    for (const auto& [key, created] : vmServices->badgeWindows) {
      statuses << int(created.second.value(u"remoteDesktopInfo"_s).toMap().value(u"status"_s).toInteger());
    }
    return statuses;
  }
};

TEST_F(PermissionNoticeTest, AWaitingNoticeRegistersItsPlaceholderAndShowsThePeer) {
  auto vm = hostVm(u"123456789"_s, u"windows"_s, fastCodeHost(u"123456789"_s, true));
  EXPECT_EQ(vm->makeKMPermissionOptionKeyCode(UbwKmPermissionWindowType::file), u"badgeKMRemotePermissionOption_2_123456789"_s);
  const QString key = vm->makeKMPermissionOptionKeyCode(UbwKmPermissionWindowType::clipboard);
  vmServices->mainAnswers.insert(u"getMainWindowMap"_s, QVariantMap{});
  awaitTask(vm->showPeerPermissionRequest(UbwKmPermissionWindowType::clipboard));
  EXPECT_TRUE(vm->_isClipboardPermissionWaitingShow);
  EXPECT_FALSE(vm->_isFilePermissionWaitingShow);
  // The placeholder entry of the key code, not yet a window.
  ASSERT_EQ(vmServices->mainPayloads.size(), 1);
  EXPECT_EQ(vmServices->mainPayloads.first().first, u"addOrUpdateMainWindowData"_s);
  const QVariantMap placeholder = vmServices->mainPayloads.first().second;
  EXPECT_EQ(placeholder.value(u"keyCode"_s).toString(), key);
  EXPECT_EQ(placeholder.value(u"windowId"_s).toString(), u"-1"_s);
  EXPECT_EQ(placeholder.value(u"rootType"_s).toString(), u"badgeSelfKbMousePermission"_s);
  // The notice: the peer's name is the fast code when the host has no name.
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vmServices->badgeWindows.size() == 1; }));
  const auto& [createdKey, created] = vmServices->badgeWindows.first();
  EXPECT_EQ(createdKey, key);
  EXPECT_EQ(created.first, int(UBRootType::badgeSelfKbMousePermission));
  EXPECT_FALSE(created.second.value(u"repeatWindowImpByInner"_s).toBool());
  EXPECT_EQ(created.second.value(u"peerName"_s).toString(), u"123456789"_s);
  EXPECT_EQ(created.second.value(u"permissionWindowType"_s).toInteger(), 1);
  EXPECT_EQ(createdStatuses(), QList<int>{int(RemoteDesktopUbwKmStatusWindowType::wating)});
}

TEST_F(PermissionNoticeTest, SwitchingClipboardTextOnTwiceLeavesOneWaitingNotice) {
  auto vm = hostVm(u"PN2"_s, u"windows"_s, fastCodeHost(u"PN2"_s, true));
  const QString key = vm->makeKMPermissionOptionKeyCode(UbwKmPermissionWindowType::clipboard);
  vmServices->mainAnswers.insert(u"getMainWindowMap"_s, QVariantMap{});
  awaitTask(vm->switchSyncClipboardText(true));
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vmServices->badgeWindows.size() == 1; }));
  // The first notice is open as window 51 now; the second request closes it before its own.
  registry(key, u"51"_s);
  awaitTask(vm->switchSyncClipboardText(true));
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vmServices->badgeWindows.size() == 2; }));
  EXPECT_EQ(vmServices->closedWindows, QStringList{u"51"_s});
  EXPECT_EQ(vmServices->unstacked, QStringList{key});
  EXPECT_EQ(vmServices->mainPayloads.size(), 1) << "no second placeholder over an open notice";
}

TEST_F(PermissionNoticeTest, ThePeersAnswerReplacesTheNoticeOnlyWhileTheRequestWaits) {
  auto vm = hostVm(u"PN3"_s, u"windows"_s, fastCodeHost(u"PN3"_s, true));
  const QString key = vm->makeKMPermissionOptionKeyCode(UbwKmPermissionWindowType::keyboardMouse);
  registry(key, u"61"_s);
  // Not accepted in time: the waiting notice gives way to its own, and the request stays waiting.
  vm->_isMkPermissionWaitingShow = true;
  awaitTask(vm->showPeerNotAcceptPermissionRequest(UbwKmPermissionWindowType::keyboardMouse));
  EXPECT_TRUE(vm->_isMkPermissionWaitingShow);
  EXPECT_TRUE(vmServices->closedWindows.contains(u"61"_s));
  EXPECT_EQ(vmServices->unstacked.first(), key);
  // Rejected: the flag is cleared.
  awaitTask(vm->showPeerRejectPermissionRequest(UbwKmPermissionWindowType::keyboardMouse));
  EXPECT_FALSE(vm->_isMkPermissionWaitingShow);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vmServices->badgeWindows.size() == 2; }));
  EXPECT_EQ(createdStatuses(), (QList<int>{int(RemoteDesktopUbwKmStatusWindowType::notaccept),
                                           int(RemoteDesktopUbwKmStatusWindowType::reject)}));

  // A rejection after the user cancelled the clipboard request shows nothing.
  vm->_isClipboardPermissionWaitingShow = false;
  vm->_onClipboardAuthorRes(4);
  QCoreApplication::processEvents();
  EXPECT_EQ(vmServices->badgeWindows.size(), 2);
}

TEST_F(PermissionNoticeTest, ClosingFindsNoWindowBehindAPlaceholder) {
  auto vm = hostVm(u"PN4"_s, u"windows"_s);
  const QString key = vm->makeKMPermissionOptionKeyCode(UbwKmPermissionWindowType::file);
  registry(key, u"-1"_s);
  awaitTask(vm->_closePeerPermissionRequest(UbwKmPermissionWindowType::file));
  EXPECT_TRUE(vmServices->closedWindows.isEmpty());
  EXPECT_TRUE(vmServices->unstacked.isEmpty());
  // A registry answer that is no map: nothing to close, the notice is still shown.
  vmServices->mainAnswers.insert(u"getMainWindowMap"_s, QVariant());
  awaitTask(vm->showPeerPermissionRequest(UbwKmPermissionWindowType::file));
  ASSERT_TRUE(StandinHarness::waitFor([&] { return vmServices->badgeWindows.size() == 1; }));
  EXPECT_TRUE(vmServices->closedWindows.isEmpty());
}

}  // namespace
}  // namespace vn::test
