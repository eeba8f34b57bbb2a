#include "http/cookie_jar.h"
#include "http/http_callmgr.h"

#include "../../tidestream/tests/child_process.h"
#include "../../tidestream/tests/test_support.h"

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class TlsCall : public http::url_call {
public:
    explicit TlsCall(std::string url) : http::url_call(std::move(url)) {}
};

plinth::CRefObj<TlsCall> makeTlsCall(const std::string& url, uint64_t timeout)
{
    plinth::CRefObj<TlsCall> call(new TlsCall(url));
    call->async = false;
    call->timeout = timeout;
    return call;
}

class HttpsCallTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(http::start_callmgr()); }
    void TearDown() override { http::stop_callmgr(); }
};

TEST_F(HttpsCallTest, TrustedServerAnswersThroughTls)
{
    tidestream::test::OpensslServer server;
    ASSERT_TRUE(server.start(tidestream::test::pkiFile("localhost.pem"), tidestream::test::pkiFile("localhost.key")));
    auto call = makeTlsCall("HTTPS://localhost:" + std::to_string(server.port()) + "/s", 5000);
    call->tls_mode = true;
    std::thread answer([&] {
        if (server.process().waitForOutput("GET /s HTTP/1.1", 4000))
            server.process().writeInput("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nsecure");
    });
    http::call3(call.get(), nullptr);
    answer.join();
    EXPECT_EQ(call->error_code(nullptr), 0) << call->error_text(nullptr);
    EXPECT_EQ(call->content(), "secure");
    EXPECT_NE(server.process().output().find("Host: localhost:" + std::to_string(server.port())), std::string::npos);
}

TEST_F(HttpsCallTest, SelfSignedServerIsRefused)
{
    tidestream::test::OpensslServer server;
    ASSERT_TRUE(server.start(tidestream::test::pkiFile("selfsigned.pem"), tidestream::test::pkiFile("selfsigned.key")));
    auto call = makeTlsCall("https://localhost:" + std::to_string(server.port()) + "/", 5000);
    http::call3(call.get(), nullptr);
    EXPECT_EQ(call->error_code(nullptr), -11);
    EXPECT_EQ(call->error_text(nullptr), "bad client ca");
}

TEST_F(HttpsCallTest, SilentHandshakeEndsInTimeout)
{
    tidestream::test::LoopbackPeer silent(AF_INET, [](int fd) { tidestream::test::readUntilClosed(fd, 1500); });
    ASSERT_TRUE(silent.ok());
    auto call = makeTlsCall("https://127.0.0.1:" + std::to_string(silent.port()) + "/", 400);
    const auto start = std::chrono::steady_clock::now();
    http::call3(call.get(), nullptr);
    const auto spent = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(call->error_code(nullptr), -6);
    EXPECT_GE(spent, std::chrono::milliseconds(350));
    EXPECT_LT(spent, std::chrono::milliseconds(1200));
}

class EndFlag : public http::icall_receiver, public plinth::CReference {
public:
    void on_call_end() override { ended = true; }
    std::atomic<bool> ended{false};
};

bool waitUntil(const std::atomic<bool>& flag, int ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!flag && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return flag;
}

// The connect time-out runs on the reactor's tick: 30 s pass in no time.
TEST_F(HttpsCallTest, ConnectTimeoutFollowsTheTick)
{
    tidestream::test::DrivenTick tick;
    std::atomic<bool> accepted{false};
    tidestream::test::LoopbackPeer silent(AF_INET, [&](int fd) {
        accepted = true;
        tidestream::test::readUntilClosed(fd, 3000);
    });
    plinth::CRefObj<EndFlag> receiver(new EndFlag);
    auto call = makeTlsCall("https://127.0.0.1:" + std::to_string(silent.port()) + "/", 30000);
    call->async = true;
    http::call3(call.get(), receiver.get());
    ASSERT_TRUE(waitUntil(accepted, 2000));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    tick.advance(29999);
    http::callmgr()->reactor().Notify(tidestream::kWakeTimerSet);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(receiver->ended.load());
    tick.advance(1);
    http::callmgr()->reactor().Notify(tidestream::kWakeTimerSet);
    ASSERT_TRUE(waitUntil(receiver->ended, 2000));
    EXPECT_EQ(call->error_code(nullptr), -6);
    EXPECT_EQ(call->error_text(nullptr), "net timeout");
}

} // namespace
