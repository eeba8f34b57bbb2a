#include <gtest/gtest.h>

#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslSocket>
#include <QtNetwork/QTcpSocket>
#include <QtCore/QUrl>

#include <memory>

#include "push_message_catalog.h"
#include "push_standin_process.h"
#include "remote_state.pb.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The program from outside: its control socket, its call log and a raw upgrade.
class PushStandinProgramTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = std::make_unique<QTemporaryDir>();
    push = std::make_unique<vn::backend::PushStandinProcess>(QString::fromUtf8(VN_PUSH_STANDIN_PATH), dir->path());
  }
  static void TearDownTestSuite() {
    push.reset();
    dir.reset();
  }
  void SetUp() override {
    push->reset();
    push->clearLog();
  }

  // Sends an upgrade request by hand and returns the status line of the answer.
  static QByteArray upgrade(QTcpSocket& socket, const QByteArray& extraHeaders) {
    const QUrl url(push->url());
    socket.connectToHost(u"127.0.0.1"_s, static_cast<quint16>(url.port()));
    if (!socket.waitForConnected(3000)) return {};
    socket.write("GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n" +
                 extraHeaders + "\r\n");
    QByteArray answer;
    QElapsedTimer timer;
    timer.start();
    while (!answer.contains("\r\n\r\n") && timer.elapsed() < 3000) {
      socket.waitForReadyRead(100);
      answer += socket.readAll();
    }
    return answer.left(answer.indexOf("\r\n"));
  }

  static inline std::unique_ptr<QTemporaryDir> dir;
  static inline std::unique_ptr<vn::backend::PushStandinProcess> push;
};

TEST_F(PushStandinProgramTest, BadCommandsGetAClearErrorAndChangeNothing) {
  const struct {
    QJsonObject request;
    QString error;
  } rows[] = {
      {{{u"cmd"_s, u"fly"_s}}, u"unknown command: fly"_s},
      {{{u"cmd"_s, u"refuse"_s}, {u"status"_s, 42}}, u"status must be an HTTP status"_s},
      {{{u"cmd"_s, u"queueOpenAnswer"_s}, {u"controlId"_s, u"-3x"_s}}, u"controlId must be an unsigned integer"_s},
      {{{u"cmd"_s, u"push"_s}, {u"description"_s, u"x/Y"_s}}, u"no client is connected"_s},
      {{{u"cmd"_s, u"drop"_s}}, u"no client is connected"_s},
  };
  for (const auto& row : rows) {
    const QJsonObject answer = push->tryCommand(row.request);
    EXPECT_FALSE(answer.value(u"ok"_s).toBool()) << row.error.toStdString();
    EXPECT_EQ(answer.value(u"error"_s).toString(), row.error);
  }
  // The program is still there and still accepts upgrades.
  QTcpSocket socket;
  EXPECT_EQ(upgrade(socket, {}), "HTTP/1.1 101 Switching Protocols");
}

TEST_F(PushStandinProgramTest, MessagesAreMadeFromTheProtoFilesAndBadJsonIsRefused) {
  const QJsonObject info = push->command({{u"cmd"_s, u"info"_s}});
  const QJsonArray types = info.value(u"messageTypes"_s).toArray();
  for (const char* name : {"event.RemoteState", "dto.Session", "errors.StdError",
                           "pexa.vornic.channel.service.dto.ControlOpenResponse", "vnp2ptelemetry.TelemetryCommand"})
    EXPECT_TRUE(types.contains(QString::fromLatin1(name))) << name;

  QString error;
  const auto bytes = vn::backend::encodePushMessage(u"event.RemoteState"_s, R"({"remoteId":"123","state":1})", &error);
  ASSERT_TRUE(bytes.has_value()) << error.toStdString();
  event::RemoteState state;
  ASSERT_TRUE(state.ParseFromArray(bytes->constData(), static_cast<int>(bytes->size())));
  EXPECT_EQ(state.remoteid(), 123);
  EXPECT_EQ(state.state(), 1);
  EXPECT_FALSE(vn::backend::encodePushMessage(u"event.Nope"_s, "{}", &error).has_value());
  EXPECT_EQ(error, u"unknown message type: event.Nope"_s);
  EXPECT_FALSE(vn::backend::encodePushMessage(u"event.RemoteState"_s, R"({"state":"many"})", &error).has_value());
  EXPECT_TRUE(error.startsWith(u"JSON does not fit event.RemoteState"_s));
}

TEST_F(PushStandinProgramTest, UpgradesAreLoggedWithSecretsDigestedAndRefusalsScripted) {
  push->command({{u"cmd"_s, u"refuse"_s}, {u"status"_s, 503}, {u"headers"_s, QJsonObject{{u"retry-after"_s, u"30"_s}}}});
  {
    QTcpSocket socket;
    EXPECT_EQ(upgrade(socket, "EX-Client-Auth: AUTH-1\r\nEX-Clientid: c1\r\n"), "HTTP/1.1 503 Refused");
  }
  push->command({{u"cmd"_s, u"accept"_s}});
  QTcpSocket socket;
  EXPECT_EQ(upgrade(socket, "EX-Client-Auth: AUTH-1\r\n"), "HTTP/1.1 101 Switching Protocols");
  QElapsedTimer timer;
  timer.start();
  while (!push->hasClient() && timer.elapsed() < 3000) socket.waitForReadyRead(20);
  EXPECT_TRUE(push->command({{u"cmd"_s, u"brokerSession"_s}, {u"sessionId"_s, u"s"_s}, {u"ttl"_s, 0}})
                  .value(u"ok"_s).toBool());
  const QJsonObject bad = push->tryCommand({{u"cmd"_s, u"frame"_s}, {u"bytes"_s, u"*not base64*"_s}});
  EXPECT_EQ(bad.value(u"error"_s).toString(), u"bytes must be Base64 text"_s);

  const auto upgrades = push->events(u"upgrade"_s);
  ASSERT_EQ(upgrades.size(), 2);
  const QString digest = u"sha256:"_s + QString::fromLatin1(QCryptographicHash::hash("AUTH-1", QCryptographicHash::Sha256).toHex());
  EXPECT_EQ(upgrades[0].value(u"headers"_s).toObject().value(u"EX-Client-Auth"_s).toString(), digest);
  EXPECT_EQ(upgrades[0].value(u"headers"_s).toObject().value(u"EX-Clientid"_s).toString(), u"c1"_s);
  EXPECT_EQ(push->events(u"refused"_s).value(0).value(u"status"_s).toInt(), 503);
  const auto sent = push->events(u"sent"_s);
  ASSERT_EQ(sent.size(), 1);
  EXPECT_EQ(sent[0].value(u"description"_s).toString(), u"broker/Session"_s);
  for (const QJsonObject& entry : push->calls())
    EXPECT_FALSE(QJsonDocument(entry).toJson().contains("AUTH-1"));
}

TEST(PushStandinProgramTlsTest, SecureListenerUsesTheTestRootItReports) {
  QTemporaryDir folder;
  vn::backend::PushStandinProcess secure(QString::fromUtf8(VN_PUSH_STANDIN_PATH), folder.path(), {u"--tls"_s});
  ASSERT_TRUE(secure.url().startsWith(u"wss://127.0.0.1:"_s));
  QFile ca(secure.caPem());
  ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
  QSslSocket socket;
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  tls.setCaCertificates(QSslCertificate::fromData(ca.readAll()));
  socket.setSslConfiguration(tls);
  socket.connectToHostEncrypted(u"127.0.0.1"_s, static_cast<quint16>(QUrl(secure.url()).port()));
  ASSERT_TRUE(socket.waitForEncrypted(5000)) << socket.errorString().toStdString();
  socket.write("GET /ws HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
  QByteArray answer;
  QElapsedTimer timer;
  timer.start();
  while (!answer.contains("\r\n\r\n") && timer.elapsed() < 3000) {
    socket.waitForReadyRead(100);
    answer += socket.readAll();
  }
  EXPECT_TRUE(answer.startsWith("HTTP/1.1 101 Switching Protocols")) << answer.constData();
  EXPECT_TRUE(answer.contains("Sec-WebSocket-Accept: s3pPLMBiTxaQ9kYGzzhZRbK+xOo="));
}

}  // namespace
