// The tool server decides on a request's token from its head: a request without a valid one is
// answered before a byte of its body is read and holds nothing, each token has its own count of
// requests in flight, and an admitted body must arrive whole within its time.

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonObject>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <future>
#include <thread>
#include <vector>

#include "stranger_peer.h"
#include "stranger_trickle.h"
#include "loopback_socket.h"
#include "tool_server_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray headOfPost(quint16 port, const QByteArray& token, qint64 length) {
  QByteArray head = "POST /echo HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\nConnection: close\r\n";
  if (!token.isEmpty()) head += "X-Ca-Api-Token: " + token + "\r\n";
  return head + "Content-Length: " + QByteArray::number(length) + "\r\n\r\n";
}

}  // namespace

class ToolServerCredentialTest : public ToolServerTest {
 protected:
  // The two ways the token is decided: compared on the server thread, or asked of the back end.
  void useMode(bool local) {
    if (local) {
      useLocalToken();
    } else {
      writeConfig(R"({"is_local_auth":false})");
      interceptor->accepted = {u"t1"_s};
    }
  }
};

TEST_F(ToolServerCredentialTest, AHeadWithoutAValidTokenIsRefusedBeforeItsBody) {
  const struct {
    const char* name;
    bool local;
    QByteArray token;
    QString message;
    int checks;
  } cases[] = {
      {"local, wrong token", true, "t2", u"Unauthorized: Invalid API Token"_s, 0},
      {"local, no token", true, {}, u"Unauthorized: Missing API Token"_s, 0},
      {"back end, wrong token", false, "t2", u"Unauthorized: Invalid API Token"_s, 1},
      {"back end, no token", false, {}, u"Unauthorized: Missing API Token"_s, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    useMode(c.local);
    interceptor->calls = 0;
    startServer();
    // The head alone: the answer must come while the declared body never does.
    const vn::test::RawReply reply = vn::test::parseReply(exchange(headOfPost(port, c.token, 1'000'000), 5000));
    ASSERT_TRUE(reply.answered);
    EXPECT_EQ(reply.status, 401);
    EXPECT_EQ(json(reply), (QJsonObject{{u"code"_s, 401}, {u"message"_s, c.message}, {u"data"_s, QJsonObject()}}));
    EXPECT_EQ(interceptor->calls, c.checks);
    vn::test::awaitTask(service->stop());
  }
}

TEST_F(ToolServerCredentialTest, AnAcceptedHeadHasItsBodyReadAfterTheBackEndsWord) {
  useMode(false);
  interceptor->delayMs = 50;
  startServer();
  // The body follows only once the head has been decided on, as a client waiting for it sends it.
  auto sent = std::async(std::launch::async, [this] {
    const int fd = connectTo(port);
    const QByteArray head = headOfPost(port, "t1", 4);
    ::send(fd, head.constData(), size_t(head.size()), MSG_NOSIGNAL);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::send(fd, "body", 4, MSG_NOSIGNAL);
    QByteArray answer;
    char chunk[4096];
    for (ssize_t n = 0; (n = ::recv(fd, chunk, sizeof chunk, 0)) > 0;) answer.append(chunk, n);
    ::close(fd);
    return answer;
  });
  ASSERT_TRUE(vn::test::waitUntil([&sent] { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
  const vn::test::RawReply reply = vn::test::parseReply(sent.get());
  ASSERT_EQ(reply.status, 200) << reply.body.toStdString();
  EXPECT_EQ(json(reply).value(u"data"_s).toObject().value(u"bodyLength"_s).toInt(), 4);
  EXPECT_EQ(interceptor->calls, 1) << "the head's check is the request's only one";
  // Both together, as most clients send them.
  EXPECT_EQ(authorised("POST", "/echo", {}, "{}").status, 200);
}

TEST_F(ToolServerCredentialTest, InFlightLimitIsEachTokensOwn) {
  writeConfig(R"({"is_local_auth":false})");
  interceptor->accepted = {u"a"_s, u"b"_s};
  startServer();
  std::vector<std::future<QByteArray>> held;
  const QByteArray hold = vn::test::rawRequest(port, "GET", "/hold", {{"X-Ca-Api-Token", "a"}});
  for (int i = 0; i < 50; ++i) {
    held.push_back(std::async(std::launch::async, [this, hold] { return vn::test::rawExchange(port, hold); }));
  }
  ASSERT_TRUE(vn::test::waitUntil([this] { return controller->entered.load() == 50; }, 20000));
  EXPECT_EQ(call("GET", "/hello", {{"X-Ca-Api-Token", "a"}}).status, 503);
  // Another token, and requests with a wrong one or none, are answered as if nothing were held.
  EXPECT_EQ(call("GET", "/hello", {{"X-Ca-Api-Token", "b"}}).status, 200);
  EXPECT_EQ(call("GET", "/hello", {{"X-Ca-Api-Token", "c"}}).status, 401);
  EXPECT_EQ(call("GET", "/hello").status, 401);
  controller->allowance = 1'000'000;
  for (auto& future : held) {
    vn::test::waitUntil([&future] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    EXPECT_EQ(vn::test::parseReply(future.get()).status, 200);
  }
}

TEST_F(ToolServerCredentialTest, AnAdmittedBodyEndsAtItsTotalDeadline) {
  useLocalToken();
  HttpServerLimits limits;
  limits.bodyTime = std::chrono::milliseconds(300);
  limits.maxInFlight = 1;
  startServer(limits);
  const int fd = connectTo(port);
  ASSERT_GE(fd, 0);
  const QByteArray head = headOfPost(port, "t1", 100);
  ASSERT_EQ(::send(fd, head.constData(), size_t(head.size()), MSG_NOSIGNAL), head.size());
  // A byte every 50 ms: never silent long enough for the idle limit.
  std::atomic<bool> stop{false};
  std::thread trickle([&] {
    while (!stop.load()) {
      ::send(fd, "x", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  QElapsedTimer clock;
  clock.start();
  const bool closed = vn::test::waitUntil([fd] { return closedByServer(fd); }, 5000);
  stop = true;
  trickle.join();
  ::close(fd);
  ASSERT_TRUE(closed) << "the body trickled for " << clock.elapsed() << " ms";
  EXPECT_TRUE(
      vn::test::waitUntil([this] { return log.contains(u"whose request body did not arrive within 300 ms"_s); }));
  // Its place in flight is free again.
  EXPECT_EQ(authorised("GET", "/hello").status, 200);
}

// Another local user holds 60 connections, each a whole head with a guessed token and a body of a
// million bytes declared and trickled a byte at a time: each is refused from its head, and the
// token holder's requests go on being answered at once.
TEST_F(ToolServerCredentialTest, GuessedTokensTricklingBodiesFromAnotherUserLeaveTheHolderAnswered) {
  if (::geteuid() != 0) GTEST_SKIP() << "running a client as another local user needs root";
  const uid_t stranger = vn::test::unusedUid();
  ASSERT_NE(stranger, 0u);
  for (const bool local : {true, false}) {
    SCOPED_TRACE(local ? "local comparison" : "back end's check");
    useMode(local);
    startServer();
    vn::test::StrangerTrickle crowd(port, stranger, headOfPost(port, "guessed", 1'000'000), 60, 200);
    ASSERT_TRUE(crowd.ready());
    std::vector<qint64> latencies;
    for (int i = 0; i < 12; ++i) {
      QElapsedTimer clock;
      clock.start();
      const vn::test::RawReply reply = i % 3 == 2 ? authorised("POST", "/echo", {}, "{}") : authorised("GET", "/hello");
      latencies.push_back(clock.elapsed());
      EXPECT_EQ(reply.status, 200) << "request " << i << ": " << reply.body.toStdString();
    }
    std::sort(latencies.begin(), latencies.end());
    EXPECT_LT(latencies[latencies.size() / 2], 100) << "median ms of the holder's requests";
    const vn::test::StrangerTrickle::Report report = crowd.stop();
    ASSERT_TRUE(report.ran);
    EXPECT_EQ(report.connected, 60);
    EXPECT_EQ(report.answered401, 60) << report.answeredOther << " other answers, " << report.closedByServer
                                      << " closed unanswered";
    vn::test::awaitTask(service->stop());
  }
}
