#include "sub_window_utils.h"

#include <QtCore/QCoreApplication>

#include "await_task.h"
#include "fast_code_utils.h"
#include "localization_scope.h"
#include "wait_until.h"
#include "window_test_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class SubWindowUtilsTest : public WindowMessagingTest {};

}  // namespace

TEST_F(SubWindowUtilsTest, EveryRegisteredWindowIsToldWithoutWaiting) {
  becomeMainWindow();
  host.openIds = {3, 5};
  for (const QString& id : {u"3"_s, u"5"_s}) {
    AppMainWindowManager::share().addOrUpdateMainWindowData(
        cborMap(u"keyCode"_s, u"window"_s + id, u"windowId"_s, id, u"rootType"_s, u"badgeChat"_s));
  }
  // Window 5 is gone: its failure reaches nobody and window 3 is still told.
  host.answer = [](const FakeMultiWindow::Call& call) -> QCborValue {
    if (call.target == 5) throw vn::toolkit::MultiWindowError(u"window 5 is gone"_s);
    return QCborValue(QCborValue::Null);
  };
  const QCborMap payload = cborMap(u"currentLocale"_s, u"zh_TW"_s);
  SubWindowUtils::sendInfoToSubWindow(payload, u"changeLocale"_s);
  ASSERT_TRUE(vn::test::waitUntil([this] { return host.calls.size() == 2; }, 5000));
  QList<qint64> targets;
  for (const FakeMultiWindow::Call& call : host.calls) {
    targets << call.target;
    EXPECT_EQ(call.method, u"changeLocale"_s);
    EXPECT_EQ(call.arguments.toMap().value(u"currentLocale"_s).toString(), u"zh_TW"_s);
  }
  EXPECT_EQ(targets, (QList<qint64>{3, 5}));
}

TEST_F(SubWindowUtilsTest, NoWindowsNoMessages) {
  becomeMainWindow();
  SubWindowUtils::sendInfoToSubWindow(cborMap(u"themeMode"_s, u"dark"_s), u"changeThemeMode"_s);
  vn::test::waitUntil([] { return false; }, 50);
  EXPECT_TRUE(host.calls.isEmpty());
}

TEST(SessionKeyCodeTest, BuildsAndReadsSessionKeyCodes) {
  EXPECT_EQ(SubWindowUtils::makeVornRemoteDesktopKeyCode(u"R"_s, PluginType::file),
            u"remoteScreen?remoteId=R&pluginType=3"_s);
  EXPECT_EQ(SubWindowUtils::makeVornRemoteDesktopKeyCode(u"k12"_s, PluginType::cmd, u"cmd_2"_s),
            u"remoteScreen?remoteId=k12&pluginType=4&instanceId=cmd_2"_s);
  EXPECT_EQ(SubWindowUtils::makeVornRemoteDesktopKeyCode(u"R"_s, std::nullopt),
            u"remoteScreen?remoteId=R&pluginType="_s);
  const QString split = SubWindowUtils::makeVornRemoteSplitScreenKeyCode(u"R"_s, PluginType::desktop, 1, u"9"_s);
  EXPECT_EQ(split, u"remoteScreen?remoteId=R&pluginType=0&screenIndex=1&splitScreenMainWindowId=9"_s);
  EXPECT_EQ(SubWindowUtils::extractMainWindowIdFromVornRemoteSplitScreenKeyCode(split), u"9"_s);
  EXPECT_EQ(SubWindowUtils::extractRemoteIdFromVornRemoteSplitScreenKeyCode(split), u"R"_s);
  EXPECT_EQ(SubWindowUtils::extractMainWindowIdFromVornRemoteSplitScreenKeyCode(u"remoteScreen?remoteId=R"_s), std::nullopt);
  EXPECT_EQ(SubWindowUtils::parseKeyCode(QString()), std::nullopt);
  EXPECT_FALSE(SubWindowUtils::parseKeyCode(u"preCreateWindow"_s)->isRemoteScreen());
  EXPECT_EQ(SubWindowUtils::pluginTypeAt(u"19"_s), PluginType::unknown);
  EXPECT_EQ(SubWindowUtils::pluginTypeAt(u"20"_s), std::nullopt);
  EXPECT_EQ(SubWindowUtils::pluginTypeAt(u"x"_s), std::nullopt);
}

TEST(FastCodeUtilsTest, NormalisesPartnerIds) {
  EXPECT_EQ(FastCodeUtils::trimString(u" 123 456\t789 "_s), u"123456789"_s);
  EXPECT_EQ(FastCodeUtils::getShowFastCode(u"k1234567890123"_s), u"123 456 7890"_s);
  EXPECT_EQ(FastCodeUtils::getFastCodeRemovePrefix(u"K12"_s), u"12"_s);
  EXPECT_EQ(FastCodeUtils::getFastCodeRemovePrefix(QString()), QString());
  EXPECT_EQ(FastCodeUtils::getFastCodeAddPrefix(u"12"_s), u"k12"_s);
  EXPECT_EQ(FastCodeUtils::getFastCodeAddPrefix(u"k12"_s), u"k12"_s);
  EXPECT_EQ(FastCodeUtils::getFastCodeAddPrefix(QString()), QString());
  EXPECT_TRUE(FastCodeUtils::isNoSpaceEqual(u"123 456"_s, u"123456"_s));
  EXPECT_FALSE(FastCodeUtils::isNoSpaceEqual(QString(), QString()));
}

namespace {

class ControlledWindowsTest : public WindowMessagingTest {
 protected:
  // The main window's registry as a sub-window reads it, and the main window's side of the
  // stacking and removal messages.
  void serveRegistry(const QList<std::pair<QString, QString>>& keyCodesAndIds) {
    QCborMap registry;
    for (const auto& [keyCode, windowId] : keyCodesAndIds) {
      registry.insert(keyCode, AppWindowBaseModel(false, u"badge"_s, keyCode, windowId).toJsonFullMap());
    }
    host.answer = [registry](const FakeMultiWindow::Call& call) -> QCborValue {
      if (call.arguments.toMap().value(u"method"_s).toString() == u"getMainWindowMap"_s ||
          call.method == u"getMainWindowMap"_s) {
        return registry;
      }
      return QCborValue(QCborValue::Null);
    };
  }
  QStringList sentToMain(const QString& method) const {
    QStringList keyCodes;
    for (const FakeMultiWindow::Call& call : host.calls) {
      if (call.method == method) keyCodes << call.arguments.toMap().value(u"keyCode"_s).toString();
    }
    return keyCodes;
  }
};

}  // namespace

TEST_F(ControlledWindowsTest, ALinkDropClosesEveryNoticeWindowAndUnstacksOnlyTheStackedOnes) {
  becomeSubWindow(u"4"_s);
  serveRegistry({{u"badgeInterrupt_7"_s, u"11"_s},
                 {u"remoteScreen?remoteId=1&pluginType=0"_s, u"12"_s},
                 {u"badgeChat_7"_s, u"13"_s},
                 {u"badgeWillConnect_7"_s, u"14"_s}});
  vn::test::awaitTask(SubWindowUtils::rpcDisconnectCloseControlledAllWindows());
  ASSERT_TRUE(vn::test::waitUntil([this] { return host.operations.size() >= 3; }, 2000));
  QList<qint64> closed;
  for (const auto& op : host.operations) {
    if (op.operation == u"close"_s) closed << op.windowId;
  }
  EXPECT_EQ(closed, (QList<qint64>{11, 13, 14}));  // the session window stays
  EXPECT_EQ(sentToMain(u"methodRightBottomDelete"_s), QStringList{u"badgeWillConnect_7"_s});
}

TEST_F(ControlledWindowsTest, AConnectGroupEntryWithoutItsWindowIsReportedOnlyWhileOthersLive) {
  becomeMainWindow();
  const QCborMap registry = cborMap(u"badgeConnectGroup"_s, cborMap(u"windowId"_s, u"8"_s));
  host.openIds = {};
  EXPECT_FALSE(vn::test::awaitTask(SubWindowUtils::mainWindowHasDataButNotCreate(registry)));
  host.openIds = {3, 8};
  EXPECT_FALSE(vn::test::awaitTask(SubWindowUtils::mainWindowHasDataButNotCreate(registry)));
  host.openIds = {3};
  EXPECT_TRUE(vn::test::awaitTask(SubWindowUtils::mainWindowHasDataButNotCreate(registry)));
  EXPECT_FALSE(vn::test::awaitTask(SubWindowUtils::mainWindowHasDataButNotCreate(QCborMap())));
  // An id that is no number counts as window 0.
  host.openIds = {0};
  EXPECT_FALSE(vn::test::awaitTask(SubWindowUtils::mainWindowHasDataButNotCreate(
      cborMap(u"badgeConnectGroup"_s, cborMap(u"windowId"_s, u"x"_s)))));
}

TEST_F(ControlledWindowsTest, TheMasterChatWindowClosesByItsRegisteredId) {
  becomeSubWindow(u"4"_s);
  serveRegistry({{u"badgeMasterChat_c1"_s, u"21"_s}});
  vn::test::awaitTask(SubWindowUtils::masterCloseChatWindow(u"c2"_s));
  vn::test::awaitTask(SubWindowUtils::masterCloseChatWindow(u"c1"_s));
  ASSERT_TRUE(vn::test::waitUntil([this] { return !host.operations.isEmpty(); }, 2000));
  EXPECT_EQ(host.operationNames(21), QStringList{u"close"_s});
  EXPECT_EQ(host.operations.size(), 1);
}

TEST(NoticeKeyPrefixTest, ListsAreFreshCopiesAndTheStackedOnesAreNotices) {
  QStringList first = SubWindowUtils::rpcWindowsListAbstractKeys();
  EXPECT_EQ(first.size(), 17);
  EXPECT_EQ(SubWindowUtils::rightBottomWindowsListAbstractKeys().size(), 14);
  EXPECT_EQ(SubWindowUtils::rpcSingleIndexConnectWindowAbstractKeys().size(), 13);
  first.clear();
  EXPECT_EQ(SubWindowUtils::rpcWindowsListAbstractKeys().size(), 17);
  for (const QString& key : SubWindowUtils::rightBottomWindowsListAbstractKeys()) {
    EXPECT_TRUE(SubWindowUtils::rpcWindowsListAbstractKeys().contains(key)) << key.toStdString();
  }
  EXPECT_FALSE(SubWindowUtils::keyCodeMatches(u"badgeInterrupt_1"_s, SubWindowUtils::rightBottomWindowsListAbstractKeys()));
  EXPECT_FALSE(SubWindowUtils::keyCodeMatches(u"badgeChat_1"_s, SubWindowUtils::rightBottomWindowsListAbstractKeys()));
  EXPECT_TRUE(SubWindowUtils::keyCodeMatches(u"x_badgeVoiceBusy_1"_s, SubWindowUtils::rightBottomWindowsListAbstractKeys()));
}

TEST(SessionKeyCodeTest, TheScreenIndexReadsOnlyAsAWholeNumber) {
  const QString split = SubWindowUtils::makeVornRemoteSplitScreenKeyCode(u"123"_s, PluginType::desktop, 1, u"5"_s);
  EXPECT_EQ(split, u"remoteScreen?remoteId=123&pluginType=0&screenIndex=1&splitScreenMainWindowId=5"_s);
  EXPECT_EQ(SubWindowUtils::extractScreenIndexFromVornRemoteSplitScreenKeyCode(split), 1);
  for (const QString& keyCode : {u"remoteScreen?remoteId=123&pluginType=0"_s, u"remoteScreen?screenIndex="_s,
                                 u"remoteScreen?screenIndex=a1"_s, QString(), u"%zz"_s}) {
    EXPECT_EQ(SubWindowUtils::extractScreenIndexFromVornRemoteSplitScreenKeyCode(keyCode), std::nullopt)
        << keyCode.toStdString();
  }
}

TEST(JsonDecodeStrToListTest, OnlyAJsonListGivesItems) {
  EXPECT_TRUE(jsonDecodeStrToList(QVariant()).isEmpty());
  EXPECT_TRUE(jsonDecodeStrToList(u"null"_s).isEmpty());
  EXPECT_TRUE(jsonDecodeStrToList(QString()).isEmpty());
  EXPECT_TRUE(jsonDecodeStrToList(u"{}"_s).isEmpty());
  EXPECT_TRUE(jsonDecodeStrToList(u"3"_s).isEmpty());
  EXPECT_EQ(jsonDecodeStrToList(u"[1,\"a\"]"_s), (QVariantList{1, u"a"_s}));
  EXPECT_THROW(jsonDecodeStrToList(u"[1,"_s), std::invalid_argument);
  EXPECT_THROW(jsonDecodeStrToList(u"1],[2"_s), std::invalid_argument);
}

TEST(PluginTipTest, NamesFeaturesAndLeavesUnknownOnesEmpty) {
  LocalizationScope english{vn::l10n::Locale(u"en")};
  EXPECT_EQ(getPluginAlertTip(u"cmd-ssh"_s), u"CMD/SSH"_s);
  EXPECT_EQ(getPluginAlertTip(u"forward"_s), u"Port Mapping"_s);
  EXPECT_EQ(getPluginAlertTip(u"foldershare"_s), u"Folder Mapping"_s);
  EXPECT_EQ(getPluginAlertTip(u"usbip"_s), u"USBIP"_s);
  EXPECT_EQ(getPluginAlertTip(u"mouse"_s), QString());
  EXPECT_EQ(getPluginTypeTip(u"rdp"_s), u" Remote RDP"_s);
}
