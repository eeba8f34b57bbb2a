#include <QtCore/QCborArray>

#include "await_task.h"
#include "plugin_store_manager.h"
#include "window_test_fixture.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// A session window whose main window answers every message with `reply`.
class PluginStoreSessionTest : public WindowMessagingTest {
 protected:
  void SetUp() override {
    WindowMessagingTest::SetUp();
    host.openIds = {4};
    becomeSubWindow(u"4"_s);
    host.answer = [this](const FakeMultiWindow::Call&) { return reply; };
  }
  QCborMap lastPayload() const { return host.calls.last().arguments.toMap(); }

  QCborValue reply{QCborValue::Null};
};

}  // namespace

TEST_F(PluginStoreSessionTest, QueriesDecodeNullAndMistypedAnswersToTheirDefaults) {
  for (const QCborValue& answer :
       {QCborValue(QCborValue::Null), QCborValue(QCborArray{1}), QCborValue(QCborMap())}) {
    reply = answer;
    SCOPED_TRACE(vn::toolkit::cborToJsonText(answer).toStdString());
    EXPECT_EQ(awaitTask(PluginStoreManager::getSysPassword(u"A"_s)), QString());
    EXPECT_FALSE(awaitTask(PluginStoreManager::isRememberPwd(u"A"_s)));
    EXPECT_EQ(awaitTask(PluginStoreManager::getSysVisitType(u"A"_s)), 0);
    EXPECT_EQ(awaitTask(PluginStoreManager::currentServerLineByRemoteId(u"a"_s, u"A"_s)), 0);
    EXPECT_FALSE(awaitTask(PluginStoreManager::isRemoteControlSettingMoveUpShowTitle()));
    EXPECT_FALSE(awaitTask(PluginStoreManager::getRemoteControlSettingCloseConfirm()));
    EXPECT_EQ(awaitTask(PluginStoreManager::getResolutionType(u"A"_s)), DesktopResolutionType::origin);
    const HostStoreRemoteFileModel paths = awaitTask(PluginStoreManager::getRemoteFileLastAccessPath(u"A"_s));
    EXPECT_FALSE(paths.lastLocalPath || paths.lastRemotePath || paths.historyRemotePath);
    EXPECT_TRUE(awaitTask(PluginStoreManager::hotKeyMap()).empty());
  }
  reply = QCborValue(QCborValue::Null);
  EXPECT_FALSE(awaitTask(PluginStoreManager::bubbleAnchorPointScale(u"A"_s)).has_value());
  reply = u"not json"_s;
  EXPECT_EQ(awaitTask(PluginStoreManager::bubbleAnchorPointScale(u"A"_s)), (BubbleAnchorPointScale{0, 0}));
  EXPECT_THROW(awaitTask(PluginStoreManager::keyboardMap()), PluginStoreAnswerError);
  reply = u"{}"_s;
  EXPECT_TRUE(awaitTask(PluginStoreManager::keyboardMap()).empty());
}

TEST_F(PluginStoreSessionTest, UnknownEntriesOfTheKeyMapsAreSkipped) {
  reply = QString(u"{\"no_such_key\":\"x\",\"video_key\":\""_s + hot_key::defaultValue(HotKey::videoKey) +
                  u"\"}"_s);
  const auto hotKeys = awaitTask(PluginStoreManager::hotKeyMap());
  EXPECT_EQ(hotKeys.size(), 1u);
  EXPECT_TRUE(hotKeys.contains(HotKey::videoKey));
  const QString alt = keyboard_map::toString(KeyboardMapType::alt);
  reply = QString(u"{\""_s + alt + u"\":\"key=key_mapping_alt\",\"x\":\"y\",\""_s +
                  keyboard_map::toString(KeyboardMapType::ctrl) + u"\":\""_s +
                  keyboard_map::toString(KeyboardMapType::command) + u"\"}"_s);
  const auto keyboard = awaitTask(PluginStoreManager::keyboardMap());
  EXPECT_EQ(keyboard,
            (std::map<KeyboardMapType, KeyboardMapType>{{KeyboardMapType::ctrl, KeyboardMapType::command}}));
}

TEST_F(PluginStoreSessionTest, PartnerIdsTravelWithTheirPrefixAndCommandsCompleteAtOnce) {
  const std::initializer_list<std::pair<QString, QString>> cases = {
      {u"123456789"_s, u"k123456789"_s}, {u"K12"_s, u"K12"_s}, {u"k12"_s, u"k12"_s}, {u""_s, u""_s}};
  for (const auto& [fastCode, sent] : cases) {
    PluginStoreManager::setVisitCode(fastCode, u"c"_s);
    EXPECT_EQ(lastPayload().value(u"remoteid"_s).toString(), sent);
    awaitTask(PluginStoreManager::getVisitCode(fastCode));
    EXPECT_EQ(lastPayload().value(u"remoteid"_s).toString(), sent);
  }
  PluginStoreManager::setNameAndPwd(u"A"_s, u"n"_s, u"p"_s);
  EXPECT_EQ(host.calls.last().method, u"HostStoreSetNameAndPwd"_s);
  EXPECT_EQ(lastPayload().value(u"isSyncLocal"_s), QCborValue(true));
  EXPECT_EQ(lastPayload().value(u"methodTargetId"_s).toString(), u"notConfig"_s);
}
