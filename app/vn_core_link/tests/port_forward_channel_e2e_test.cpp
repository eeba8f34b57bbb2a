// The stand-in core's port-forward channels: a new channel listens on 127.0.0.1, relays to its
// target, reports where it listens and stops when deleted.
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpSocket>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "standin_harness.h"
#include "vn_core_link_control_session_interfaces.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::StandinHarness;

namespace {

// Echoes every connection on a free port of 127.0.0.1, one after another, until destroyed.
class EchoServer {
 public:
  EchoServer() {
    _fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(_fd, 4);
    ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    _thread = std::thread([this] {
      for (;;) {
        const int client = ::accept(_fd, nullptr, nullptr);
        if (client < 0) return;
        ++accepted;
        char buffer[4096];
        for (ssize_t got; (got = ::recv(client, buffer, sizeof buffer, 0)) > 0;) ::send(client, buffer, size_t(got), MSG_NOSIGNAL);
        ::close(client);
      }
    });
  }
  ~EchoServer() {
    ::shutdown(_fd, SHUT_RDWR);
    _thread.join();
    ::close(_fd);
  }
  quint16 port = 0;
  std::atomic<int> accepted{0};

 private:
  int _fd = -1;
  std::thread _thread;
};

quint16 portOf(const QString& address) { return address.section(u':', -1).toUShort(); }

QByteArray roundTrip(quint16 port, const QByteArray& text) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, port);
  if (!socket.waitForConnected(5000)) return "not connected";
  socket.write(text);
  socket.waitForBytesWritten(5000);
  QByteArray got;
  while (got.size() < text.size() && socket.waitForReadyRead(5000)) got += socket.readAll();
  return got;
}

class PortForwardChannelTest : public ::testing::Test {
 protected:
  VNCoreLinkControlPortForwardInterface core{StandinHarness::instance().library()};
};

TEST_F(PortForwardChannelTest, ANewChannelRelaysToItsTargetUntilDeleted) {
  EchoServer echo;
  const qint64 channel = core.control_portforward_newchannel(7, u"127.0.0.1:"_s + QString::number(echo.port), 0);
  ASSERT_GT(channel, 0);
  const QString address = core.control_portforward_getchanneladdress(7, channel);
  ASSERT_TRUE(address.startsWith(u"127.0.0.1:"_s)) << address.toStdString();
  const quint16 local = portOf(address);
  ASSERT_GT(local, 0);
  EXPECT_NE(local, echo.port);
  EXPECT_EQ(roundTrip(local, "ping"), QByteArray("ping"));
  EXPECT_EQ(roundTrip(local, QByteArray(100000, 'x')), QByteArray(100000, 'x'));
  EXPECT_EQ(echo.accepted, 2);

  // A connection still open when the channel goes is cut.
  QTcpSocket held;
  held.connectToHost(QHostAddress::LocalHost, local);
  ASSERT_TRUE(held.waitForConnected(5000));
  ASSERT_TRUE(vn::test::waitUntil([&] { return echo.accepted == 3; }, 5000));
  core.control_portforward_deletechannel(7, channel);
  held.waitForDisconnected(5000);
  EXPECT_EQ(held.state(), QAbstractSocket::UnconnectedState);

  QTcpSocket late;
  late.connectToHost(QHostAddress::LocalHost, local);
  EXPECT_FALSE(late.waitForConnected(2000) && late.waitForReadyRead(500));
  // A deleted channel has no address of its own any more.
  EXPECT_EQ(core.control_portforward_getchanneladdress(7, channel), u"127.0.0.1:10022"_s);
}

TEST_F(PortForwardChannelTest, ChannelsToUnreachableOrMalformedTargets) {
  // The listener opens, but a connection to a target that refuses is closed at once.
  quint16 refusing = 0;
  {
    EchoServer gone;
    refusing = gone.port;
  }
  const qint64 channel = core.control_portforward_newchannel(7, u"127.0.0.1:"_s + QString::number(refusing), 0);
  ASSERT_GT(channel, 0);
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, portOf(core.control_portforward_getchanneladdress(7, channel)));
  ASSERT_TRUE(socket.waitForConnected(5000));
  socket.write("hello");
  socket.waitForDisconnected(5000);
  EXPECT_EQ(socket.state(), QAbstractSocket::UnconnectedState);
  EXPECT_TRUE(socket.readAll().isEmpty());
  core.control_portforward_deletechannel(7, channel);

  for (const QString& target : {u""_s, u"no-port"_s, u"host:"_s, u":22"_s}) {
    EXPECT_EQ(core.control_portforward_newchannel(7, target, 0), 0) << target.toStdString();
  }
}

TEST_F(PortForwardChannelTest, ATakenLocalPortFallsBackToAFreeOne) {
  EchoServer echo;
  EchoServer holder;  // holds a port on 127.0.0.1
  const qint64 channel =
      core.control_portforward_newchannel(7, u"127.0.0.1:"_s + QString::number(echo.port), holder.port);
  ASSERT_GT(channel, 0);
  const quint16 local = portOf(core.control_portforward_getchanneladdress(7, channel));
  EXPECT_NE(local, holder.port);
  EXPECT_EQ(roundTrip(local, "via fallback"), QByteArray("via fallback"));
  core.control_portforward_deletechannel(7, channel);
}

}  // namespace
