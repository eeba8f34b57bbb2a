#include <QtCore/QJsonObject>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cerrno>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "http_daemon_port.h"
#include "token_verdict_cache.h"
#include "loopback_socket.h"
#include "tool_server_fixture.h"
#include "module_places.h"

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
  // Refused on the server thread, whose line reaches the log through the main thread's loop.
  EXPECT_TRUE(vn::test::waitUntil([this] { return log.contains(u"Unauthorized: Invalid API Token (Local)"_s); }));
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
  } cases[] = {{403, 403}, {401, 401}, {-1, 502}, {0, 502}, {504, 504}, {200, 200}};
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
  // 204 refuses too; its answer carries no body. (Another token: the acceptance above is kept.)
  interceptor->status = 204;
  EXPECT_EQ(call("GET", "/hello", {{"X-Ca-Api-Token", "remote-token-2"}}).status, 204);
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

  // The public test route asks the back end about the token it is given; without one it is
  // refused as every other route is.
  const vn::test::RawReply noToken = call("POST", "/api/v1/test", {{"Content-Length", "0"}});
  EXPECT_EQ(noToken.status, 401);
  EXPECT_EQ(json(noToken), answer(401, u"Unauthorized: Missing API Token"_s));
  const vn::test::RawReply blank = call("POST", "/api/v1/test", {{"Content-Length", "0"}, {"X-Ca-Api-Token", "   "}});
  EXPECT_EQ(blank.status, 401);
  EXPECT_EQ(json(blank).value(u"code"_s).toInt(), 401);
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
  // The start's failure carries the server's own reason, which the manager logs.
  std::string reason;
  try {
    vn::test::awaitTask(second.start(interceptor, port));
  } catch (const std::runtime_error& error) {
    reason = error.what();
  }
  EXPECT_NE(reason.find("Failed to bind 127.0.0.1:" + std::to_string(port)), std::string::npos) << reason;
  EXPECT_FALSE(second.isRunning());
  EXPECT_TRUE(log.contains(u"Error: Server failed to start: "_s));
}

// The HTTP library comes from a module the server opens: the build's gives every call, and a place
// without it, or with a file that is no such module, is an error that says why, never a crash.
TEST(ToolServerModuleTest, TheBuildsModuleGivesEveryCallAndOtherPlacesSayWhyTheyGiveNone) {
  const HttpDaemonApi* api = httpDaemonApi();
  ASSERT_NE(api, nullptr) << httpDaemonLoadError().toStdString();
  const auto* calls = reinterpret_cast<void* const*>(api);
  for (std::size_t i = 0; i < sizeof(HttpDaemonApi) / sizeof(void*); ++i) EXPECT_NE(calls[i], nullptr) << i;

  vn::test::expectNoModuleFromPlacesWithout(u"libvn_http_daemon.so"_s, [](const QStringList& paths, QString* error) {
    return openHttpDaemonModule(paths, error) != nullptr;
  });
}

namespace {

// Both ends of a crowd live in this process: make room for them, or say there is none.
bool roomForFiles(rlim_t wanted) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  if (limit.rlim_cur >= wanted) return true;
  if (limit.rlim_max < wanted) return false;
  limit.rlim_cur = wanted;
  return ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

// Connections that send a request line and then their headers a byte at a time, each byte well
// inside the idle time, so only a bound on the whole head ends them.
class Tricklers {
 public:
  Tricklers(quint16 port, int count, int everyMs) {
    const QByteArray line = "GET /hello HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n";
    for (int i = 0; i < count; ++i) {
      const int fd = connectTo(port);
      if (fd < 0) continue;
      ::send(fd, line.constData(), static_cast<size_t>(line.size()), MSG_NOSIGNAL);
      fds.push_back(fd);
    }
    _thread = std::thread([this, everyMs] {
      while (!_stop.load()) {
        for (const int fd : fds) ::send(fd, "X", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        for (int slept = 0; slept < everyMs && !_stop.load(); slept += 10) ::usleep(10'000);
      }
    });
  }
  ~Tricklers() {
    _stop = true;
    _thread.join();
    for (const int fd : fds) ::close(fd);
  }
  int stillOpen() const {
    return static_cast<int>(std::count_if(fds.begin(), fds.end(), [](int fd) { return !closedByServer(fd); }));
  }
  std::vector<int> fds;

 private:
  std::atomic<bool> _stop{false};
  std::thread _thread;
};

}  // namespace

TEST_F(ToolServerTest, TricklingCrowdLeavesRoomForAuthorisedRequests) {
  if (!roomForFiles(1400)) GTEST_SKIP() << "the open-file limit leaves no room for 500 connections";
  useLocalToken();
  startServer();
  Tricklers crowd(port, 500, 1000);
  ASSERT_EQ(crowd.fds.size(), 500u);
  for (int i = 0; i < 5; ++i) {
    const vn::test::RawReply reply =
        vn::test::parseReply(exchange(vn::test::rawRequest(port, "GET", "/hello", {{"X-Ca-Api-Token", "t1"}}), 5000));
    EXPECT_EQ(reply.status, 200) << "request " << i << " with 500 trickling connections open";
  }
  EXPECT_EQ(crowd.stillOpen(), 500) << "the crowd was still there while the others were answered";
}

TEST_F(ToolServerTest, RequestHeadMustArriveWithinTheHeadTime) {
  useLocalToken();
  HttpServerLimits limits;
  limits.headSeconds = 1;
  startServer(limits);
  Tricklers crowd(port, 20, 200);
  ASSERT_EQ(crowd.fds.size(), 20u);
  // A kept-alive connection gets the same time for its next head as a new one for its first.
  const int kept = connectTo(port);
  ASSERT_GE(kept, 0);
  const QByteArray hello = vn::test::rawRequest(port, "GET", "/hello", {{"X-Ca-Api-Token", "t1"}, {"Connection", "keep-alive"}});
  ASSERT_EQ(::send(kept, hello.constData(), static_cast<size_t>(hello.size()), MSG_NOSIGNAL), hello.size());
  QByteArray answered;
  ASSERT_TRUE(vn::test::waitUntil([&] {
    char buffer[4096];
    const ssize_t n = ::recv(kept, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) answered.append(buffer, n);
    return answered.contains("Hello from Modular Controller!");
  }));
  ASSERT_TRUE(answered.startsWith("HTTP/1.1 200"));

  EXPECT_TRUE(vn::test::waitUntil([&crowd] { return crowd.stillOpen() == 0; }, 8000))
      << crowd.stillOpen() << " trickling connections still open";
  EXPECT_TRUE(vn::test::waitUntil([kept] { return closedByServer(kept); }, 8000));
  ::close(kept);
  // The server thread logs through the main thread's loop, after it has closed the connections.
  EXPECT_TRUE(vn::test::waitUntil([this] { return log.contains(u"whose request head did not arrive within 1 s"_s); }));
  // A head sent at once is answered as before.
  EXPECT_EQ(authorised("GET", "/hello").status, 200);
}

TEST_F(ToolServerTest, ABurstOfCallsCostsOneRemoteCheck) {
  writeConfig(R"({"is_local_auth":false})");
  startServer();
  qint64 now = 1'000'000;
  service->tokenVerdicts().setClock([&now] { return now; });
  const QMap<QByteArray, QByteArray> burst{{"X-Ca-Api-Token", "burst"}};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(call("GET", "/hello", burst).status, 200);
  EXPECT_EQ(interceptor->calls, 1) << "ten calls in a row";

  // Calls that arrive together wait for the one check on its way.
  interceptor->delayMs = 200;
  const QByteArray together = vn::test::rawRequest(port, "GET", "/hello", {{"X-Ca-Api-Token", "together"}});
  std::vector<std::future<QByteArray>> crowd;
  for (int i = 0; i < 10; ++i) {
    crowd.push_back(std::async(std::launch::async, [this, together] { return vn::test::rawExchange(port, together); }));
  }
  for (auto& reply : crowd) {
    vn::test::waitUntil([&reply] { return reply.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    EXPECT_EQ(vn::test::parseReply(reply.get()).status, 200);
  }
  EXPECT_EQ(interceptor->calls, 2) << "ten calls at once";
  interceptor->delayMs = 0;

  // The back end's word is about one path and method: another asks again.
  EXPECT_EQ(call("POST", "/echo", burst, "{}").status, 200);
  EXPECT_EQ(interceptor->calls, 3);
  // Kept only a short time.
  now += TokenVerdictCache::kKeep.count() + 1;
  EXPECT_EQ(call("GET", "/hello", burst).status, 200);
  EXPECT_EQ(interceptor->calls, 4);

  // A 401 for the token forgets all it was accepted for.
  interceptor->status = 401;
  EXPECT_EQ(call("GET", "/hello/again", burst).status, 401);
  EXPECT_EQ(interceptor->calls, 5);
  interceptor->status = 200;
  EXPECT_EQ(call("GET", "/hello", burst).status, 200);
  EXPECT_EQ(call("POST", "/echo", burst, "{}").status, 200);
  EXPECT_EQ(interceptor->calls, 7);
  // Refusals are never kept.
  interceptor->status = 403;
  EXPECT_EQ(call("GET", "/hello", {{"X-Ca-Api-Token", "refused"}}).status, 403);
  EXPECT_EQ(call("GET", "/hello", {{"X-Ca-Api-Token", "refused"}}).status, 403);
  EXPECT_EQ(interceptor->calls, 9);
}

TEST(TokenVerdictCache, AnAcceptanceIsForOneAccountOnly) {
  TokenVerdictCache cache;
  int asked = 0;
  const auto ask = [&asked]() -> QCoro::Task<int> {
    ++asked;
    co_return 200;
  };
  const TokenVerdictCache::Question signedIn{u"api"_s, u"access-1"_s, u"client-1"_s, u"GET"_s, u"/hello"_s};
  EXPECT_EQ(vn::test::awaitTask(cache.verdict(signedIn, ask)), 200);
  EXPECT_EQ(vn::test::awaitTask(cache.verdict(signedIn, ask)), 200);
  EXPECT_EQ(asked, 1);
  // Signed out (no access token), signed in as another account, or on another PC: asked again.
  TokenVerdictCache::Question signedOut = signedIn;
  signedOut.accessToken.clear();
  TokenVerdictCache::Question other = signedIn;
  other.accessToken = u"access-2"_s;
  TokenVerdictCache::Question elsewhere = signedIn;
  elsewhere.clientId = u"client-2"_s;
  for (const TokenVerdictCache::Question& question : {signedOut, other, elsewhere}) {
    EXPECT_EQ(vn::test::awaitTask(cache.verdict(question, ask)), 200);
  }
  EXPECT_EQ(asked, 4);
  // What a sign-out or a new account token does to every kept acceptance.
  cache.clear();
  EXPECT_EQ(vn::test::awaitTask(cache.verdict(signedIn, ask)), 200);
  EXPECT_EQ(asked, 5);
}

// The envelope keys of an answer in the order they are written.
static QStringList envelopeKeys(const QByteArray& body) {
  QList<std::pair<qsizetype, QString>> found;
  for (const char* key : {"\"code\":", "\"message\":", "\"data\":"}) {
    const qsizetype at = body.indexOf(key);
    if (at >= 0) found.append({at, QString::fromLatin1(key).mid(1).chopped(2)});
  }
  std::sort(found.begin(), found.end());
  QStringList keys;
  for (const auto& entry : found) keys << entry.second;
  return keys;
}

TEST_F(ToolServerTest, AnswersListCodeMessageDataInThatOrder) {
  useLocalToken();
  startServer();
  const struct {
    const char* name;
    vn::test::RawReply reply;
    QStringList keys;
  } cases[] = {
      {"success", authorised("GET", "/hello"), {u"code"_s, u"message"_s, u"data"_s}},
      {"missing token", call("GET", "/hello"), {u"code"_s, u"message"_s, u"data"_s}},
      {"router refusal", authorised("PUT", "/hello", {{"Content-Length", "0"}}), {u"code"_s, u"message"_s, u"data"_s}},
      {"server refusal", authorised("get", "/hello"), {u"code"_s, u"message"_s}},
      {"time-out", authorised("GET", "/hold", {{"X-Http-Timeout", "0"}}), {u"code"_s, u"message"_s, u"data"_s}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(envelopeKeys(c.reply.body), c.keys) << c.name << ": " << c.reply.body.toStdString();
  }
  EXPECT_EQ(authorised("GET", "/hello").body, QByteArray(R"({"code":0,"message":"Hello from Modular Controller!","data":{}})"));
}
