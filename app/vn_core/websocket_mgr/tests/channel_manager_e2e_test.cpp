#include "push_test_fixture.h"

#include "control_request_build.h"
#include "vn_channel_manager.h"

using namespace Qt::Literals::StringLiterals;
using Answer = vn::backend::PushStandinServer::OpenAnswer;

namespace {

class ChannelManagerTest : public PushChannelTest {
 protected:
  int sentTo(const QString& suffix) const {
    int n = 0;
    for (const auto& r : server.received()) n += r.dispatchTarget.endsWith(suffix) ? 1 : 0;
    return n;
  }
  VNChannelManager channels{mgr.get()};
};

TEST_F(ChannelManagerTest, OpenKeepAliveAndCloseReachThePushServer) {
  signInConnected();
  server.queueOpenAnswer(Answer{77, 30, std::nullopt});
  qint64 opened = 0;
  channels.connectPluginImpl(PluginType::desktop, u"123"_s, false, u"sid1"_s, [&](qint64 n) { opened = n; });
  ASSERT_TRUE(waitUntil([&] { return opened != 0; }));
  EXPECT_EQ(opened, 1001);
  const auto& open = server.received().first();
  EXPECT_EQ(open.serialNumber, 1001);
  EXPECT_EQ(open.msgType, 1);
  EXPECT_EQ(open.dispatchTarget, u"mq://channel-counter/ControlOpen"_s);
  EXPECT_EQ(open.sessionId, u"sess-1"_s);
  EXPECT_EQ(open.decoded,
            uR"({"dispatchTarget":"mq://channel-counter/ControlOpen","fastcode":"","msgType":1,"plugin":"ct_desktop","remoteId":123,"serialNumber":1001,"sessionId":"sess-1","sid":"sid1"})"_s);
  EXPECT_EQ(channels.connection(1001)->controlId(), 77u);

  clock->advance(29'000);
  spin(50);
  EXPECT_EQ(sentTo(u"/ControlKeepAlive"_s), 0);
  clock->advance(1'000);
  ASSERT_TRUE(waitUntil([&] { return sentTo(u"/ControlKeepAlive"_s) == 1; }));
  clock->advance(30'000);
  ASSERT_TRUE(waitUntil([&] { return sentTo(u"/ControlKeepAlive"_s) == 2; }));
  ASSERT_TRUE(waitUntil([&] { return log.count(u"keep-alive response received"_s) == 2; }));

  channels.disConnectPluginImpl(1001);
  ASSERT_TRUE(waitUntil([&] { return sentTo(u"/ControlClose"_s) == 1; }));
  EXPECT_TRUE(server.received().last().decoded.contains(uR"("controlId":"77")"_s));
  ASSERT_TRUE(waitUntil([&] { return channels.connection(1001) == nullptr; }));
  clock->advance(60'000);
  spin(50);
  EXPECT_EQ(sentTo(u"/ControlKeepAlive"_s), 2);
}

TEST_F(ChannelManagerTest, OpensAnsweredInReverseOrderKeepTheirOwnControlIds) {
  signInConnected();
  server.setHoldOpenAnswers(true);
  channels.connectPluginImpl(PluginType::file, u"1"_s, false, u"a"_s);
  channels.connectPluginImpl(PluginType::cmd, u"2"_s, false, u"b"_s);
  ASSERT_TRUE(waitUntil([&] { return server.heldOpens().size() == 2; }));
  server.answerOpen(1002, Answer{202, 0, std::nullopt});
  server.answerOpen(1001, Answer{101, 0, std::nullopt});
  ASSERT_TRUE(waitUntil([&] { return channels.connection(1001)->controlId().has_value(); }));
  EXPECT_EQ(channels.connection(1001)->controlId(), 101u);
  EXPECT_EQ(channels.connection(1002)->controlId(), 202u);
  // A period of 0 starts no keep-alive.
  EXPECT_FALSE(channels.connection(1001)->hasKeepAliveTimer());
  clock->advance(10'000);
  spin(50);
  EXPECT_EQ(sentTo(u"/ControlKeepAlive"_s), 0);
  EXPECT_TRUE(log.contains(u"keepAliveTtl 0 is not positive"_s));
}

TEST_F(ChannelManagerTest, OpenErrorsRetryAfterOneTwoAndThreeSecondsThenStop) {
  signInConnected();
  for (int i = 0; i < 4; ++i) server.queueOpenAnswer(Answer{0, 0, std::pair{7, u"denied"_s}});
  channels.connectPluginImpl(PluginType::desktop, u"12ab"_s, false, u"s"_s);
  ASSERT_TRUE(waitUntil([&] { return channels.retryCount() == 1; }));
  EXPECT_TRUE(server.received().first().decoded.contains(uR"("remoteId":0)"_s));
  for (const int seconds : {1, 2, 3}) {
    clock->advance(seconds * 1000 - 1);
    spin(30);
    EXPECT_EQ(sentTo(u"/ControlOpen"_s), seconds);
    clock->advance(1);
    ASSERT_TRUE(waitUntil([&] { return sentTo(u"/ControlOpen"_s) == seconds + 1; }));
    if (seconds < 3) {
      ASSERT_TRUE(waitUntil([&] { return channels.retryCount() == seconds + 1; }));
    }
  }
  ASSERT_TRUE(waitUntil([&] { return log.contains(u"[vn_channel_mgr] [_connectPlugin] pluginType PluginType.desktop sid s serialId"_s); }));
  clock->advance(10'000);
  spin(50);
  EXPECT_EQ(sentTo(u"/ControlOpen"_s), 4);
}

TEST_F(ChannelManagerTest, ARetriedOpenThatSucceedsTellsTheCallerAndResetsTheCountOfTheWholeManager) {
  signInConnected();
  server.queueOpenAnswer(Answer{0, 0, std::pair{7, u"busy"_s}});
  server.queueOpenAnswer(Answer{55, 0, std::nullopt});
  qint64 opened = 0;
  channels.connectPluginImpl(PluginType::file, u"9"_s, false, u"s"_s, [&](qint64 n) { opened = n; });
  ASSERT_TRUE(waitUntil([&] { return channels.retryCount() == 1; }));
  clock->advance(1000);
  ASSERT_TRUE(waitUntil([&] { return opened != 0; }));
  // The caller learns the number of the open that succeeded, so it can close that channel.
  EXPECT_EQ(opened, 1002);
  EXPECT_EQ(channels.connection(1002)->controlId(), 55u);
  EXPECT_EQ(channels.retryCount(), 0);
}

TEST_F(ChannelManagerTest, OnceTheManagerGaveUpTheNextFailingOpenGivesUpAtOnceUntilOneSucceeds) {
  signInConnected();
  for (int i = 0; i < 5; ++i) server.queueOpenAnswer(Answer{0, 0, std::pair{7, u"denied"_s}});
  channels.connectPluginImpl(PluginType::desktop, u"1"_s, false, u"a"_s);
  for (const int seconds : {1, 2, 3}) {
    ASSERT_TRUE(waitUntil([&] { return channels.retryCount() == seconds; }));
    clock->advance(seconds * 1000);
  }
  ASSERT_TRUE(waitUntil([&] { return log.contains(u"pluginType PluginType.desktop sid a serialId 1"_s); }));
  EXPECT_EQ(sentTo(u"/ControlOpen"_s), 4);
  // Another feature's open: one counter for the whole manager, so its failure is not retried.
  channels.connectPluginImpl(PluginType::cmd, u"2"_s, false, u"b"_s);
  ASSERT_TRUE(waitUntil([&] { return log.contains(u"pluginType PluginType.cmd sid b serialId 2"_s); }));
  clock->advance(10'000);
  spin(50);
  EXPECT_EQ(sentTo(u"/ControlOpen"_s), 5);
  EXPECT_EQ(channels.retryCount(), 3);
  // A success in between resets it: the next failure is retried again after one second.
  server.queueOpenAnswer(Answer{8, 0, std::nullopt});
  server.queueOpenAnswer(Answer{0, 0, std::pair{7, u"denied"_s}});
  qint64 opened = 0;
  channels.connectPluginImpl(PluginType::ssh, u"3"_s, false, u"c"_s, [&](qint64 n) { opened = n; });
  ASSERT_TRUE(waitUntil([&] { return opened != 0; }));
  EXPECT_EQ(channels.retryCount(), 0);
  channels.connectPluginImpl(PluginType::ssh, u"4"_s, false, u"d"_s);
  ASSERT_TRUE(waitUntil([&] { return channels.retryCount() == 1; }));
  clock->advance(1000);
  ASSERT_TRUE(waitUntil([&] { return sentTo(u"/ControlOpen"_s) == 8; }));
}

TEST_F(ChannelManagerTest, ACloseAnsweredWithAnErrorStillDropsTheChannelAndAKeepAliveErrorOnlyLogs) {
  signInConnected();
  server.queueOpenAnswer(Answer{77, 30, std::nullopt});
  qint64 opened = 0;
  channels.connectPluginImpl(PluginType::desktop, u"123"_s, false, u"sid1"_s, [&](qint64 n) { opened = n; });
  ASSERT_TRUE(waitUntil([&] { return opened != 0; }));
  server.setControlError(std::pair{4003, u"no such channel"_s});

  clock->advance(30'000);
  ASSERT_TRUE(waitUntil([&] { return log.contains(u"[vn_channel_mgr] [loginError] keep-alive login failed"_s); }));
  const qint64 keepAlive = server.received().last().serialNumber;
  EXPECT_TRUE(log.contains(u"E [vn_channel_mgr] [loginError] keep-alive login failed, serialNumber: "_s +
                           QString::number(keepAlive) + u", errorCode: 4003, message: no such channel"_s));
  // The session goes on: the channel stays and keeps being kept alive.
  ASSERT_NE(channels.connection(opened), nullptr);
  clock->advance(30'000);
  ASSERT_TRUE(waitUntil([&] { return sentTo(u"/ControlKeepAlive"_s) == 2; }));

  channels.disConnectPluginImpl(opened);
  ASSERT_TRUE(waitUntil([&] { return sentTo(u"/ControlClose"_s) == 1; }));
  const qint64 close = server.received().last().serialNumber;
  ASSERT_TRUE(waitUntil([&] { return channels.connection(opened) == nullptr; }));
  EXPECT_TRUE(log.contains(u"E [vn_channel_mgr] [loginError] plugin connection close login failed, serialNumber: "_s +
                           QString::number(close) + u", errorCode: 4003, message: no such channel"_s));
  EXPECT_FALSE(log.contains(u"plugin connection closed successfully"_s));
}

TEST(ControlRequestBuildTest, FeatureTypesMapToPlugins) {
  namespace c = pexa::vornic::channel::service::dto;
  const QList<std::pair<PluginType, c::Plugin>> rows = {
      {PluginType::desktop, c::ct_desktop},       {PluginType::desktopWatch, c::ct_desktop_view},
      {PluginType::camera, c::ct_camera},         {PluginType::file, c::ct_file},
      {PluginType::cmd, c::ct_cmd},               {PluginType::ssh, c::ct_ssh},
      {PluginType::rdp, c::ct_desktop},           {PluginType::extendScreen, c::ct_extend_screen},
      {PluginType::auxchannel, c::ct_auxchannel}, {PluginType::portforward, c::ct_portforward},
      {PluginType::fastcodeProject, c::ct_fastcode_project}, {PluginType::usbip, c::ct_none},
      {PluginType::unknown, c::ct_none},          {PluginType::audio, c::ct_none},
  };
  for (const auto& [type, plugin] : rows) EXPECT_EQ(ControlRequestBuild::pluginOf(type), plugin) << int(type);
}

TEST(ControlRequestBuildTest, SendingWithoutASocketStillRecordsTheRequest) {
  VNWebSocketMgr mgr;
  VNChannelManager channels(&mgr);
  channels.connectPluginImpl(PluginType::ssh, u"abc"_s, true, u"s"_s);
  EXPECT_TRUE(mgr.dispatchHandle().hasMessageInfo(1001));
  EXPECT_EQ(channels.serialNumber(), 1002);
  channels.disConnectPluginImpl(1001);  // never opened: nothing to close
  channels.disConnectPluginImpl(4242);
  EXPECT_FALSE(mgr.dispatchHandle().hasMessageInfo(1003));
}

}  // namespace
