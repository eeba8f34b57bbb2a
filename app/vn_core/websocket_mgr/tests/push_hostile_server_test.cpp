#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtNetwork/QTcpServer>

#include "hostile_server.h"
#include "push_test_fixture.h"
#include "vn_web_socket.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::hostile::HostileServer;
using vn::test::hostile::Play;
using vn::test::hostile::Script;
using vn::test::hostile::UiLatencyProbe;

namespace {

// The goal is 100 ms, and a quiet machine keeps well inside it; the bound is generous so that a
// loaded machine's scheduling does not fail the test, while a UI thread that spins, waits on a
// socket or inflates a burst in one go misses it by seconds.
constexpr qint64 kUiBoundMs = 1000;

void spinFor(int ms) { vn::test::waitUntil([] { return false; }, ms); }

// The push channel against a server that breaks or stalls its upgrade answer.
class PushHostileServerTest : public PushNeighboursTest {
 protected:
  void SetUp() override {
    PushNeighboursTest::SetUp();
    vn::test::hostile::trustTestAuthority();
  }
  void TearDown() override {
    mgr.reset();
    PushNeighboursTest::TearDown();
  }

  void signInAgainst(HostileServer& server, bool tls = true) {
    requests->endpoint = server.url(tls ? u"wss"_s : u"ws"_s, u"/push"_s);
    mgr->loginSuccess();
  }
};

TEST_F(PushHostileServerTest, AnswerCutAtAnyPointFailsTheAttemptAtOnceAndTheNextFollowsTheSchedule) {
  struct Case {
    const char* what;
    Script script;
    const char* failure;
  };
  const Case cases[] = {
      {"closed with no answer", Script::of(Play::closeAfterRequest), "connection closed before the handshake answer"},
      {"20 bytes then FIN", Script::of(Play::finAfterBytes, 20), "connection closed after 20 bytes of the handshake answer"},
      {"20 bytes then RST", Script::of(Play::resetAfterBytes, 20), "after 20 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh login target, not the previous server's.
    mgr = std::make_unique<VNWebSocketMgr>();
    env->config.clear();
    WebSocketConnectHelper::share().clear();
    TestLogCapture caseLog;
    HostileServer server(true);
    server.play(c.script);
    UiLatencyProbe probe;
    signInAgainst(server);
    ASSERT_TRUE(vn::test::waitUntil([&] { return caseLog.contains(u"failed to connect websocket"_s); }, 8000));
    EXPECT_LT(probe.worstMs(), kUiBoundMs);
    EXPECT_EQ(caseLog.count(u"[connectWebSocket] failed to connect websocket: "_s), 1);
    EXPECT_TRUE(caseLog.contains(QString::fromUtf8(c.failure))) << caseLog.lines().join(u'\n').toStdString();
    EXPECT_TRUE(caseLog.contains(u"retry count: 0, retry interval: 5 s"_s));
    EXPECT_FALSE(mgr->isConnect());

    // Nothing more happens until the back-off ends; then exactly one new attempt.
    spinFor(200);
    EXPECT_EQ(server.connections(), 1);
    clock->advance(5000);
    ASSERT_TRUE(vn::test::waitUntil([&] { return caseLog.count(u"failed to connect websocket"_s) == 2; }, 8000));
    EXPECT_EQ(server.connections(), 2);
    EXPECT_LT(probe.worstMs(), kUiBoundMs);
    mgr->disconnect();
  }
}

TEST_F(PushHostileServerTest, RefusedConnectionFailsTheAttemptAtOnce) {
  quint16 closedPort = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    closedPort = probe.serverPort();
  }
  requests->endpoint = u"wss://127.0.0.1:%1/push"_s.arg(closedPort);
  QElapsedTimer elapsed;
  elapsed.start();
  mgr->loginSuccess();
  ASSERT_TRUE(vn::test::waitUntil([&] { return log.contains(u"failed to connect websocket"_s); }, 8000));
  EXPECT_LT(elapsed.elapsed(), 3000);
  EXPECT_TRUE(log.contains(u"failed to connect websocket: connection failed: Connection refused"_s))
      << log.lines().join(u'\n').toStdString();
  EXPECT_TRUE(log.contains(u"retry interval: 5 s"_s));
}

TEST_F(PushHostileServerTest, TrickledAnswerFailsAtTheOverallDeadlineNotPerByte) {
  HostileServer server(true);
  // Bytes keep coming, so an idle time-out alone would never end the attempt.
  server.play(Script::of(Play::dribbleAnswer, 0, 50));
  UiLatencyProbe probe;
  signInAgainst(server);
  ASSERT_TRUE(vn::test::waitUntil([&] { return server.requests() == 1; }, 8000));
  spinFor(300);
  clock->advance(WebSocketClient::kHandshakeDeadlineMs - 1);
  spinFor(100);
  EXPECT_FALSE(log.contains(u"failed to connect websocket"_s));

  clock->advance(1);
  ASSERT_TRUE(vn::test::waitUntil([&] { return log.contains(u"failed to connect websocket"_s); }));
  EXPECT_TRUE(log.contains(u"no complete handshake answer within 10000 ms"_s));
  EXPECT_TRUE(log.contains(u"retry interval: 5 s"_s));
  clock->advance(5000);
  ASSERT_TRUE(vn::test::waitUntil([&] { return server.connections() == 2; }, 8000));
  EXPECT_LT(probe.worstMs(), kUiBoundMs);
}

}  // namespace

namespace {

constexpr qint64 kHostileMiB = 1024 * 1024;

TEST_F(PushHostileServerTest, PeerThatPingsAndNeverReadsIsDroppedAtTheQueueCapAndTheChannelReconnects) {
  // Plain TCP: a TLS server that stops reading would also stop writing, and the flood with it.
  HostileServer server(false);
  server.play(Script::of(Play::pingFlood));
  vn::test::hostile::PeakResident memory;
  UiLatencyProbe probe;
  signInAgainst(server, false);
  ASSERT_TRUE(vn::test::waitUntil(
      [&] { return log.contains(u"[_errorHandler] websocket error: peer does not read"_s); }, 30000))
      << "pings sent: " << server.pingsSent();
  EXPECT_LT(memory.growth(), VnWebSocket::kMaxOutgoingBytes + 32 * kHostileMiB);
  EXPECT_GT(server.pingsSent(), VnWebSocket::kMaxOutgoingBytes / 131);  // the cap was really reached
  EXPECT_FALSE(mgr->isConnect());
  EXPECT_EQ(log.count(u"peer does not read"_s), 1);
  EXPECT_TRUE(log.contains(u"retry interval: 5 s"_s));
  EXPECT_LT(probe.worstMs(), kUiBoundMs);

  // The dropped link's queue is gone, and the channel comes back on schedule.
  server.play(Script::of(Play::closeAfterRequest));
  clock->advance(5000);
  ASSERT_TRUE(vn::test::waitUntil([&] { return server.connections() == 2; }, 8000));
}

}  // namespace

namespace {

TEST_F(PushHostileServerTest, FloodOfMessagesInflatingToNearlyTheLimitDropsThePeerWhileTheUiKeepsAnswering) {
  // Each message is 61 kB on the wire and inflates to just under the limit, so two fit in a
  // second's budget and the third is past it. A server that keeps its deflate context makes the
  // client inflate every message it is sent, none can be skipped.
  struct Case {
    const char* what;
    Play play;
  };
  const Case cases[] = {
      {"fresh context per message", Play::inflateFlood},
      {"context kept from message to message", Play::inflateFloodKeepingContext},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mgr = std::make_unique<VNWebSocketMgr>();
    env->config.clear();
    WebSocketConnectHelper::share().clear();
    TestLogCapture caseLog;
    HostileServer server(true);
    server.play(Script::of(c.play, vn::ws::kMaxMessageBytes - 1024));
    vn::test::hostile::PeakResident memory;
    UiLatencyProbe probe;
    signInAgainst(server);
    ASSERT_TRUE(vn::test::waitUntil([&] { return caseLog.contains(u"past the inflation budget"_s); }, 30000))
        << "sent: " << server.bytesSent();
    ASSERT_TRUE(vn::test::waitUntil([&] { return caseLog.contains(u"retry interval: 5 s"_s); }, 5000))
        << caseLog.lines().join(u'\n').toStdString();
    EXPECT_LT(probe.worstMs(), kUiBoundMs);
    // A few messages in flight at most: the read buffer, one being inflated, one handed on.
    EXPECT_LT(memory.growth(), 4 * vn::ws::kMaxMessageBytes);
    EXPECT_FALSE(mgr->isConnect());
    // What fitted in the budget was handed on (and, being no push frame, dropped by the channel).
    EXPECT_GE(caseLog.count(u"[_dataHandler] dropped a push frame"_s), 1);
    EXPECT_EQ(caseLog.count(u"past the inflation budget"_s), 1);
    EXPECT_TRUE(caseLog.contains(u"[_errorHandler] websocket error: compressed messages past the inflation budget"_s))
        << caseLog.lines().join(u'\n').toStdString();
    EXPECT_FALSE(caseLog.contains(u"closing with 1009"_s));

    // The dropped peer gets its next attempt on the schedule, not before.
    spinFor(200);
    EXPECT_EQ(server.connections(), 1);
    server.play(Script::of(Play::closeAfterRequest));
    clock->advance(5000);
    ASSERT_TRUE(vn::test::waitUntil([&] { return server.connections() == 2; }, 8000));
    EXPECT_LT(probe.worstMs(), kUiBoundMs);
    mgr->disconnect();
  }
}

}  // namespace

#include <csignal>
#include <unistd.h>

#include "termination_signals.h"

namespace {

// The app ends on SIGTERM through its event loop; a handshake that held that loop (as the
// blocking one did on a closed socket) kept the app alive for good.
TEST_F(PushHostileServerTest, TerminationSignalStillEndsTheProgramWhileTheServerBreaksOrHoldsTheHandshake) {
  static bool terminated = false;
  vn::app::quitOnTerminationSignals([]() -> QCoro::Task<> {
    terminated = true;
    co_return;
  });
  struct Case {
    const char* what;
    Script script;
  };
  const Case cases[] = {
      {"closed with no answer", Script::of(Play::closeAfterRequest)},
      {"20 bytes then FIN", Script::of(Play::finAfterBytes, 20)},
      {"20 bytes then RST", Script::of(Play::resetAfterBytes, 20)},
      {"answer trickled", Script::of(Play::dribbleAnswer, 0, 1000)},
      {"compressed flood keeping its context",
       Script::of(Play::inflateFloodKeepingContext, vn::ws::kMaxMessageBytes - 1024)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mgr = std::make_unique<VNWebSocketMgr>();
    env->config.clear();
    WebSocketConnectHelper::share().clear();
    HostileServer server(true);
    server.play(c.script);
    signInAgainst(server);
    ASSERT_TRUE(vn::test::waitUntil([&] { return server.requests() == 1; }, 8000));
    spinFor(100);
    terminated = false;
    QElapsedTimer sinceSignal;
    sinceSignal.start();
    ::kill(::getpid(), SIGTERM);
    EXPECT_TRUE(vn::test::waitUntil([] { return terminated; }, 5000));
    // The goal is well under a second; the bound leaves room for a loaded machine.
    EXPECT_LT(sinceSignal.elapsed(), 2000);
    mgr->disconnect();
  }
}

}  // namespace
