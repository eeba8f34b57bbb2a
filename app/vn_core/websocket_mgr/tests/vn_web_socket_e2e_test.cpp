#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QtEndian>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <memory>

#include "await_task.h"
#include "test_log_capture.h"
#include "vn_web_socket.h"
#include "web_socket_client.h"
#include "wait_until.h"
#include "ws_wire.h"

using namespace Qt::Literals::StringLiterals;
using vn::ws::Frame;
using vn::ws::Opcode;

namespace {

constexpr qsizetype kMiB = 1024 * 1024;

// A VnWebSocket on one end of a loopback connection; the test plays the server on the other end,
// writing raw frames and reading what the client sends back.
class LoopbackWebSocket {
 public:
  explicit LoopbackWebSocket(std::optional<vn::ws::DeflateParams> deflate = std::nullopt) {
    EXPECT_TRUE(_server.listen(QHostAddress::LocalHost));
    auto client = std::make_unique<QTcpSocket>();
    client->connectToHost(QHostAddress::LocalHost, _server.serverPort());
    EXPECT_TRUE(vn::test::waitUntil([&] {
      return client->state() == QAbstractSocket::ConnectedState && _server.hasPendingConnections();
    }));
    _peer.reset(_server.nextPendingConnection());
    _peer->setParent(nullptr);
    socket = std::make_unique<VnWebSocket>(std::move(client), QByteArray(), deflate);
    QObject::connect(socket.get(), &VnWebSocket::binaryMessage, [this](const QByteArray& m) { messages.append(m.size()); });
    QObject::connect(socket.get(), &VnWebSocket::errorOccurred, [this](const QString& e) { errors.append(e); });
    QObject::connect(socket.get(), &VnWebSocket::done, [this] { done = true; });
    socket->start();
  }

  void send(const Frame& frame) { write(vn::ws::encodeFrame(frame, false)); }
  void write(const QByteArray& bytes) { _peer->write(bytes); }

  // The client's frames as the server reads them, until a close frame came.
  std::optional<Frame> awaitClose() {
    std::optional<Frame> close;
    vn::test::waitUntil(
        [&] {
          _fromClient.append(_peer->readAll());
          while (auto f = _fromClient.next()) {
            if (f->opcode == Opcode::close) close = std::move(*f);
          }
          return close.has_value();
        },
        20000);
    return close;
  }

  static quint16 statusOf(const Frame& close) {
    return close.payload.size() >= 2 ? qFromBigEndian<quint16>(close.payload.constData()) : 0;
  }

  std::unique_ptr<VnWebSocket> socket;
  QList<qsizetype> messages;
  QStringList errors;
  bool done = false;

 private:
  QTcpServer _server;
  std::unique_ptr<QTcpSocket> _peer;
  vn::ws::FrameReader _fromClient;
};

TEST(VnWebSocketSizeTest, FragmentedMessageOverTheLimitClosesWith1009AndReleasesItsBuffer) {
  TestLogCapture log;
  LoopbackWebSocket link;
  auto& socket = link.socket;
  auto send = [&](const Frame& f) { link.send(f); };
  const QByteArray mib(kMiB, 'f');
  send(Frame{false, false, Opcode::binary, mib});
  for (int i = 1; i < 64; ++i) send(Frame{false, false, Opcode::continuation, mib});
  // Exactly at the limit the message is still being taken in.
  ASSERT_TRUE(vn::test::waitUntil([&] { return socket->fragmentBufferCapacity() >= 64 * kMiB; }, 20000));
  EXPECT_EQ(socket->readyState(), VnWebSocket::open);

  send(Frame{true, false, Opcode::continuation, mib});  // the 65th MiB
  const std::optional<Frame> close = link.awaitClose();
  ASSERT_TRUE(close.has_value());
  EXPECT_EQ(LoopbackWebSocket::statusOf(*close), 1009);
  EXPECT_EQ(socket->fragmentBufferCapacity(), 0);
  EXPECT_TRUE(link.messages.isEmpty());
  EXPECT_TRUE(log.contains(u"E [vn_web_socket] [onReadyRead] message over 67108864 bytes, closing with 1009"_s));
  ASSERT_TRUE(vn::test::waitUntil([&] { return link.done; }));
  EXPECT_EQ(socket->readyState(), VnWebSocket::closed);
  EXPECT_TRUE(link.errors.isEmpty());
}

TEST(VnWebSocketSizeTest, MessagesOverTheLimitInOneFrameOrOnceInflatedCloseWith1009) {
  struct Case {
    const char* what;
    bool deflate;
    QByteArray wire;
  };
  QByteArray oneFrameHead("\x82\x7f", 2);  // binary, 64-bit length, payload never sent
  QByteArray length(8, '\0');
  qToBigEndian<quint64>(quint64(65 * kMiB), length.data());
  const QByteArray bomb = vn::ws::deflateMessage(QByteArray(65 * kMiB, '\0'));
  const Case cases[] = {
      {"one frame", false, oneFrameHead + length},
      {"inflated", true, vn::ws::encodeFrame(Frame{true, true, Opcode::binary, bomb}, false)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestLogCapture log;
    LoopbackWebSocket link(c.deflate ? std::optional(vn::ws::DeflateParams{}) : std::nullopt);
    link.write(c.wire);
    const std::optional<Frame> close = link.awaitClose();
    ASSERT_TRUE(close.has_value());
    EXPECT_EQ(LoopbackWebSocket::statusOf(*close), 1009);
    EXPECT_TRUE(link.messages.isEmpty());
    EXPECT_TRUE(vn::test::waitUntil([&] { return link.done; }));
    EXPECT_TRUE(log.contains(u"closing with 1009"_s));
  }
}

// A loopback push server that is gone refuses the connection: the client reports it as soon as
// the refusal comes, not after its connect time-out, so the app learns at once that the back end
// is down.
TEST(WebSocketClientConnectTest, ARefusedLoopbackConnectionFailsAtOnce) {
  quint16 port = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    port = probe.serverPort();
  }
  WebSocketClient client;
  QElapsedTimer clock;
  clock.start();
  bool failed = false;
  QString message;
  try {
    vn::test::awaitTask(client.connectVnWebSocket(u"ws://127.0.0.1:%1/ws"_s.arg(port), {}));
  } catch (const std::exception& error) {
    failed = true;
    message = QString::fromUtf8(error.what());
  }
  EXPECT_TRUE(failed);
  EXPECT_TRUE(message.contains(u"connection failed"_s)) << message.toStdString();
  EXPECT_LT(clock.elapsed(), WebSocketClient::kHandshakeDeadlineMs / 3) << "waited for the time-out";
}

}  // namespace
