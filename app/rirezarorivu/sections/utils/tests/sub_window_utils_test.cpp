#include "sub_window_utils.h"

#include "fast_code_utils.h"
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
