#include <gtest/gtest.h>

#include <QtCore/QStringList>

#include "channel_mgr_utils.h"
#include "test_log_capture.h"
#include "vn_channel_manager.h"
#include "vn_web_socket_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Opens answer at once with numbers from 1001; closes and feature calls are recorded. The
// kill-channel receivers go to a real push channel's dispatcher, so a pushed frame reaches them.
class RecordingChannelPorts final : public ChannelMgrPorts {
 public:
  QStringList calls;
  qint64 next = 1001;

  void connectPluginImpl(PluginType type, const QString& serialId, bool isFastCode, const QString& sid,
                         std::function<void(qint64)> onConnected) override {
    calls << u"open %1 %2 %3 %4"_s.arg(int(type)).arg(serialId).arg(isFastCode).arg(sid);
    onConnected(next++);
  }
  void disConnectPluginImpl(qint64 number) override { calls << u"close %1"_s.arg(number); }
  void disconnectPluginConnect() override { calls << u"features"_s; }
  void disconnectAllPlugin() override { calls << u"account connections"_s; }
  void closeSpecialConnectAction(const QString& clientId) override { calls << u"hang up "_s + clientId; }
};

class ChannelMgrUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ports->channelManager = &channels;
    ChannelMgrUtils::setPorts(ports);
  }
  void TearDown() override { ChannelMgrUtils::setPorts(nullptr); }

  void push(const QString& target, const google::protobuf::MessageLite& message) {
    socket.dispatchHandle().dispatchMessage(7, target, 1, QByteArray::fromStdString(message.SerializeAsString()));
  }

  VNWebSocketMgr socket;
  VNChannelManager channels{&socket};
  std::shared_ptr<RecordingChannelPorts> ports = std::make_shared<RecordingChannelPorts>();
  TestLogCapture log;
};

}  // namespace

TEST_F(ChannelMgrUtilsTest, ClosesTheChannelOfTheFeatureElseTheLastOneOpened) {
  ChannelMgrUtils::sendConnectPluginImpl(PluginType::desktop, u"111"_s, false, u"s1"_s);
  ChannelMgrUtils::sendConnectPluginImpl(PluginType::file, u"222"_s, true, u"s2"_s);
  EXPECT_EQ(ChannelMgrUtils::connectionNumberFor(PluginType::desktop, u"111"_s), 1001);
  EXPECT_EQ(ChannelMgrUtils::lastConnectionNumber(), 1002);
  EXPECT_TRUE(log.contains(
      u"[channel_mgr_utils] [sendConnectPluginImpl] plugin connection established successfully, connection number: 1002"_s));

  ChannelMgrUtils::disConnectPluginImpl(PluginType::desktop, u"111"_s);
  EXPECT_EQ(ChannelMgrUtils::lastConnectionNumber(), std::nullopt);
  // The map entry stays: closing the same feature again names the same channel.
  EXPECT_EQ(ChannelMgrUtils::connectionNumberFor(PluginType::desktop, u"111"_s), 1001);
  // A serial id that never connected falls back to the last opened channel, here none.
  ChannelMgrUtils::disConnectPluginImpl(PluginType::cmd, u"999"_s);
  ChannelMgrUtils::sendConnectPluginImpl(PluginType::cmd, u"333"_s, false, u"s3"_s);
  ChannelMgrUtils::disConnectPluginImpl(PluginType::desktop, u"999"_s);

  EXPECT_EQ(ports->calls, (QStringList{u"open 0 111 0 s1"_s, u"open 3 222 1 s2"_s, u"close 1001"_s,
                                       u"open 4 333 0 s3"_s, u"close 1003"_s}));
  EXPECT_TRUE(log.contains(u"[channel_mgr_utils] [disConnectPluginImpl] disconnecting plugin with connection number: null"_s));
}

TEST_F(ChannelMgrUtilsTest, APushedKillEndsTheLastChannelAndEveryFeature) {
  ChannelMgrUtils::sendConnectPluginImpl(PluginType::desktop, u"111"_s, false, u"s1"_s);
  ports->calls.clear();
  pushdto::KillChannel kill;
  kill.set_killid(42);
  push(u"channel/KillChannel"_s, kill);
  EXPECT_EQ(ports->calls, (QStringList{u"close 1001"_s, u"features"_s, u"account connections"_s}));
  EXPECT_TRUE(log.contains(u"[channel_mgr_utils][attachKillChannelInfo] killId 42 serialNumber 7"_s));

  // Once removed, a kill reaches nobody.
  ports->calls.clear();
  ChannelMgrUtils::removeKillChannelInfo();
  push(u"channel/KillChannel"_s, kill);
  EXPECT_TRUE(ports->calls.isEmpty());
}

TEST_F(ChannelMgrUtilsTest, AnInheritedKillHangsUpTheConnectionsOfThatClient) {
  ChannelMgrUtils::attachSpefilyKillChannelInfo();
  vo::ControlException message;
  message.set_clientid("client-5");
  push(u"inherited/KillChannel"_s, message);
  EXPECT_EQ(ports->calls, QStringList{u"hang up client-5"_s});
  ChannelMgrUtils::removeSpefilyKillChannelInfo();
  push(u"inherited/KillChannel"_s, message);
  EXPECT_EQ(ports->calls.size(), 1);
}

TEST_F(ChannelMgrUtilsTest, AbortWithoutAChannelStillDisconnectsTheFeatures) {
  ChannelMgrUtils::abortChannel();
  EXPECT_EQ(ports->calls, QStringList{u"features"_s});
}
