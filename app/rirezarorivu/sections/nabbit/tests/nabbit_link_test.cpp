// The WebSocket link to the agent: against the agent stand-in (its token check, its requests and
// events, its end of the link, reconnects and restarts on the time seam) and against a scripted
// peer for the frames the stand-in never sends.

#include <QtCore/QJsonArray>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkRequest>
#include <QtWebSockets/QWebSocket>
#include <QtWebSockets/QWebSocketServer>

#include <algorithm>
#include <stdexcept>

#include "await_task.h"
#include "manual_time_source.h"
#include "nabbit_test_fixture.h"
#include "nabbit_websocket_manager.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Adds the link under test to the agent process of the base fixture and records its states in the
// order they are told. Tests compare that list as a whole, so a repeated or additional state fails
// them too.
class NabbitLinkTest : public nabbit_test::NabbitTest {
 protected:
  void SetUp() override {
    NabbitTest::SetUp();
    link = std::make_unique<NabbitWebSocketManager>(*process);
    QObject::connect(link.get(), &NabbitWebSocketManager::stateChanged,
                     [this](NabbitWebSocketState state) { states << state; });
  }
  void TearDown() override {
    // The link goes first, as it refers to the process the base fixture takes down. Left to the
    // destructor, it would also outlive states, which is declared after it and into which its
    // signal writes.
    link.reset();
    NabbitTest::TearDown();
  }
  NabbitInfo startAgent() {
    const NabbitInfo info = vn::test::awaitTask(
        process->startNabbit({}, u"client-7"_s, u"zh"_s, {}, u"light"_s, {}, u"300001"_s));
    // EXPECT and not ASSERT, because a fatal assertion can only leave a function that returns
    // nothing. Waiting for the agent to listen keeps the first connect from coming too early.
    EXPECT_TRUE(agentListening());
    return info;
  }

  std::unique_ptr<NabbitWebSocketManager> link;
  QList<NabbitWebSocketState> states;
};

}  // namespace

TEST_F(NabbitLinkTest, TheAgentsTokenOpensTheLinkAndItsRequestsAndEventsReachTheHandlers) {
  const NabbitInfo info = startAgent();
  vn::test::awaitTask(link->connect(info.wsPort, info.authToken));
  ASSERT_EQ(link->state(), NabbitWebSocketState::connected);
  EXPECT_EQ(states, (QList<NabbitWebSocketState>{NabbitWebSocketState::connecting, NabbitWebSocketState::connected}));
  const QJsonObject upgrade = agentLines(u"upgrade"_s).value(0);
  EXPECT_EQ(upgrade.value(u"upgrade"_s).toString(), u"accepted"_s);
  EXPECT_EQ(upgrade.value(u"extensions"_s).toString(), QString()) << "no compression is offered";
  EXPECT_EQ(upgrade.value(u"protocol"_s).toString(), QString());
  // A connect while connected changes nothing.
  states.clear();
  vn::test::awaitTask(link->connect(info.wsPort, info.authToken));
  EXPECT_TRUE(states.isEmpty());

  // A request of the agent answered by its handler; a failing handler answers INTERNAL_ERROR.
  QString seenId;
  link->registerRequestHandler(u"toolsvr::shutdown"_s, [&](QString id, QJsonObject) -> QCoro::Task<QJsonObject> {
    seenId = id;
    co_return QJsonObject{{u"success"_s, true}};
  });
  // The control command comes back with what the app answered over the link, so this one line
  // covers the way from the agent to the handler and back.
  EXPECT_EQ(ctl({{u"cmd"_s, u"toolsvr-shutdown"_s}}).value(u"answer"_s).toObject(), (QJsonObject{{u"success"_s, true}}));
  EXPECT_FALSE(seenId.isEmpty());
  const QJsonObject response = received().last();
  // The answer carries the id the handler was given, which is what ties it to the request.
  EXPECT_EQ(response.value(u"event_id"_s).toString(), seenId);
  EXPECT_EQ(response.value(u"type"_s).toString(), u"response"_s);
  EXPECT_EQ(response.value(u"action"_s).toString(), u"toolsvr::shutdown"_s);
  // Members in the protocol's order on the wire.
  const QString raw = agentLines(u"received"_s).last().value(u"raw"_s).toString();
  // Checked on the raw text because a parsed QJsonObject keeps its keys sorted, "action" before
  // "event_id", and so no longer shows the order they were sent in.
  EXPECT_TRUE(raw.startsWith(u"{\"event_id\":"_s) && raw.contains(u"\"type\":\"response\",\"action\":"_s)) << raw.toStdString();

  // Registering an action again replaces its handler. The co_return after the throw is never
  // reached but makes the lambda a coroutine, so the exception is kept in the task and comes out
  // where the link awaits it, not at the call.
  link->registerRequestHandler(u"toolsvr::shutdown"_s, [](QString, QJsonObject) -> QCoro::Task<QJsonObject> {
    throw std::runtime_error("Cannot find available port");
    co_return QJsonObject{};
  });
  EXPECT_EQ(ctl({{u"cmd"_s, u"toolsvr-shutdown"_s}}).value(u"answer"_s).toObject(),
            (QJsonObject{{u"success"_s, false}, {u"error"_s, u"INTERNAL_ERROR"_s}, {u"message"_s, u"Cannot find available port"_s}}));

  // Events: a handler runs; a failing one is only logged.
  int expired = 0;
  link->registerEventHandler(u"identity::token-expired"_s, [&](QJsonObject) -> QCoro::Task<> {
    ++expired;
    co_return;
  });
  ctl({{u"cmd"_s, u"token-expired"_s}});
  // An event has no answer to wait for, so the test waits for the handler's effect.
  EXPECT_TRUE(vn::test::waitUntil([&] { return expired == 1; }));
  link->registerEventHandler(u"identity::token-expired"_s, [](QJsonObject) -> QCoro::Task<> {
    throw std::runtime_error("refresh refused");
    co_return;
  });
  // Counted before the event and compared after its failure was logged, when its handling has come
  // to an end.
  const qsizetype answers = received().size();
  ctl({{u"cmd"_s, u"token-expired"_s}});
  EXPECT_TRUE(vn::test::waitUntil([&] {
    return log.contains(u"error:[nabbit_websocket_manager] [_handleMessage] Event handling failed [identity::token-expired]: refresh refused"_s);
  }));
  EXPECT_EQ(received().size(), answers) << "an event gets no answer";

  // The app's own request reaches the agent.
  link->sendRequest(u"window::show"_s);
  EXPECT_TRUE(vn::test::waitUntil([&] {
    const QList<QJsonObject> windows = agentLines(u"window"_s);
    return std::any_of(windows.begin(), windows.end(), [](const QJsonObject& line) { return line.value(u"window"_s) == u"shown"_s; });
  }));
}

// Nobody takes the app's link over: another client with the very token is refused while the
// link is up, and the app's link goes on. A link the agent ends is made again, and said so.
TEST_F(NabbitLinkTest, ASecondLinkIsRefusedWhileOneIsUpAndALostLinkIsMadeAgainAndTold) {
  // From here on the pauses between attempts pass only when the test moves the clock, so it can
  // look at the moment just before one ends.
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource seam(clock);
  int lost = 0;
  QObject::connect(link.get(), &NabbitWebSocketManager::lost, [&] { ++lost; });
  const NabbitInfo info = startAgent();
  vn::test::awaitTask(link->connect(info.wsPort, info.authToken));
  ASSERT_EQ(link->state(), NabbitWebSocketState::connected);

  QWebSocket intruder;
  QNetworkRequest request(QUrl(u"ws://127.0.0.1:"_s + QString::number(info.wsPort) + u"/"_s));
  // The same token as the app's link, so the refusal cannot be put down to a wrong token.
  request.setRawHeader("authorization", info.authToken.toUtf8());
  bool intruderIn = false;
  bool intruderOut = false;
  QString intruderError;
  QObject::connect(&intruder, &QWebSocket::connected, [&] { intruderIn = true; });
  QObject::connect(&intruder, &QWebSocket::disconnected, [&] { intruderOut = true; });
  QObject::connect(&intruder, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error),
                   [&](QAbstractSocket::SocketError) { intruderError = intruder.errorString(); });
  intruder.open(request);
  // Any of the three outcomes ends the wait, so an intruder let in by mistake fails the check
  // below at once and not by a timeout.
  ASSERT_TRUE(vn::test::waitUntil([&] { return intruderIn || intruderOut || !intruderError.isEmpty(); }, 10000));
  EXPECT_FALSE(intruderIn);
  // The refusal is an HTTP status on the upgrade request, before a WebSocket exists, so connected
  // is not emitted for the intruder.
  EXPECT_TRUE(intruderError.contains(u"409"_s)) << intruderError.toStdString();
  const QJsonObject refused = agentLines(u"upgrade"_s).last();
  EXPECT_EQ(refused.value(u"upgrade"_s).toString(), u"refused"_s);
  EXPECT_EQ(refused.value(u"reason"_s).toString(), u"a link is up"_s);
  // The app's link still carries the agent's messages.
  EXPECT_EQ(link->state(), NabbitWebSocketState::connected);
  int expired = 0;
  link->registerEventHandler(u"identity::token-expired"_s, [&](QJsonObject) -> QCoro::Task<> {
    ++expired;
    co_return;
  });
  EXPECT_EQ(ctl({{u"cmd"_s, u"token-expired"_s}}).value(u"ok"_s).toBool(), true);
  EXPECT_TRUE(vn::test::waitUntil([&] { return expired == 1; }));

  // The agent closing its end: told, and the link is made again after the first pause.
  states.clear();
  ctl({{u"cmd"_s, u"close"_s}});
  ASSERT_TRUE(vn::test::waitUntil([&] { return lost == 1 && link->state() == NabbitWebSocketState::error; }));
  // The loss is told as disconnected first and then as error, the state in which the link waits
  // for its next attempt.
  EXPECT_EQ(states, (QList<NabbitWebSocketState>{NabbitWebSocketState::disconnected, NabbitWebSocketState::error}));
  EXPECT_TRUE(link->hasPendingTimer());
  EXPECT_TRUE(log.contains(u"warning:[nabbit_websocket_manager] [connect] Link lost, reconnecting: "_s));
  // 999 ms leave the link waiting and one more makes the full 1000, so the pause is pinned to the
  // millisecond.
  clock->advance(999);
  QCoreApplication::processEvents();
  EXPECT_EQ(link->state(), NabbitWebSocketState::error);
  clock->advance(1);
  ASSERT_TRUE(vn::test::waitUntil([&] { return link->state() == NabbitWebSocketState::connected; }, 10000))
      << log.lines().join(u'\n').toStdString();
  // A link that is made again leaves no failed attempts behind; the next loss would start counting
  // from zero.
  EXPECT_EQ(link->restartCount(), 0);
  EXPECT_EQ(agentLines(u"upgrade"_s).last().value(u"upgrade"_s).toString(), u"accepted"_s);
  EXPECT_EQ(lost, 1);
  // A disconnect() asked for is no loss.
  link->disconnect();
  // Lets signals still in the queue arrive, so a wrongly reported loss would be counted before the
  // check.
  QCoreApplication::processEvents();
  EXPECT_EQ(lost, 1);
  EXPECT_FALSE(link->hasPendingTimer());
}

TEST_F(NabbitLinkTest, ARefusedTokenEndsInOneErrorWithoutRetryingOrStoppingTheAgent) {
  const NabbitInfo info = startAgent();
  // connect() ends normally although the token is refused; the outcome is read from the states and
  // the log.
  vn::test::awaitTask(link->connect(info.wsPort, u"not-the-token"_s));
  EXPECT_EQ(states, (QList<NabbitWebSocketState>{NabbitWebSocketState::connecting, NabbitWebSocketState::error}));
  EXPECT_EQ(log.matching(u"error:[nabbit_websocket_manager] [connect] WebSocket auth failed: 401 Unauthorized"_s).size(), 1);
  EXPECT_FALSE(link->hasPendingTimer());
  EXPECT_TRUE(process->isRunning());
  // One upgrade line means the agent was asked once. A refused token would be refused again, so no
  // attempt follows.
  EXPECT_EQ(agentLines(u"upgrade"_s).size(), 1);
}

TEST_F(NabbitLinkTest, WithNoLinkTheAttemptsComeAfterOneThenFiveSecondsRestartTwiceAndGiveUp) {
  // Set before the agent is started, since a child process gets its environment at its start.
  qputenv("VN_NABBIT_STANDIN_NO_LINK", "1");
  auto clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource seam(clock);
  QStringList tokens;
  QObject::connect(process.get(), &NabbitProcessManager::stateChanged, [&](NabbitProcessState state) {
    // Taken down at every start, the first and the restarts alike, so that the tokens can be
    // compared at the end.
    if (state == NabbitProcessState::running && process->currentInfo()) tokens << process->currentInfo()->authToken;
  });
  const NabbitInfo info = startAgent();
  link->resetRestartCount();
  vn::test::awaitTask(link->connect(info.wsPort, info.authToken));
  QStringList targets{u"http://127.0.0.1:"_s + QString::number(info.wsPort)};
  for (int attempt = 1; attempt <= 10; ++attempt) {
    // The clock may move only once the failure is counted and the link is in error. Moved earlier,
    // the time would pass before the next pause had begun.
    ASSERT_TRUE(vn::test::waitUntil(
        [&] { return link->restartCount() == attempt && link->state() == NabbitWebSocketState::error; }, 10000))
        << "attempt " << attempt;
    // Failures 1 to 3 are followed by 1000 ms and 4 to 10 by 5000 ms, so the loop passes 3 * 1000
    // + 7 * 5000 = 38000 ms on the manual clock.
    const qint64 delay = attempt <= 3 ? 1000 : 5000;
    clock->advance(delay - 1);
    EXPECT_EQ(link->state(), NabbitWebSocketState::error) << "too early, attempt " << attempt;
    // Counted before the last millisecond, so the new attempt shows as one more line.
    const qsizetype connecting = log.matching(u"[connect] Connecting to: "_s).size();
    clock->advance(1);
    ASSERT_TRUE(vn::test::waitUntil([&] { return log.matching(u"[connect] Connecting to: "_s).size() > connecting; }, 10000))
        << "no attempt " << attempt + 1;
    targets << log.matching(u"[connect] Connecting to: "_s).last().section(u"Connecting to: "_s, 1);
    // After a restart the next attempt waits for the new agent.
    if (attempt == 5 || attempt == 10) {
      EXPECT_EQ(targets.last(), u"http://127.0.0.1:0"_s) << "attempt " << attempt;
    }
    if (attempt == 5) {
      // The restart takes real time, so the loop goes on only when the new agent's port and token
      // are there.
      ASSERT_TRUE(vn::test::waitUntil([&] { return process->currentInfo().has_value(); }, 10000)) << "no restart";
    }
  }
  // The tenth failure stops the agent; nothing is left waiting.
  ASSERT_TRUE(vn::test::waitUntil([&] { return !process->isRunning() && !link->hasPendingTimer(); }, 10000));
  // Twelve times the longest pause: an attempt still planned would come due now and show in the
  // count below.
  clock->advance(60000);
  QCoreApplication::processEvents();
  EXPECT_EQ(link->state(), NabbitWebSocketState::error);
  // The first connect and one attempt after each of the ten failures make 11.
  EXPECT_EQ(log.matching(u"[connect] Connecting to: "_s).size(), 11);
  EXPECT_EQ(log.matching(u"Preparing restart, reconnect attempt 5..."_s).size(), 1);
  EXPECT_EQ(log.matching(u"Preparing restart, reconnect attempt 10..."_s).size(), 1);
  // Each restart brought a new token.
  EXPECT_GE(tokens.size(), 2);
  const qsizetype started = tokens.size();
  tokens.removeDuplicates();
  // The size is unchanged after duplicates are removed, so no token was used twice.
  EXPECT_EQ(tokens.size(), started);
  qunsetenv("VN_NABBIT_STANDIN_NO_LINK");
}

// Frames the stand-in never sends, from a scripted peer that accepts any upgrade.
TEST_F(NabbitLinkTest, OnlyARequestWithIdAndHandlerIsAnsweredAndNonObjectFramesAreDropped) {
  QWebSocketServer peer(u"peer"_s, QWebSocketServer::NonSecureMode);
  ASSERT_TRUE(peer.listen(QHostAddress::LocalHost));
  QWebSocket* agent = nullptr;
  QStringList heard;
  QObject::connect(&peer, &QWebSocketServer::newConnection, [&] {
    agent = peer.nextPendingConnection();
    QObject::connect(agent, &QWebSocket::textMessageReceived, [&](const QString& text) { heard << text; });
  });
  QList<QJsonObject> published;
  QObject::connect(link.get(), &NabbitWebSocketManager::messageReceived, [&](const QJsonObject& m) { published << m; });
  // Starts with a member in it, so finding it empty at the end proves that the handler was given
  // an empty payload.
  QJsonObject seenPayload{{u"x"_s, 1}};
  QString seenId;
  link->registerRequestHandler(u"A"_s, [&](QString id, QJsonObject payload) -> QCoro::Task<QJsonObject> {
    seenId = id;
    seenPayload = payload;
    co_return QJsonObject{{u"r"_s, u"R"_s}};
  });
  vn::test::awaitTask(link->connect(peer.serverPort(), u"t"_s));
  ASSERT_TRUE(vn::test::waitUntil([&] { return agent != nullptr; }));

  // Of the five frames, this array and the plain text are dropped. The request without an id and
  // the one for action "B" are published but not answered. The last has both an id and a handler,
  // so it is the one that gets an answer.
  agent->sendTextMessage(uR"([{"event_id":"7","type":"request","action":"A"}])"_s);
  agent->sendTextMessage(u"not json"_s);
  agent->sendTextMessage(uR"({"type":"request","action":"A"})"_s);
  agent->sendTextMessage(uR"({"event_id":"8","type":"request","action":"B"})"_s);
  agent->sendTextMessage(uR"({"event_id":7,"type":"request","action":"A","payload":[1]})"_s);
  ASSERT_TRUE(vn::test::waitUntil([&] { return !heard.isEmpty(); }));
  // Gives a second, unwanted answer the chance to arrive before the answers are counted.
  QCoreApplication::processEvents();
  EXPECT_EQ(published.size(), 3) << "the array and the text that is no JSON are dropped";
  ASSERT_EQ(heard.size(), 1) << heard.join(u'\n').toStdString();
  // The id came as the number 7 and goes back as the text "7". The whole frame is compared, so the
  // order of its members is checked as well.
  EXPECT_EQ(heard.first(), uR"({"event_id":"7","type":"response","action":"A","payload":{"r":"R"}})"_s);
  EXPECT_EQ(seenId, u"7"_s);
  EXPECT_EQ(seenPayload, QJsonObject()) << "a payload that is no object counts as empty";
  EXPECT_EQ(log.matching(u"[_handleMessage] Message parsing failed: "_s).size(), 2);

  // Not connected: nothing is sent.
  link->disconnect();
  // Without a link the request is dropped quietly: it neither throws nor waits for the next link.
  link->sendRequest(u"setup::theme"_s, {{u"theme"_s, u"dark"_s}});
  QCoreApplication::processEvents();
  EXPECT_EQ(heard.size(), 1);
}
