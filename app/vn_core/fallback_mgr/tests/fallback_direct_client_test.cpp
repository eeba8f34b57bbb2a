// The direct client's HTTP/1.1 exchange against canned servers: what it sends, the body forms it
// reads, and how broken or silent servers end.

#include <gtest/gtest.h>

#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include "await_task.h"
#include "fallback_direct_client.h"
#include "http_cancel_token.h"
#include "time_source.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Answers each connection with `answer` once the request head is in (nothing when empty), then
// closes it when `close` is set; keeps what it received.
class CannedServer final : public QObject {
 public:
  explicit CannedServer(QByteArray answer, bool close = true)
      : _answer(std::move(answer)), _close(close) {
    _server.listen(QHostAddress::LocalHost, 0);
    connect(&_server, &QTcpServer::newConnection, this, [this] {
      QTcpSocket* socket = _server.nextPendingConnection();
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        received += socket->readAll();
        if (!received.contains("\r\n\r\n") || _answer.isEmpty() || _answered) return;
        _answered = true;
        socket->write(_answer);
        if (_close) socket->disconnectFromHost();
      });
    });
  }
  QUrl url(const QString& path = u"/p"_s) const {
    return QUrl(u"http://127.0.0.1:"_s + QString::number(_server.serverPort()) + path);
  }

  QByteArray received;

 private:
  QTcpServer _server;
  QByteArray _answer;
  bool _close;
  bool _answered = false;
};

HttpRequestOptions optionsFor(const QUrl& url) {
  HttpRequestOptions options;
  options.uri = url;
  options.headers = QCborMap{{u"Host"_s, u"api.example"_s}, {u"X-Trace"_s, u"a\r\nInjected: 1"_s}};
  return options;
}

HttpEngineResponse send(HttpRequestOptions options) {
  return vn::test::awaitTask(
      FallbackDirectClient().send(std::move(options), u"api.example"_s, QSslConfiguration()));
}

HttpExceptionType failureOf(HttpRequestOptions options) {
  try {
    send(std::move(options));
  } catch (const HttpEngineException& error) {
    return error.type;
  }
  ADD_FAILURE() << "the call succeeded";
  return HttpExceptionType::badResponse;
}

TEST(FallbackDirectClientTest, TheRequestNamesTheDomainAndCannotBeSplitByAHeader) {
  CannedServer server("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 8\r\n\r\n{\"a\":1}\n");
  HttpRequestOptions options = optionsFor(server.url(u"/p"_s));
  options.method = u"POST"_s;
  options.body.value = QCborMap{{u"k"_s, u"v"_s}};
  options.contentType = u"application/json"_s;
  options.queryParameters = QCborMap{{u"t"_s, 0}};
  const HttpEngineResponse response = send(options);
  EXPECT_EQ(response.statusCode, 200);
  EXPECT_EQ(response.data.toMap().value(u"a"_s).toInteger(), 1);
  const QByteArray head = server.received.left(server.received.indexOf("\r\n\r\n"));
  EXPECT_TRUE(head.startsWith("POST /p?t=0 HTTP/1.1\r\n")) << head.toStdString();
  EXPECT_TRUE(head.contains("\r\nHost: api.example\r\n"));
  EXPECT_TRUE(head.contains("\r\nConnection: close"));
  EXPECT_TRUE(head.contains("\r\nContent-Length: 9"));
  EXPECT_TRUE(head.contains("\r\nX-Trace: aInjected: 1\r\n"));
  EXPECT_FALSE(head.contains("\r\nInjected:"));
  EXPECT_TRUE(server.received.endsWith("{\"k\":\"v\"}"));
}

TEST(FallbackDirectClientTest, ChunkedAndCloseDelimitedBodiesAreRead) {
  CannedServer chunked("HTTP/1.1 404 Not Found\r\nTransfer-Encoding: chunked\r\n\r\n"
                       "3\r\nabc\r\n2;x=y\r\nde\r\n0\r\n\r\n", false);
  const HttpEngineResponse first = send(optionsFor(chunked.url()));
  EXPECT_EQ(first.statusCode, 404);
  EXPECT_EQ(first.statusMessage, u"Not Found"_s);
  EXPECT_EQ(first.data.toString(), u"abcde"_s);

  CannedServer closing("HTTP/1.0 302 Found\r\nLocation: /x\r\n\r\nmoved");
  const HttpEngineResponse second = send(optionsFor(closing.url()));
  EXPECT_EQ(second.statusCode, 302);
  EXPECT_EQ(second.data.toString(), u"moved"_s);
  EXPECT_EQ(second.headers.value(u"location"_s), QStringList{u"/x"_s});
}

TEST(FallbackDirectClientTest, BrokenSilentAndAbsentServersEndWithTheirKind) {
  CannedServer garbage("SMTP ready\r\n\r\n");
  EXPECT_EQ(failureOf(optionsFor(garbage.url())), HttpExceptionType::unknown);

  CannedServer cut("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort");
  EXPECT_EQ(failureOf(optionsFor(cut.url())), HttpExceptionType::connectionError);

  CannedServer silent({}, false);
  HttpRequestOptions waiting = optionsFor(silent.url());
  waiting.receiveTimeoutMs = 200;
  EXPECT_EQ(failureOf(waiting), HttpExceptionType::receiveTimeout);

  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const QUrl refused(u"http://127.0.0.1:"_s + QString::number(probe.serverPort()) + u"/"_s);
  probe.close();
  EXPECT_EQ(failureOf(optionsFor(refused)), HttpExceptionType::connectionError);
}

TEST(FallbackDirectClientTest, ACancelledCallStopsAndMultipartIsNotSent) {
  CannedServer silent({}, false);
  HttpRequestOptions options = optionsFor(silent.url());
  options.cancelToken = std::make_shared<HttpCancelToken>();
  auto timer = vn::toolkit::singleShot(50, [token = options.cancelToken] { token->cancel(u"stop"_s); });
  EXPECT_EQ(failureOf(options), HttpExceptionType::cancel);

  HttpRequestOptions form = optionsFor(silent.url());
  form.body.form = PexaFormData();
  EXPECT_EQ(failureOf(form), HttpExceptionType::unknown);
}

}  // namespace

#include "hostile_server.h"
#include "http_limits.h"

namespace {

// A server that never ends its chunked body (or never stops sending one) meets the cap, read
// by read, not the memory of the machine; each read stays linear in what it brings.
TEST(FallbackDirectClientTest, EndlessChunkedBodyFailsAtTheCap) {
  vn::test::hostile::HostileServer server(false);
  server.play(vn::test::hostile::Script::of(vn::test::hostile::Play::chunkedForever));
  HttpRequestOptions options;
  options.uri = QUrl(server.url(u"http"_s, u"/p"_s));
  options.maxAnswerBytes = 2 * 1024 * 1024;
  try {
    send(std::move(options));
    FAIL() << "an endless body was taken in";
  } catch (const HttpEngineException& error) {
    EXPECT_EQ(error.type, HttpExceptionType::unknown);
    EXPECT_EQ(error.cause, u"answer larger than 2097152 bytes"_s);
  }
  EXPECT_GT(server.bytesSent(), 2 * 1024 * 1024);
}

}  // namespace
