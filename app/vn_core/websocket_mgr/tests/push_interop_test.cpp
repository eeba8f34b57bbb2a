// The push channel's WebSocket against a server from the system's python3-websockets library,
// scripted per test.
#include "push_test_fixture.h"

#include "vn_web_socket.h"
#include "web_socket_client.h"
#include "websocket_peer.h"

#include <QtCore/QCryptographicHash>

using namespace Qt::Literals::StringLiterals;
using vn::test::peers::WebSocketPeer;

namespace {

// 0, 1, ..., 255, 0, 1, ... as the peer's "sendPattern" makes it.
QByteArray pattern(int size) {
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i) bytes[i] = char(i & 0xFF);
  return bytes;
}

std::string b64(const QByteArray& bytes) { return bytes.toBase64().toStdString(); }

class WebSocketInteropTest : public vn::test::TempDirTest {
 protected:
  // Starts the peer with `script` and opens the push channel's WebSocket to it.
  void open(const std::string& script) {
    ASSERT_TRUE(peer->start(script)) << peer->process().log();
    WebSocketClient client;
    try {
      socket = vn::test::awaitTask(client.connectVnWebSocket(QString::fromStdString(peer->url()),
                                                             {{"User-Agent", "VornicTest/1.0"}}),
                                   std::chrono::seconds(10));
    } catch (const std::exception& e) {
      FAIL() << e.what() << "\n" << peer->process().log();
    }
    ASSERT_TRUE(socket);
    QObject::connect(socket.get(), &VnWebSocket::binaryMessage, [this](const QByteArray& m) { messages.append(m); });
    QObject::connect(socket.get(), &VnWebSocket::errorOccurred, [this](const QString& e) { errors.append(e); });
    QObject::connect(socket.get(), &VnWebSocket::done, [this] { done = true; });
    socket->start();
  }
  bool waitUntil(const std::function<bool()>& condition, int ms = 5000) {
    return vn::test::waitUntil(condition, ms);
  }
  bool waitForEvent(const std::string& part, int ms = 5000) {
    return waitUntil([&] { return peer->hasEvent(part); }, ms);
  }

  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  vn::toolkit::ScopedTimeSource clockGuard{clock};
  std::unique_ptr<WebSocketPeer> peer = std::make_unique<WebSocketPeer>();
  std::unique_ptr<VnWebSocket> socket;
  QList<QByteArray> messages;
  QStringList errors;
  bool done = false;
};

// The library checks our key and version and computes Sec-WebSocket-Accept; we check its answer.
TEST_F(WebSocketInteropTest, HandshakeIsAcceptedBothWays) {
  open(R"({"deflate": false, "connections": [[{"send": ")" + b64("first") + R"("}]]})");
  ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty(); })) << peer->process().log();
  EXPECT_EQ(messages.first(), "first");
  EXPECT_FALSE(socket->compressionAccepted());
  const std::vector<std::string> events = peer->events();
  ASSERT_FALSE(events.empty());
  EXPECT_NE(events[0].find(R"("sec-websocket-version": "13")"), std::string::npos) << events[0];
  EXPECT_NE(events[0].find(R"("user-agent": "VornicTest/1.0")"), std::string::npos) << events[0];
  EXPECT_NE(events[0].find(R"("path": "/push")"), std::string::npos) << events[0];
}

// The library accepts our offer with "server_max_window_bits=12; client_max_window_bits=12" and
// keeps its compression context from message to message.
TEST_F(WebSocketInteropTest, DeflatedMessagesAreInflatedAcrossTheContext) {
  open(R"({"deflate": true, "connections": [[{"sendPattern": 65536}, {"sendPattern": 65536},
           {"send": ")" + b64("small text after the big ones") + R"("}]]})");
  ASSERT_TRUE(waitUntil([&] { return messages.size() == 3 || done; })) << peer->process().log();
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u"; "_s).toStdString();
  EXPECT_TRUE(socket->compressionAccepted());
  EXPECT_TRUE(peer->hasEvent(R"("extensions": ["permessage-deflate"])"));
  ASSERT_EQ(messages.size(), 3);
  EXPECT_EQ(messages[0], pattern(65536));
  EXPECT_EQ(messages[1], pattern(65536));
  EXPECT_EQ(messages[2], "small text after the big ones");
}

TEST_F(WebSocketInteropTest, FragmentedMessagesAreJoined) {
  for (const bool deflate : {false, true}) {
    SCOPED_TRACE(deflate ? "deflate" : "plain");
    socket.reset();
    peer = std::make_unique<WebSocketPeer>();  // a new server per round
    messages.clear();
    open(std::string(R"({"deflate": )") + (deflate ? "true" : "false") + R"(, "connections": [[{"sendFragments": [")" +
         b64("one-") + R"(", ")" + b64(pattern(3000)) + R"(", ")" + b64("-three") + R"("]}]]})");
    ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty() || done; })) << peer->process().log();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], "one-" + pattern(3000) + "-three");
  }
}

TEST_F(WebSocketInteropTest, OneMebibyteMessagesGoBothWays) {
  const QByteArray big = pattern(1 << 20);
  open(R"({"deflate": true, "connections": [[{"sendPattern": 1048576}, {"receive": 1}]]})");
  ASSERT_TRUE(waitUntil([&] { return !messages.isEmpty() || done; }, 10000)) << peer->process().log();
  ASSERT_EQ(messages.size(), 1);
  EXPECT_EQ(messages[0].size(), big.size());
  EXPECT_EQ(messages[0], big);
  socket->sendBinary(big);
  const std::string digest = QCryptographicHash::hash(big, QCryptographicHash::Sha256).toHex().toStdString();
  EXPECT_TRUE(waitForEvent(R"("length": 1048576, "sha256": ")" + digest + "\"", 10000)) << peer->process().log();
}

// The library answers our pings; its own pings get our pongs.
TEST_F(WebSocketInteropTest, PingsAreAnsweredBothWays) {
  open(R"({"connections": [[{"ping": ")" + b64("are you there") + R"("}]]})");
  EXPECT_TRUE(waitForEvent(R"("event": "pong")")) << peer->process().log();
  socket->setPingInterval(5);
  for (int round = 0; round < 3; ++round) {
    clock->advance(5000);  // a ping goes out; the pong of the one before came in time
    vn::test::waitUntil([] { return false; }, 1000);  // real time for the pong, also on a loaded machine
  }
  EXPECT_FALSE(done);
  EXPECT_EQ(socket->readyState(), VnWebSocket::open);
  EXPECT_TRUE(errors.isEmpty()) << errors.join(u"; "_s).toStdString();
}

TEST_F(WebSocketInteropTest, MissingPongEndsTheLink) {
  open(R"({"connections": [[{"withholdPongs": true}]]})");
  ASSERT_TRUE(waitForEvent(R"("event": "withholdingPongs")"));
  socket->setPingInterval(5);
  clock->advance(5000);
  vn::test::waitUntil([] { return false; }, 200);  // the ping reaches the server, no pong comes
  EXPECT_FALSE(done);
  clock->advance(5000);
  ASSERT_TRUE(waitUntil([&] { return done; }));
  ASSERT_EQ(errors.size(), 1);
  EXPECT_EQ(errors[0], u"ping timeout: no pong within 5 s"_s);
  EXPECT_TRUE(waitForEvent(R"("event": "closed")"));
}

// The manager over a real server: the server's closing handshake (code 1011) ends the link, the
// retry logic schedules the next attempt and that attempt reaches the server again.
class PushManagerInteropTest : public PushNeighboursTest {
 protected:
  WebSocketPeer peer;
};

TEST_F(PushManagerInteropTest, ServerCloseCodeLeadsToAScheduledReconnect) {
  ASSERT_TRUE(peer.start(R"({"connections": [[{"send": ")" + b64(QByteArray(13, '\0')) +
                         R"("}, {"sleep": 0.2}, {"close": 1011, "reason": "going away"}], []]})"))
      << peer.process().log();
  requests->endpoint = QString::fromStdString(peer.url());
  mgr->loginSuccess();
  ASSERT_TRUE(vn::test::waitUntil([this] { return mgr->connectionState() == WebSocketConnectionState::connected; }))
      << peer.process().log();
  EXPECT_TRUE(peer.hasEvent(R"("ex-client-auth": "AUTH-TEXT-1")"));
  // Our side answered the closing handshake with the server's code.
  ASSERT_TRUE(vn::test::waitUntil([this] { return peer.hasEvent(R"("event": "closedByServer", "connection": 0, "code": 1011)"); }))
      << peer.process().log();
  ASSERT_TRUE(vn::test::waitUntil([this] { return log.contains(u"[_doneHandler] websocket connection closed"_s); }));
  ASSERT_TRUE(vn::test::waitUntil([this] { return log.contains(u"retry interval: 5 s"_s); }));
  EXPECT_FALSE(mgr->isConnect());
  EXPECT_FALSE(peer.hasEvent(R"("connection": 1)"));
  clock->advance(5000);
  EXPECT_TRUE(vn::test::waitUntil([this] { return peer.hasEvent(R"("event": "open", "connection": 1)"); }))
      << peer.process().log();
}

}  // namespace
