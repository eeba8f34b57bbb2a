#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <future>
#include <vector>

#include "tool_server_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QJsonObject answer(int code, const QString& message) {
  return QJsonObject{{u"code"_s, code}, {u"message"_s, message}, {u"data"_s, QJsonObject()}};
}

}  // namespace

TEST_F(ToolServerTest, HelloNeedsAToken) {
  useLocalToken();
  startServer();
  const vn::test::RawReply missing = call("GET", "/hello");
  EXPECT_EQ(missing.status, 401);
  EXPECT_EQ(json(missing), answer(401, u"Unauthorized: Missing API Token"_s));

  const vn::test::RawReply hello = authorised("GET", "/hello");
  EXPECT_EQ(hello.status, 200);
  EXPECT_EQ(json(hello), answer(0, u"Hello from Modular Controller!"_s));
  EXPECT_EQ(hello.headers.value(u"cache-control"_s), u"no-store"_s);
  EXPECT_EQ(hello.headers.value(u"x-content-type-options"_s), u"nosniff"_s);
  EXPECT_EQ(hello.headers.value(u"content-type"_s), u"application/json; charset=utf-8"_s);
  // A trailing slash and a query reach the same route.
  EXPECT_EQ(authorised("GET", "/hello/?x=1").status, 200);
  EXPECT_EQ(interceptor->calls, 0) << "the local check asks no back end";
}

TEST_F(ToolServerTest, LocalCheckRefusesAnotherTokenAndNeverLogsIt) {
  useLocalToken();
  startServer();
  const vn::test::RawReply wrong = call("GET", "/hello", {{"X-Ca-Api-Token", "t10"}});
  EXPECT_EQ(wrong.status, 401);
  EXPECT_EQ(json(wrong), answer(401, u"Unauthorized: Invalid API Token"_s));
  EXPECT_TRUE(log.contains(u"Unauthorized: Invalid API Token (Local)"_s));
  for (const QString& line : log.lines()) {
    EXPECT_FALSE(line.contains(u"t10"_s)) << line.toStdString();
  }
}

TEST_F(ToolServerTest, RemoteCheckDecidesWithoutALocalToken) {
  writeConfig(R"({"api_token":"","is_local_auth":true})");
  startServer();
  const struct {
    int verdict;
    int wire;
  } cases[] = {{200, 200}, {403, 403}, {401, 401}, {-1, 502}, {0, 502}, {504, 504}};
  for (const auto& c : cases) {
    interceptor->status = c.verdict;
    const vn::test::RawReply reply = call("GET", "/hello", {{"X-Ca-Api-Token", "remote-token"}});
    EXPECT_EQ(reply.status, c.wire) << c.verdict;
    if (c.verdict != 200) {
      // The JSON keeps the number even where the wire status cannot.
      EXPECT_EQ(json(reply), answer(c.verdict, u"Unauthorized: Invalid API Token"_s)) << c.verdict;
    }
  }
  EXPECT_EQ(interceptor->lastToken, u"remote-token"_s);
  EXPECT_TRUE(log.contains(u"Unauthorized: Invalid API Token (Remote)"_s));
  // 204 refuses too; its answer carries no body.
  interceptor->status = 204;
  EXPECT_EQ(call("GET", "/hello", {{"X-Ca-Api-Token", "remote-token"}}).status, 204);
}

TEST_F(ToolServerTest, ConfigurationFileProblemsKeepTheDefaults) {
  writeConfig("not json at all");
  startServer();
  EXPECT_TRUE(log.contains(u"HttpService: Error loading config file: "_s));
  EXPECT_FALSE(service->localAuth());
  interceptor->status = 200;
  EXPECT_EQ(call("GET", "/hello", {{"X-Ca-Api-Token", "x"}}).status, 200);
  EXPECT_EQ(interceptor->calls, 1);
}

TEST_F(ToolServerTest, RequestLineAndHeaderChecksAnswerBeforeDispatch) {
  useLocalToken();
  startServer();
  const vn::test::RawReply lower = authorised("get", "/hello");
  EXPECT_EQ(lower.status, 400);
  EXPECT_EQ(json(lower), (QJsonObject{{u"code"_s, 400}, {u"message"_s, u"Bad Request: Method get not supported"_s}}));

  const vn::test::RawReply options = authorised("OPTIONS", "/hello", {{"Origin", QByteArray()}});
  EXPECT_EQ(options.status, 400);
  for (auto it = options.headers.cbegin(); it != options.headers.cend(); ++it) {
    EXPECT_FALSE(it.key().startsWith(u"access-control-"_s)) << it.key().toStdString();
  }

  const vn::test::RawReply foreignHost = authorised("GET", "/hello", {{"Host", "evil.example:" + QByteArray::number(port)}});
  EXPECT_EQ(foreignHost.status, 403);
  EXPECT_EQ(json(foreignHost).value(u"message"_s).toString(), u"Forbidden: Host not allowed"_s);
  const vn::test::RawReply otherPort = authorised("GET", "/hello", {{"Host", "127.0.0.1:1"}});
  EXPECT_EQ(otherPort.status, 403);
  EXPECT_EQ(authorised("GET", "/hello", {{"Host", "LOCALHOST:" + QByteArray::number(port)}}).status, 200);

  const vn::test::RawReply origin = authorised("GET", "/hello", {{"Origin", "http://127.0.0.1"}});
  EXPECT_EQ(origin.status, 403);
  EXPECT_EQ(json(origin).value(u"message"_s).toString(), u"Forbidden: Origin not allowed"_s);
  EXPECT_FALSE(origin.headers.contains(u"access-control-allow-origin"_s));
}

TEST_F(ToolServerTest, RouterAnswersThroughTheServer) {
  useLocalToken();
  startServer();
  const vn::test::RawReply format = authorised("GET", "//x");
  EXPECT_EQ(format.status, 400);
  EXPECT_EQ(json(format).value(u"message"_s).toString(), u"Bad Request (FormatException)"_s);
  const vn::test::RawReply post = authorised("POST", "/hello", {{"Content-Length", "0"}});
  EXPECT_EQ(post.status, 404);
  EXPECT_EQ(json(post).value(u"message"_s).toString(), u"Path /hello Not Found"_s);
  const vn::test::RawReply put = authorised("PUT", "/hello", {{"Content-Length", "0"}});
  EXPECT_EQ(put.status, 405);
  EXPECT_EQ(json(put).value(u"message"_s).toString(), u"Method PUT Not Allowed"_s);

  // The public test route runs without the token check.
  const vn::test::RawReply noToken = call("POST", "/api/v1/test", {{"Content-Length", "0"}});
  EXPECT_EQ(noToken.status, 200);
  EXPECT_EQ(json(noToken), answer(101, u"Invalid header params: X-Ca-Api-Token required"_s));
  const vn::test::RawReply blank = call("POST", "/api/v1/test", {{"Content-Length", "0"}, {"X-Ca-Api-Token", "   "}});
  EXPECT_EQ(json(blank).value(u"code"_s).toInt(), 101);
}

TEST_F(ToolServerTest, TaskCarriesHeadersQueryAndBody) {
  useLocalToken();
  startServer();
  const QByteArray request = "POST /echo?q=a%20b+c HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) +
                             "\r\nConnection: close\r\nX-Ca-Api-Token: t1\r\nX-Multi: a\r\nX-Multi: b\r\n"
                             "X-Http-Timeout: 7\r\nContent-Length: 4\r\n\r\nbody";
  const vn::test::RawReply reply = vn::test::parseReply(exchange(request));
  ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
  const QJsonObject data = json(reply).value(u"data"_s).toObject();
  EXPECT_EQ(data.value(u"bodyLength"_s).toInt(), 4);
  EXPECT_EQ(data.value(u"multi"_s).toString(), u"a,b"_s);
  EXPECT_EQ(data.value(u"q"_s).toString(), u"a b c"_s);
  EXPECT_EQ(data.value(u"timeout"_s).toInt(), 7);
}

TEST_F(ToolServerTest, BodyLimitsAnswerFromTheHeadersAlone) {
  useLocalToken();
  startServer();
  const QJsonObject tooLarge{{u"code"_s, 413}, {u"message"_s, u"Request body too large (max 1048576 bytes)"_s}};
  // Headers only: the answer must come without a body byte sent.
  const QByteArray head = "POST /echo HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\nX-Ca-Api-Token: t1\r\n";
  const struct {
    const char* name;
    QByteArray extra;
  } cases[] = {
      {"over the limit", "Content-Length: 1048577\r\n"},
      {"chunked", "Transfer-Encoding: chunked\r\n"},
      {"no length", ""},
  };
  for (const auto& c : cases) {
    const vn::test::RawReply reply = vn::test::parseReply(exchange(head + c.extra + "\r\n", 10000));
    EXPECT_EQ(reply.status, 413) << c.name;
    EXPECT_EQ(json(reply), tooLarge) << c.name;
  }
  const vn::test::RawReply exact = authorised("POST", "/echo", {}, QByteArray(1048576, 'a'));
  EXPECT_EQ(exact.status, 200);
  EXPECT_EQ(json(exact).value(u"data"_s).toObject().value(u"bodyLength"_s).toInt(), 1048576);

  const vn::test::RawReply badText = authorised("POST", "/echo", {}, QByteArray("\xff\xfe\x80", 3));
  EXPECT_EQ(badText.status, 400);
  EXPECT_EQ(badText.body, QByteArray("Bad Request"));
  // A GET's body is never handed on.
  const vn::test::RawReply getBody = authorised("GET", "/hello", {}, "ignored");
  EXPECT_EQ(getBody.status, 200);
}

TEST_F(ToolServerTest, OversizedHeaderBlockIsRefused) {
  useLocalToken();
  startServer();
  const vn::test::RawReply reply = authorised("GET", "/hello", {{"X-Filler", QByteArray(70 * 1024, 'x')}});
  EXPECT_NE(reply.status, 200);
  if (reply.answered) {
    EXPECT_GE(reply.status, 400);
  }
  EXPECT_EQ(authorised("GET", "/hello").status, 200) << "the server goes on serving";
}

TEST_F(ToolServerTest, FiftyInFlightThenServiceUnavailable) {
  useLocalToken();
  startServer();
  std::vector<std::future<QByteArray>> held;
  const QByteArray hold = vn::test::rawRequest(port, "GET", "/hold", {{"X-Ca-Api-Token", "t1"}});
  for (int i = 0; i < 50; ++i) {
    held.push_back(std::async(std::launch::async, [this, hold] { return vn::test::rawExchange(port, hold); }));
  }
  ASSERT_TRUE(vn::test::waitUntil([this] { return controller->entered.load() == 50; }, 20000));
  const vn::test::RawReply busy = authorised("GET", "/hello");
  EXPECT_EQ(busy.status, 503);
  EXPECT_EQ(busy.body, QByteArray("Service Unavailable: Too many concurrent requests"));
  EXPECT_FALSE(busy.headers.contains(u"cache-control"_s));

  controller->allowance = 1;
  ASSERT_TRUE(vn::test::waitUntil([this] { return controller->left.load() == 1; }));
  // The finished request leaves the count once its connection completes.
  ASSERT_TRUE(vn::test::waitUntil([&] { return authorised("GET", "/hello").status == 200; }, 10000));
  controller->allowance = 1'000'000;
  for (auto& future : held) {
    vn::test::waitUntil([&future] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    EXPECT_EQ(vn::test::parseReply(future.get()).status, 200);
  }
}

TEST_F(ToolServerTest, WaitEndsAtTheRequestsTimeout) {
  useLocalToken();
  startServer();
  const vn::test::RawReply reply = authorised("GET", "/hold", {{"X-Http-Timeout", "1"}});
  EXPECT_EQ(reply.status, 504);
  EXPECT_EQ(json(reply), answer(504, u"Gateway Timeout"_s));
  // The main side's late answer lands on a closed port and is dropped.
  controller->allowance = 1;
  ASSERT_TRUE(vn::test::waitUntil([this] { return controller->left.load() == 1; }));
  EXPECT_EQ(authorised("GET", "/hello").status, 200);
}

TEST_F(ToolServerTest, StopDropsAWaitingClientAndReleasesThePort) {
  useLocalToken();
  startServer();
  const QByteArray hold = vn::test::rawRequest(port, "GET", "/hold", {{"X-Ca-Api-Token", "t1"}});
  auto waiting = std::async(std::launch::async, [this, hold] { return vn::test::rawExchange(port, hold); });
  ASSERT_TRUE(vn::test::waitUntil([this] { return controller->entered.load() == 1; }));
  vn::test::awaitTask(service->stop());
  ASSERT_TRUE(vn::test::waitUntil(
      [&waiting] { return waiting.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  EXPECT_FALSE(vn::test::parseReply(waiting.get()).answered);
  ASSERT_TRUE(vn::test::waitUntil([this] { return log.contains(u"Server Isolate: Server closed, port released"_s); }));
  EXPECT_FALSE(service->isRunning());
  // The port is free again: a new server binds it.
  vn::test::awaitTask(service->start(interceptor, port));
  EXPECT_EQ(service->port(), std::optional<quint16>(port));
  EXPECT_EQ(authorised("GET", "/hello").status, 200);
}

TEST_F(ToolServerTest, SilentConnectionsCloseAfterTheIdleTime) {
  useLocalToken();
  HttpServerLimits limits;
  limits.idleSeconds = 1;
  startServer(limits);
  std::vector<int> sockets;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  for (int i = 0; i < 200; ++i) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    sockets.push_back(fd);
  }
  auto allClosed = [&sockets] {
    for (const int fd : sockets) {
      char byte = 0;
      const ssize_t n = ::recv(fd, &byte, 1, MSG_DONTWAIT);
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
    }
    return true;
  };
  EXPECT_TRUE(vn::test::waitUntil(allClosed, 15000));
  for (const int fd : sockets) ::close(fd);
  EXPECT_EQ(authorised("GET", "/hello").status, 200);
}

TEST_F(ToolServerTest, ABoundPortFailsTheStart) {
  useLocalToken();
  startServer();
  HttpService second;
  EXPECT_THROW(vn::test::awaitTask(second.start(interceptor, port)), std::runtime_error);
  EXPECT_FALSE(second.isRunning());
  EXPECT_TRUE(log.contains(u"Error: Server failed to start: "_s));
}
