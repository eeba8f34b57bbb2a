// The agent tool server beside the tool server: each counts its own requests in flight, so a tool
// server at its limit leaves the agent's server answering.

#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <future>
#include <vector>

#include "nabbit_toolsvr_service.h"
#include "stranger_peer.h"
#include "tool_server_fixture.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Puts the agent's server beside the fixture's tool server in one process. The agent's server is
// built from the fixture's appControllers(), so both can be asked for the same paths and their
// answers compared.
class NabbitToolSvrTest : public ToolServerTest {
 protected:
  void TearDown() override {
    // Raising the allowance lets requests still waiting in /hold finish before the servers are
    // stopped.
    controller->allowance = 1'000'000;
    // A test that skips or fails before startAgentServer() leaves the pointer null.
    if (agentServer) vn::test::awaitTask(agentServer->stop());
    agentServer.reset();
    ToolServerTest::TearDown();
  }
  // The token file is written before the server exists, so the token is in place by the time
  // anything is checked against it. Port 0 leaves the choice to the system, so the real number is
  // read from boundPort(). A failed start returns 0, which callers must rule out, because ASSERT_
  // macros cannot be used in a function that returns a value.
  quint16 startAgentServer() {
    QFile file(PPathDefine::getUserAppSupport() + u"/nabbit_toolsvr.json"_s);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(R"({"api_token":"agent-token"})");
    file.close();
    agentServer = std::make_unique<NabbitToolSvrService>();
    agentServer->registerControllers(appControllers());
    agentServer->start(std::make_shared<NabbitToolSvrAuthInterceptor>(), 0);
    EXPECT_TRUE(vn::test::waitUntil([this] { return agentServer->boundPort().has_value(); }, 10000));
    return agentServer->boundPort().value_or(0);
  }
  // The blocking exchange runs on its own thread while this one polls in waitUntil(), so a server
  // that needs this thread's event loop can still answer. After 25 seconds the polling ends, but
  // get() still waits for the thread.
  vn::test::RawReply callOn(quint16 server, const QByteArray& target, const QByteArray& token) {
    auto future = std::async(std::launch::async, [server, target, token] {
      return vn::test::rawExchange(server, vn::test::rawRequest(server, "GET", target, {{"x-ca-api-token", token}}));
    });
    vn::test::waitUntil([&future] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, 25000);
    return vn::test::parseReply(future.get());
  }

  std::unique_ptr<NabbitToolSvrService> agentServer;
};

// Fifty held requests fill the tool server: the next one gets 503, while the agent's server still
// answers 200.
TEST_F(NabbitToolSvrTest, FiftyRequestsHeldOnTheToolServerLeaveTheAgentToolServerAnswering) {
  useLocalToken();
  startServer();
  const quint16 agentPort = startAgentServer();
  ASSERT_NE(agentPort, 0);
  ASSERT_NE(agentPort, port);

  std::vector<std::future<QByteArray>> held;
  const QByteArray hold = vn::test::rawRequest(port, "GET", "/hold", {{"X-Ca-Api-Token", "t1"}});
  for (int i = 0; i < 50; ++i) {
    held.push_back(std::async(std::launch::async, [this, hold] { return vn::test::rawExchange(port, hold); }));
  }
  // Waits until all fifty are inside the handler and not merely sent; otherwise the next request
  // could find a free place and miss the 503.
  ASSERT_TRUE(vn::test::waitUntil([this] { return controller->entered.load() == 50; }, 20000));
  EXPECT_EQ(callOn(port, "/hello", "t1").status, 503);

  // The agent's server has none of those in flight: its own token is compared here and answered.
  for (int i = 0; i < 3; ++i) {
    const vn::test::RawReply reply = callOn(agentPort, "/hello", "agent-token");
    EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
    EXPECT_TRUE(reply.body.contains("Hello from Modular Controller!")) << reply.body.toStdString();
  }
  EXPECT_EQ(callOn(agentPort, "/hello", "t1").status, 401);
  EXPECT_EQ(interceptor->calls, 0);

  // Frees the held requests. Their 200 shows that they were waiting and had not been refused.
  controller->allowance = 1'000'000;
  for (auto& future : held) {
    vn::test::waitUntil([&future] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
    EXPECT_EQ(vn::test::parseReply(future.get()).status, 200);
  }
}

// Both loopback servers are open to every local user, so the token is all that keeps another
// user out: without the server's own token (none, or the other server's) each of its requests is
// refused before any route runs, while this user's client with the token is answered.
TEST_F(NabbitToolSvrTest, AnotherLocalUserIsRefusedByBothToolServersWithoutTheirToken) {
  if (::geteuid() != 0) GTEST_SKIP() << "running a client as another local user needs root";
  // Uid 0 would be root itself, and the attempts below would then not come from another ordinary
  // user.
  const uid_t stranger = vn::test::unusedUid();
  ASSERT_NE(stranger, 0u);
  useLocalToken();
  startServer();
  const quint16 agentPort = startAgentServer();
  ASSERT_NE(agentPort, 0);
  // Each row gives a server its own token and the one that belongs to its neighbour, so the same
  // attempts run in both directions.
  const struct {
    const char* server;
    quint16 port;
    QByteArray token;
    QByteArray otherToken;
  } servers[] = {{"tool server", port, "t1", "agent-token"}, {"agent tool server", agentPort, "agent-token", "t1"}};
  for (const auto& server : servers) {
    SCOPED_TRACE(server.server);
    const struct {
      const char* what;
      QByteArray request;
    } attempts[] = {
        {"hello", vn::test::rawRequest(server.port, "GET", "/hello")},
        {"the token check itself", vn::test::rawRequest(server.port, "POST", "/api/v1/test", {}, "{}")},
        {"the device list", vn::test::rawRequest(server.port, "GET", "/api/v1/device/list")},
        {"a console command", vn::test::rawRequest(server.port, "POST", "/api/v1/control/command", {}, R"({"session_id":"1","command":"id"})")},
        {"the other server's token",
         vn::test::rawRequest(server.port, "GET", "/api/v1/device/list", {{"X-Ca-Api-Token", server.otherToken}})},
    };
    for (const auto& attempt : attempts) {
      const vn::test::StrangerOutcome outcome =
          vn::test::talkAsStranger({QString(), server.port}, attempt.request, 15000, stranger);
      ASSERT_TRUE(outcome.ran);
      // The connection itself must succeed: the refusal has to be the server's 401 and not an
      // unreachable port.
      EXPECT_TRUE(outcome.connected) << attempt.what;
      EXPECT_EQ(vn::test::parseReply(outcome.received).status, 401) << attempt.what << ": "
                                                                     << outcome.received.toStdString();
    }
    // Shows that the 401s come from the missing token and not from a server that refuses everyone.
    const vn::test::RawReply own = callOn(server.port, "/hello", server.token);
    EXPECT_EQ(own.status, 200) << own.body.toStdString();
  }
  EXPECT_EQ(interceptor->calls, 0);
}

}  // namespace
