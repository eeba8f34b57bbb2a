// The tool server's port-forward commands on a session's port-forward view model: channels the
// stand-in core really opens on 127.0.0.1, replaced, refused and malformed requests.
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include <gtest/gtest.h>

#include "await_task.h"
#include "extension_http_request_on_port_forward_vm.h"
#include "port_forward_manager.h"
#include "recording_logger.h"
#include "remote_window_message_dispatch.h"
#include "sub_response_exception.h"
#include "standin_harness.h"
#include "ui_event_bus.h"
#include "vn_core_link_control_session_interfaces.h"
#include "vn_logger.h"
#include "wait_until.h"

using namespace Qt::Literals::StringLiterals;
using vn::test::StandinHarness;

namespace {

class SessionVM final : public PortForwardRequestVM {
 public:
  QString remoteId() const override { return u"host-1"_s; }
  PortForwardChannelControl* portForwardControl() override { return connected ? &control : nullptr; }
  void setRules(QList<PortForwardRule> given) override { rules = std::move(given); }

  CorePortForwardChannelControl control{
      std::make_shared<VNCoreLinkControlPortForwardInterface>(StandinHarness::instance().library()), 7};
  bool connected = true;
  QList<PortForwardRule> rules;
};

// Echoes on a free port of 127.0.0.1, on this thread's event loop.
class Echo {
 public:
  Echo() {
    server.listen(QHostAddress::LocalHost);
    QObject::connect(&server, &QTcpServer::newConnection, [this] {
      while (QTcpSocket* socket = server.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] { socket->write(socket->readAll()); });
      }
    });
  }
  quint16 port() const { return server.serverPort(); }
  QTcpServer server;
};

bool reaches(const QString& address, const QByteArray& text) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, address.section(u':', -1).toUShort());
  if (!socket.waitForConnected(2000)) return false;
  QByteArray got;
  socket.write(text);
  vn::test::waitUntil([&] {
    got += socket.readAll();
    return got.size() >= text.size() || socket.state() == QAbstractSocket::UnconnectedState;
  }, 5000);
  return got == text;
}

QCborMap channelsPayload(const QList<std::pair<QString, quint16>>& channels) {
  QCborArray list;
  for (const auto& [id, port] : channels) {
    list.append(QCborMap{{u"address"_s, u"127.0.0.1"_s}, {u"port"_s, port}, {u"channel_id"_s, id}});
  }
  return QCborMap{{u"eventType"_s, 11}, {u"channels"_s, list}};
}

class PortForwardRequestsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UIEventBus::share().clear();
    PortForwardManager::share().clear();
    PortForwardManager::share().getModel(u"host-1"_s);
    handle = ExtensionHttpRequestOnPortForwardVM::listen(vm);
    VnLogger::setImpl(&log);
  }
  void TearDown() override {
    for (const auto& [id, opened] : vm.channelMap) vm.control.delChannelPortForward(opened.nativeId);
    UIEventBus::share().off(handle);
    PortForwardManager::share().clear();
    VnLogger::setImpl(nullptr);
  }
  // What the session window's "RemotePortForwardCommand" puts on its bus.
  static QCborValue command(const QCborMap& payload, VNUIEventType type = VNUIEventType::remote_port_forward,
                            qint64 timeoutMs = 5000) {
    return vn::test::awaitTask(UIEventBus::share().fireAndWait({u"port_forward"_s, type, payload}, timeoutMs));
  }
  static QString addressOf(const QCborValue& answer, const QString& channelId) {
    for (const QCborValue& item : answer.toArray()) {
      if (item.toMap().value(u"channel_id"_s).toString() == channelId) return item.toMap().value(u"local_address"_s).toString();
    }
    return {};
  }

  SessionVM vm;
  int handle = 0;
  vn::test::RecordingLogger log;
};

TEST_F(PortForwardRequestsTest, ACommandOpensReachableChannelsAndReplacesOnesOfTheSameId) {
  Echo first, second;
  const QCborValue answer = command(channelsPayload({{u"c1"_s, first.port()}, {u"c2"_s, second.port()}}));
  ASSERT_EQ(answer.toArray().size(), 2);
  EXPECT_EQ(answer.toArray().at(0).toMap().keys(), (QList<QCborValue>{u"channel_id"_s, u"local_address"_s}));
  const QString c1 = addressOf(answer, u"c1"_s);
  ASSERT_TRUE(c1.startsWith(u"127.0.0.1:"_s)) << c1.toStdString();
  EXPECT_TRUE(reaches(c1, "to the first"));
  EXPECT_TRUE(reaches(addressOf(answer, u"c2"_s), "to the second"));
  ASSERT_EQ(vm.rules.size(), 2);
  EXPECT_EQ(vm.rules[0].localPort, c1.section(u':', -1));
  EXPECT_EQ(vm.rules[0].host, u"127.0.0.1"_s);
  EXPECT_EQ(vm.rules[0].remotePort, QString::number(first.port()));
  EXPECT_TRUE(vm.rules[0].enabled);
  const qint64 oldNative = vm.channelMap[0].second.nativeId;

  const qint64 mark = StandinHarness::instance().mark();
  const QCborValue again = command(channelsPayload({{u"c1"_s, second.port()}}));
  EXPECT_TRUE(log.contains(u"debug:[_executePortForward] deleting existing channel: c1, nativeId: "_s +
                           QString::number(oldNative)));
  EXPECT_EQ(StandinHarness::instance().argsOf(mark, u"control_portforward_deletechannel"_s).size(), 1);
  const QString replaced = addressOf(again, u"c1"_s);
  EXPECT_NE(replaced, c1);
  EXPECT_TRUE(reaches(replaced, "now to the second"));
  EXPECT_FALSE(reaches(c1, "old channel")) << "the replaced channel stopped listening";
  // The replaced channel moves to the end of the rules.
  ASSERT_EQ(vm.rules.size(), 2);
  EXPECT_EQ(vm.rules[0].remotePort, QString::number(second.port()));
  EXPECT_EQ(vm.rules[1].localPort, replaced.section(u':', -1));

  // An empty list opens nothing and keeps what is open.
  EXPECT_EQ(command(channelsPayload({})), QCborValue(QCborArray()));
  EXPECT_EQ(vm.rules.size(), 2);
}

TEST_F(PortForwardRequestsTest, RefusedChannelsAreLeftOutAndMalformedRequestsFail) {
  Echo echo;
  ASSERT_TRUE(StandinHarness::instance().script(u"control_portforward_newchannel"_s, {0}));
  const QCborValue answer = command(channelsPayload({{u"refused"_s, echo.port()}, {u"ok"_s, echo.port()}}));
  ASSERT_EQ(answer.toArray().size(), 1);
  EXPECT_EQ(answer.toArray().at(0).toMap().value(u"channel_id"_s).toString(), u"ok"_s);
  EXPECT_EQ(vm.channelMap.size(), 1);

  EXPECT_THROW(command(QCborMap{{u"eventType"_s, 11}, {u"channels"_s, 3}}), UIEventError);
  EXPECT_THROW(command(QCborMap{{u"channels"_s, QCborArray{u"c1"_s}}}), UIEventError);
  EXPECT_EQ(vm.channelMap.size(), 1) << "a malformed request changes nothing";

  // Without a connection there is nothing to open; without the host's model nothing is done.
  vm.connected = false;
  EXPECT_EQ(command(channelsPayload({{u"c9"_s, echo.port()}})), QCborValue(QCborArray()));
  vm.connected = true;
  PortForwardManager::share().clear();
  EXPECT_EQ(command(channelsPayload({{u"c9"_s, echo.port()}})), QCborValue(QCborArray()));
  EXPECT_EQ(vm.channelMap.size(), 1);
}

TEST_F(PortForwardRequestsTest, TheSessionWindowsCommandMessageReachesTheHandler) {
  Echo echo;
  QCborMap payload = channelsPayload({{u"c1"_s, echo.port()}});
  const QCborValue answer =
      vn::test::awaitTask(RemoteWindowMessageDispatch::_runMethodRemoteRequest(u"port_forward"_s, payload));
  ASSERT_EQ(answer.toArray().size(), 1);
  EXPECT_TRUE(reaches(addressOf(answer, u"c1"_s), "through the window message"));
  payload.insert(u"channels"_s, 3);
  EXPECT_THROW(vn::test::awaitTask(RemoteWindowMessageDispatch::_runMethodRemoteRequest(u"port_forward"_s, payload)),
               SubResponseException);
}

TEST_F(PortForwardRequestsTest, OtherEventsOfTheFeatureAreNotAnswered) {
  Echo echo;
  try {
    command(channelsPayload({{u"c1"_s, echo.port()}}), VNUIEventType::remote_file_list, 100);
    ADD_FAILURE() << "answered";
  } catch (const UIEventError& error) {
    EXPECT_EQ(error.message(), UIEventBus::timeoutText(100));
  }
  EXPECT_TRUE(vm.channelMap.isEmpty());
}

}  // namespace
