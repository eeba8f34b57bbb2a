// The network marks of the remote desktop view model and the switch of a running desktop between
// its normal and its forward channel, against the stand-in core.

#include "reconnect_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

class NetworkTest : public ReconnectTest {};

TEST_F(NetworkTest, DropWhileDownWaitsForTheNetworkAndThenMakesOneQuickAttempt) {
  firstStart(u"drop-after 150 9"_s);
  auto connector = connectUntil(makeHost(u"W1"_s), PluginType::desktop, PluginState::success);
  connector->serverLine = 4;
  VNPluginMgr::share().networkDown(u"W1"_s);
  const QList<QJsonArray> marks = coreArgs(u"set_connector_property"_s);
  ASSERT_EQ(marks.size(), 1);
  EXPECT_EQ(marks[0][1].toString(), u"pexa.vn-net-p2p.network.down"_s);
  EXPECT_TRUE(marks[0][2].isNull());

  ASSERT_TRUE(waitState(PluginType::desktop, u"W1"_s, PluginState::disconnect));
  clock->advance(5000);
  EXPECT_TRUE(services->sessionCalls.empty());
  EXPECT_EQ(consoleMatching(u"VNPluginMgr [network] save reconnect state"_s).size(), 1);
  EXPECT_EQ(connector->reconnectServerLine, 4);
  EXPECT_EQ(connector->reconnectError->errCode(), 9);

  services->sessionResults = {std::nullopt};
  VNPluginMgr::share().networkUp(u"W1"_s);
  ASSERT_EQ(services->sessionCalls.size(), 1u);
  EXPECT_EQ(services->sessionCalls[0].serverLine, 4);
  EXPECT_FALSE(connector->isNetworkDown);
}

TEST_F(NetworkTest, NetworkUpWithNothingSavedStillMakesOneQuickAttempt) {
  auto connector = connectUntil(makeHost(u"W2"_s), PluginType::desktop, PluginState::success);
  connector->serverLine = 2;
  services->sessionResults = {std::nullopt};
  VNPluginMgr::share().networkDown(u"W2"_s);
  VNPluginMgr::share().networkUp(u"W2"_s);
  ASSERT_EQ(services->sessionCalls.size(), 1u);
  EXPECT_EQ(services->sessionCalls[0].serverLine, 2);
  // Nothing happens for a host without a desktop.
  VNPluginMgr::share().networkDown(u"none"_s);
  VNPluginMgr::share().networkUp(u"none"_s);
  EXPECT_EQ(services->sessionCalls.size(), 1u);
}

TEST_F(NetworkTest, NetworkBackAfterElevenMinutesMakesNoAttemptAndForgetsTheRequest) {
  firstStart(u"drop-after 150 9"_s);
  auto connector = connectUntil(makeHost(u"W3"_s), PluginType::desktop, PluginState::success);
  VNPluginMgr::share().networkDown(u"W3"_s);
  ASSERT_TRUE(waitState(PluginType::desktop, u"W3"_s, PluginState::disconnect));
  ASSERT_TRUE(connector->reconnectError.has_value());
  clock->advance(10 * 60000);
  EXPECT_FALSE(connector->isNetworkReconnectTimeout());
  clock->advance(60000);
  EXPECT_TRUE(connector->isNetworkReconnectTimeout());
  VNPluginMgr::share().networkUp(u"W3"_s);
  EXPECT_TRUE(services->sessionCalls.empty());
  EXPECT_FALSE(connector->reconnectError.has_value());
  EXPECT_FALSE(connector->reconnectServerLine.has_value());
  EXPECT_FALSE(connector->reconnectPwd.has_value());
}

class SwitchTest : public ReconnectTest {
 protected:
  // Starts the switch and gives back what its callback said, if it was called.
  std::optional<bool> switchChannel(const QString& id, bool isForward) {
    std::optional<bool> answer;
    VNPluginMgr::share().forward(false, isForward, [&answer](bool started) { answer = started; }, u"900111222"_s, id);
    return answer;
  }
  static ExpressInfo bgpAnswer() {
    ExpressInfo answer = desktopAnswer();
    answer.httpsAddress = u"b:443"_s;
    answer.udpAddress = u"bu:8"_s;
    return answer;
  }
};

TEST_F(SwitchTest, ForwardRestartsOnTheIpv4HttpsAddressAndHidesTheOldChannelsEnd) {
  listen(PluginType::desktop, u"F1"_s);
  auto connector = connectUntil(makeHost(u"F1"_s), PluginType::desktop, PluginState::success);
  services->refreshAnswer = bgpAnswer();
  heard->clear();
  EXPECT_EQ(switchChannel(u"F1"_s, true), true);
  ASSERT_EQ(services->refreshCalls.size(), 1u);
  EXPECT_EQ(services->refreshCalls[0].first.action, u"switch_vip_channel"_s);
  EXPECT_TRUE(services->refreshCalls[0].second);
  EXPECT_EQ(coreArgs(u"disconnect_plugin"_s).size(), 1);
  const QList<QJsonArray> starts = coreArgs(u"connect_plugin"_s);
  ASSERT_EQ(starts.size(), 2);
  EXPECT_EQ(starts[1][2].toString(), u"b:443/desktop;UsingMultiChannel://;"_s);
  EXPECT_EQ(consoleMatching(u"VNPluginMgr restart plugin url1 = b:443/desktop;"_s).size(), 1);
  EXPECT_TRUE(connector->isSwitchingChannel);

  // The old channel's end, then the new channel's own states until its first frame.
  connector->onEvent(4, 0);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return !connector->isSwitchingChannel; }));
  EXPECT_TRUE(heard->isEmpty()) << heard->join(u' ').toStdString();
  EXPECT_EQ(connector->state(), PluginState::success);
  EXPECT_FALSE(connector->needFilter);
}

TEST_F(SwitchTest, SecondDisconnectDuringTheSwitchIsKeptAndReconnects) {
  listen(PluginType::desktop, u"F2"_s);
  auto connector = connectUntil(makeHost(u"F2"_s), PluginType::desktop, PluginState::success);
  services->refreshAnswer = bgpAnswer();
  ASSERT_EQ(switchChannel(u"F2"_s, true), true);
  heard->clear();
  connector->onEvent(4, 0);
  connector->onEvent(4, 3);
  EXPECT_FALSE(connector->isSwitchingChannel);
  ASSERT_FALSE(heard->isEmpty());
  EXPECT_EQ(heard->first(), st(PluginState::disconnect, 3));
  EXPECT_EQ(services->sessionCalls.size(), 1u);
}

TEST_F(SwitchTest, RefreshErrorOrNoAddressCallsBackFalseAndLeavesTheChannel) {
  auto connector = connectUntil(makeHost(u"F3"_s), PluginType::desktop, PluginState::success);
  services->refreshResults = {expressFailure(12)};
  EXPECT_EQ(switchChannel(u"F3"_s, true), false);
  EXPECT_EQ(consoleMatching(u"VNPluginMgr express login result: "_s).size(), 1);

  services->refreshAnswer = ExpressInfo();
  EXPECT_EQ(switchChannel(u"F3"_s, false), false);
  EXPECT_FALSE(connector->isSwitchingChannel);
  EXPECT_FALSE(connector->needFilter);
  EXPECT_TRUE(coreArgs(u"disconnect_plugin"_s).isEmpty());
  EXPECT_EQ(coreArgs(u"connect_plugin"_s).size(), 1);
  // Without a desktop of the host nothing is asked.
  EXPECT_EQ(switchChannel(u"nobody"_s, true), std::nullopt);
  EXPECT_EQ(switchChannel(QString(), true), std::nullopt);
  EXPECT_EQ(services->refreshCalls.size(), 2u);
}

TEST_F(SwitchTest, KvmHostRefreshesAsAReconnect) {
  ExpressInfo answer = desktopAnswer();
  answer.osInfo.insert(u"platform"_s, u"pexakvm"_s);
  services->answerOnSuccess = answer;
  connectUntil(makeHost(u"F4"_s), PluginType::desktop, PluginState::success);
  switchChannel(u"F4"_s, false);
  ASSERT_EQ(services->refreshCalls.size(), 1u);
  EXPECT_EQ(services->refreshCalls[0].first.action, u"reconnect_desktop"_s);
}

}  // namespace
