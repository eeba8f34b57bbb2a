// The proxy test of the network page against the real proxies (tinyproxy with and without Basic
// credentials, microsocks with user name and password) and against listeners that record what
// arrives and answer as told, or never answer.

#include <gtest/gtest.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <memory>
#include <optional>

#include "await_task.h"
#include "proxy_peers.h"
#include "proxy_tester.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::awaitTask;

namespace {

// Accepts on a loopback port, keeps the bytes each connection sent and answers every chunk with
// the next scripted reply; with no replies left it stays silent.
class ScriptedPeer {
 public:
  explicit ScriptedPeer(QList<QByteArray> replies = {}) : _replies(std::move(replies)) {
    _server.listen(QHostAddress::LocalHost);
    QObject::connect(&_server, &QTcpServer::newConnection, &_server, [this] {
      while (QTcpSocket* socket = _server.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          received += socket->readAll();
          if (!_replies.isEmpty()) socket->write(_replies.takeFirst());
        });
      }
    });
  }
  quint16 port() const { return _server.serverPort(); }

  QByteArray received;

 private:
  QTcpServer _server;
  QList<QByteArray> _replies;
};

bool run(ProxyTester& tester, const ProxyTestRequest& request) {
  return awaitTask(tester.test(request));
}

ProxyTestRequest request(ProxyType type, quint16 port, QString user = {}, QString password = {}, QString domain = {}) {
  ProxyTestRequest r;
  r.host = u"127.0.0.1"_s;
  r.port = port;
  r.type = type;
  r.userName = std::move(user);
  r.password = std::move(password);
  r.domain = std::move(domain);
  return r;
}

TEST(ProxyTesterTest, HttpConnectWithCredentialsPassesTinyproxyAndAWrongPasswordFails) {
  vn::test::peers::TinyproxyPeer open;
  ASSERT_TRUE(open.start());
  ProxyTester tester;
  EXPECT_TRUE(run(tester, request(ProxyType::HTTP, open.port())));
  // The system proxy is tested the same way.
  EXPECT_TRUE(run(tester, request(ProxyType::autoDetect, open.port())));
  const std::string target = "CONNECT 127.0.0.1:" + std::to_string(open.port());
  EXPECT_NE(open.log().find(target), std::string::npos) << open.log();

  // tinyproxy takes no backslash in a user name: the domain form is checked on the recording peer.
  vn::test::peers::TinyproxyPeer guarded("u", "p");
  ASSERT_TRUE(guarded.start());
  EXPECT_TRUE(run(tester, request(ProxyType::HTTP, guarded.port(), u" u "_s, u"p "_s)));
  EXPECT_FALSE(run(tester, request(ProxyType::HTTP, guarded.port(), u"u"_s, u"wrong"_s)));
  EXPECT_FALSE(run(tester, request(ProxyType::HTTP, guarded.port(), u"u"_s, u"p"_s, u"D"_s)));
  EXPECT_FALSE(run(tester, request(ProxyType::HTTP, guarded.port())));
  EXPECT_FALSE(tester.isRunning());
}

TEST(ProxyTesterTest, HttpRequestBytesAndStatusLines) {
  struct Case {
    const char* reply;
    bool passes;
  };
  for (const Case& row : {Case{"HTTP/1.1 200 Connection established\r\n\r\n", true},
                          Case{"HTTP/1.0 299 Fine\r\n\r\n", true},
                          Case{"HTTP/1.1 407 Proxy Authentication Required\r\n\r\n", false},
                          Case{"HTTP/1.1 300 Moved\r\n", false}, Case{"garbage\r\n", false},
                          Case{"HTTP/1.1 2OO OK\r\n", false}}) {
    SCOPED_TRACE(row.reply);
    ScriptedPeer peer({QByteArray(row.reply)});
    ProxyTester tester;
    EXPECT_EQ(run(tester, request(ProxyType::HTTP, peer.port(), u"u"_s, u"p"_s, u"D"_s)), row.passes);
    const QByteArray target = "127.0.0.1:" + QByteArray::number(peer.port());
    EXPECT_EQ(peer.received, "CONNECT " + target + " HTTP/1.1\r\nHost: " + target +
                                 "\r\nProxy-Authorization: Basic " + QByteArray("D\\u:p").toBase64() + "\r\n\r\n");
  }
  // Without a password no credential header goes out at all; a user name alone is no identity.
  ScriptedPeer peer({"HTTP/1.1 200 OK\r\n\r\n"});
  ProxyTester tester;
  EXPECT_TRUE(run(tester, request(ProxyType::HTTP, peer.port(), u"u"_s, QString(), u"D"_s)));
  EXPECT_FALSE(peer.received.contains("Proxy-Authorization"));
}

TEST(ProxyTesterTest, Socks5UserPasswordAgainstMicrosocksAndScriptedAnswers) {
  vn::test::peers::MicrosocksPeer socks("D\\u", "p");
  ASSERT_TRUE(socks.start());
  ProxyTester tester;
  EXPECT_TRUE(run(tester, request(ProxyType::SOCKS5, socks.port(), u"u"_s, u"p"_s, u"D"_s)));
  EXPECT_FALSE(run(tester, request(ProxyType::SOCKS5, socks.port(), u"u"_s, u"bad"_s, u"D"_s)));
  // No credentials: the server wants a login and refuses method 0.
  EXPECT_FALSE(run(tester, request(ProxyType::SOCKS5, socks.port())));

  vn::test::peers::MicrosocksPeer anonymous;
  ASSERT_TRUE(anonymous.start());
  EXPECT_TRUE(run(tester, request(ProxyType::SOCKS5, anonymous.port())));

  {
    // Method 0 chosen although credentials were offered.
    ScriptedPeer peer({QByteArray("\x05\x00", 2)});
    EXPECT_FALSE(run(tester, request(ProxyType::SOCKS5, peer.port(), u"u"_s, u"p"_s)));
    EXPECT_EQ(peer.received, QByteArray("\x05\x01\x02", 3));
  }
  {
    ScriptedPeer peer({QByteArray("\x05\x02", 2), QByteArray("\x01\x00", 2)});
    EXPECT_TRUE(run(tester, request(ProxyType::SOCKS5, peer.port(), u"u"_s, u"pw"_s, u"D"_s)));
    EXPECT_EQ(peer.received, QByteArray("\x05\x01\x02", 3) + QByteArray("\x01\x03" "D\\u\x02pw", 8));
  }
  {
    // An identity over 255 bytes never goes out.
    ScriptedPeer peer({QByteArray("\x05\x02", 2), QByteArray("\x01\x00", 2)});
    EXPECT_FALSE(run(tester, request(ProxyType::SOCKS5, peer.port(), QString(256, u'u'), u"p"_s)));
    EXPECT_FALSE(peer.received.contains('\x01'));
  }
  {
    ScriptedPeer peer({QByteArray("\x04\x00", 2)});
    EXPECT_FALSE(run(tester, request(ProxyType::SOCKS5, peer.port())));
  }
}

TEST(ProxyTesterTest, RefusedSilentAndCancelledTestsFailInTime) {
  ProxyTester tester;
  quint16 closedPort = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    closedPort = probe.serverPort();
  }
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(run(tester, request(ProxyType::HTTP, closedPort)));
  EXPECT_LT(clock.elapsed(), 2500);

  ScriptedPeer silent;
  clock.restart();
  EXPECT_FALSE(run(tester, request(ProxyType::HTTP, silent.port())));
  EXPECT_GE(clock.elapsed(), 2900);
  EXPECT_LT(clock.elapsed(), 6000);
  EXPECT_TRUE(silent.received.startsWith("CONNECT "));

  // Cancelled while waiting for the answer: false at once, the socket gone.
  std::optional<bool> result;
  auto watch = [&](QCoro::Task<bool> task) -> QCoro::Task<> { result = co_await std::move(task); };
  QCoro::Task<> watching = watch(tester.test(request(ProxyType::SOCKS5, silent.port())));
  ASSERT_TRUE(vn::test::waitUntil([&] { return silent.received.endsWith(QByteArray("\x05\x01\x00", 3)); }, 3000));
  clock.restart();
  tester.cancel();
  ASSERT_TRUE(vn::test::waitUntil([&] { return result.has_value(); }, 1000));
  EXPECT_FALSE(*result);
  EXPECT_LT(clock.elapsed(), 500);
  EXPECT_FALSE(tester.isRunning());
  awaitTask(std::move(watching));
}

}  // namespace
