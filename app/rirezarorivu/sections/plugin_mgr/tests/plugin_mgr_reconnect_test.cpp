// Connector states from the core's events and the reconnect of a dropped remote desktop, end to
// end against the stand-in core's scenarios, on a manual clock.

#include "reconnect_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

constexpr int kVerifyFailed = 134340609;

class ConnectorEventTest : public ReconnectTest {
 protected:
  std::shared_ptr<VNPluginConnector> bare(PluginType type, const QString& id) {
    auto connector = std::make_shared<VNPluginConnector>(makeHost(id), type, nullptr);
    connector->stateListener = VNPluginMgr::shared();
    listen(type, id);
    return connector;
  }
};

TEST_F(ConnectorEventTest, ConnectedEventGivesEachFeatureItsNextStateOnce) {
  const QList<std::pair<PluginType, PluginState>> cases = {{PluginType::file, PluginState::success},
                                                           {PluginType::camera, PluginState::waitCameraInfo},
                                                           {PluginType::desktop, PluginState::waitFirstFrame}};
  for (const auto& [type, expected] : cases) {
    heard->clear();
    auto connector = bare(type, u"E"_s + toString(type));
    connector->onEvent(3, 0);
    connector->onEvent(3, 0);
    connector->onEvent(7, 1);
    EXPECT_EQ(connector->state(), expected) << toString(type).toStdString();
    EXPECT_EQ(*heard, QStringList{st(expected)}) << toString(type).toStdString();
  }
}

TEST_F(ConnectorEventTest, FailureEventsDisconnectOnlyWhenTheLastAddressFailed) {
  auto twoHttps = bare(PluginType::desktop, u"F2"_s);
  twoHttps->pendingAddressCount = 2;
  twoHttps->onEvent(4, 11);
  EXPECT_TRUE(heard->isEmpty());
  twoHttps->onEvent(4, 12);
  EXPECT_EQ(*heard, QStringList{st(PluginState::disconnect, 12)});
  EXPECT_EQ(twoHttps->error->type(), PluginErrorType::pluginConnectFail);

  heard->clear();
  auto held = bare(PluginType::file, u"F3"_s);
  held->pendingAddressCount = 1;
  held->error = PluginError(PluginErrorType::pluginDisConnectFail, 77);
  held->onEvent(14, 5);
  EXPECT_EQ(*heard, QStringList{st(PluginState::disconnect, 77)});

  // A list of UDP addresses only counts no HTTPS attempt.
  heard->clear();
  auto udpOnly = bare(PluginType::file, u"F4"_s);
  udpOnly->pendingAddressCount = 0;
  udpOnly->onEvent(4, 6);
  EXPECT_EQ(*heard, QStringList{st(PluginState::disconnect, 6)});
}

TEST_F(ReconnectTest, FailingSeriesRunsQuickThenFullAttemptsAndEndsAfterFiveMinutes) {
  services->expressResults = {std::nullopt};
  for (int i = 0; i < 200; ++i) services->expressResults.push_back(expressFailure(7));
  services->sessionResults = {expressFailure(5), expressFailure(5), expressFailure(5)};
  firstStart(u"drop-after 60 9"_s);
  listen(PluginType::desktop, u"S1"_s);
  auto connector = connectUntil(makeHost(u"S1"_s), PluginType::desktop, PluginState::success);
  ASSERT_TRUE(StandinHarness::waitFor([this] { return services->sessionCalls.size() == 1; }));

  advanceUntil([this] { return services->expressCalls.size() == 2; }, 10000);
  EXPECT_EQ(heardSince(st(PluginState::success)),
            (QStringList{st(PluginState::success), st(PluginState::disconnect, 9), st(PluginState::reConnecting),
                         st(PluginState::reConnectLoginFailed, 5), st(PluginState::reConnecting),
                         st(PluginState::reConnectLoginFailed, 5), st(PluginState::reConnecting),
                         st(PluginState::reConnectLoginFailed, 5), st(PluginState::reConnect, 5),
                         st(PluginState::reConnecting), st(PluginState::reConnectLoginFailed, 7)}));
  ASSERT_EQ(services->sessionCalls.size(), 3u);
  for (const ExpressSessionLoginInputs& login : services->sessionCalls) {
    EXPECT_EQ(login.action, u"reconnect_desktop"_s);
    EXPECT_EQ(login.timeout, 3);
  }
  // Three one-second waits after the quick attempts, then the first full attempt's pause.
  const qint64 fourthAttempt = services->expressTimes.at(1);
  EXPECT_EQ(fourthAttempt - services->expressTimes.at(0), 4000);
  EXPECT_EQ(connector->reconnectStartTime, fourthAttempt - 1000);

  advanceUntil([&] { return connector->state() == PluginState::disconnect; }, 400000);
  ASSERT_EQ(connector->state(), PluginState::disconnect);
  EXPECT_EQ(heard->last(), st(PluginState::disconnect, 9));
  std::vector<qint64> pauses;
  for (size_t i = 2; i < services->expressTimes.size(); ++i) {
    pauses.push_back(services->expressTimes[i] - services->expressTimes[i - 1]);
  }
  const std::vector<qint64> growing = {1000, 1000, 1000, 1000, 2000, 3000, 4000, 5000,
                                       6000, 7000, 8000, 9000, 10000, 10000};
  ASSERT_GE(pauses.size(), growing.size());
  EXPECT_EQ(std::vector<qint64>(pauses.begin(), pauses.begin() + growing.size()), growing);
  // The five-minute check comes before each attempt's pause.
  EXPECT_LE(services->expressTimes.back() - pauses.back() - connector->reconnectStartTime, 300000);
  EXPECT_GT(vn::toolkit::nowMs() - connector->reconnectStartTime, 300000);
  const qsizetype attempts = services->expressCalls.size();
  clock->advance(60000);
  EXPECT_EQ(services->expressCalls.size(), size_t(attempts));
}

TEST_F(ReconnectTest, VerificationFailureEndsTheSeriesAtOnce) {
  services->sessionResults = {expressFailure(kVerifyFailed)};
  firstStart(u"drop-after 60 9"_s);
  listen(PluginType::desktop, u"V1"_s);
  auto connector = connectUntil(makeHost(u"V1"_s), PluginType::desktop, PluginState::success);
  ASSERT_TRUE(StandinHarness::waitFor([this] { return services->sessionCalls.size() == 1; }));
  ASSERT_TRUE(waitState(PluginType::desktop, u"V1"_s, PluginState::disconnect));
  EXPECT_EQ(heard->last(), st(PluginState::disconnect, 9));
  EXPECT_EQ(log.matching(u"[vn_plugin_mgr] [_reconnectImpl] reconnect verify failed,reconnect aborted"_s).size(), 1);
  EXPECT_FALSE(connector->getShouldReconnect());
  clock->advance(20000);
  EXPECT_EQ(services->sessionCalls.size(), 1u);
  EXPECT_EQ(services->expressCalls.size(), 1u);
}

TEST_F(ReconnectTest, SecondAttemptRestartsTheSameEntityAndTheSessionIsRecovered) {
  services->sessionResults = {expressFailure(5), std::nullopt};
  firstStart(u"drop-after 60 9"_s);
  listen(PluginType::desktop, u"R1"_s);
  auto connector = connectUntil(makeHost(u"R1"_s), PluginType::desktop, PluginState::success);
  ASSERT_TRUE(StandinHarness::waitFor([this] { return services->sessionCalls.size() == 1; }));
  clock->advance(1000);
  ASSERT_EQ(services->sessionCalls.size(), 2u);
  ASSERT_TRUE(StandinHarness::waitFor([&] { return heard->last() == st(PluginState::success); }));

  const QList<QJsonArray> starts = coreArgs(u"connect_plugin"_s);
  ASSERT_EQ(starts.size(), 2);
  EXPECT_EQ(starts[1][0], starts[0][0]);
  EXPECT_EQ(starts[1][1], starts[0][1]);
  EXPECT_EQ(starts[1][9].toInt(), 0);
  EXPECT_EQ(coreArgs(u"get_next_plugin_idx"_s).size(), 1);
  EXPECT_EQ(consoleMatching(u"VNPluginMgr plugin("_s + QString::number(*connector->pluginIndex) + u") will restart"_s)
                .size(),
            1);
  EXPECT_EQ(heardSince(st(PluginState::reConnectLoginFailed, 5)),
            (QStringList{st(PluginState::reConnectLoginFailed, 5), st(PluginState::reConnecting),
                         st(PluginState::waitFirstFrame), st(PluginState::success)}));
  EXPECT_EQ(connector->reConnectCount, 0);
  EXPECT_EQ(connector->reconnectStartTime, 0);
  VNPluginMgr& manager = VNPluginMgr::share();
  EXPECT_FALSE(manager.reconnectFirstError.has_value());
  EXPECT_TRUE(manager.connectorIsReconnect(PluginType::desktop, u"R1"_s));
  EXPECT_TRUE(manager.getConnectorNeedReconfig(PluginType::desktop, u"R1"_s));
  manager.setConnectorNeedReconfig(PluginType::desktop, u"R1"_s);
  EXPECT_FALSE(manager.getConnectorNeedReconfig(PluginType::desktop, u"R1"_s));
  EXPECT_TRUE(manager.connectorIsReconnect(PluginType::desktop, u"R1"_s));
  EXPECT_FALSE(manager.connectorIsReconnect(PluginType::desktop, u"nobody"_s));
}

TEST_F(ReconnectTest, DisconnectsThatStartNoSeries) {
  struct Case {
    QString name;
    PluginType type;
    QString rule;
    std::function<void(ReconnectTest&, ExpressInfo&)> prepare;
    std::function<void(VNPluginConnector&)> afterConnect;
  };
  const QList<Case> cases = {
      {u"normal end"_s, PluginType::desktop, u"normal-end"_s, nullptr, nullptr},
      {u"kvm host"_s, PluginType::desktop, u"drop-after 60 9"_s,
       [](ReconnectTest&, ExpressInfo& answer) { answer.osInfo.insert(u"platform"_s, u"pexakvm"_s); }, nullptr},
      {u"file"_s, PluginType::file, u"drop-after 60 9"_s, nullptr, nullptr},
      {u"credit without signature"_s, PluginType::desktop, u"drop-after 200 9"_s, nullptr,
       [](VNPluginConnector& c) {
         c.isCredit = true;
         c.creditParams = CreditConnectParams{};
         c.creditParams->creditPwd = u"credit-pw"_s;
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const QString id = u"N"_s + QString::number(++n);
    ExpressInfo answer = desktopAnswer();
    if (c.prepare) c.prepare(*this, answer);
    services->answerOnSuccess = answer;
    harness().command(QJsonObject{{u"cmd"_s, u"clear-scenarios"_s}});
    firstStart(c.rule);
    heard->clear();
    listen(c.type, id);
    ASSERT_EQ(connect(makeHost(id), c.type), 0);
    auto connector = VnPluginConnectorMgr::getConnector(c.type, id);
    if (c.afterConnect) c.afterConnect(*connector);
    ASSERT_TRUE(waitState(c.type, id, PluginState::disconnect));
    clock->advance(5000);
    EXPECT_TRUE(services->sessionCalls.empty());
    EXPECT_EQ(heard->last().section(u':', 0, 1), st(PluginState::disconnect));
  }

  // A user's disconnect of a running desktop.
  auto connector = connectUntil(makeHost(u"NU"_s), PluginType::desktop, PluginState::success);
  ASSERT_TRUE(connector->getShouldReconnect());
  PluginDisconnectOptions options;
  options.removePlugin = false;
  VNPluginMgr::share().disconnect(PluginType::desktop, u"NU"_s, options);
  clock->advance(5000);
  EXPECT_EQ(connector->state(), PluginState::disconnect);
  EXPECT_TRUE(services->sessionCalls.empty());
}

TEST_F(ReconnectTest, ConnectorRemovedDuringASeriesLogsInNoMore) {
  services->sessionResults = {expressFailure(5), expressFailure(5), expressFailure(5)};
  firstStart(u"drop-after 60 9"_s);
  connectUntil(makeHost(u"M1"_s), PluginType::desktop, PluginState::success);
  ASSERT_TRUE(StandinHarness::waitFor([this] { return services->sessionCalls.size() == 1; }));
  VNPluginMgr::share().disconnect(PluginType::desktop, u"M1"_s);
  clock->advance(30000);
  EXPECT_EQ(services->sessionCalls.size(), 1u);
  EXPECT_EQ(services->expressCalls.size(), 1u);
  EXPECT_EQ(coreArgs(u"connect_plugin"_s).size(), 1);
}

}  // namespace
