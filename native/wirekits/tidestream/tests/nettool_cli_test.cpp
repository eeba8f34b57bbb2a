// nettool from the outside: each case starts the program against a loopback peer of its own.

#include "child_process.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace tidestream {
namespace {

using namespace std::chrono_literals;

using test::RunResult;

RunResult runNettool(const std::vector<std::string>& args, int limitMs = 20000)
{
    return test::runProgram(NETTOOL_PATH, args, limitMs);
}

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

long long numberAfter(const std::string& text, const std::string& prefix)
{
    const std::size_t at = text.find(prefix);
    return at == std::string::npos ? -1 : std::stoll(text.substr(at + prefix.size()));
}

TEST(TidestreamNettoolCli, ReactorScenario)
{
    const auto run = runNettool({"reactor", "--name=t"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(std::regex_search(
        run.err, std::regex(R"(8 \[select_tracker\] run ok, name=t, loopback_ok=1, wake_reliable=1, this=0x[0-9a-f]+)")))
        << run.err;
    EXPECT_TRUE(std::regex_search(run.err, std::regex(R"(4 \[select_tracker\] set timer while stopped, task=0x[0-9a-f]+, )"
                                                      R"(interval=0, timer will never run, name=, this=0x[0-9a-f]+)")))
        << run.err;
    EXPECT_TRUE(has(run.out, "timer set while stopped runs=0")) << run.out;
    const long long posted = numberAfter(run.out, "posted timer ran after ");
    EXPECT_GE(posted, 0) << run.out;
    EXPECT_LT(posted, 1000);
    EXPECT_TRUE(has(run.out, "same-tick order=ab")) << run.out;
    EXPECT_TRUE(has(run.out, "stop=1 after ")) << run.out;
    EXPECT_TRUE(has(run.out, "second stop=1 after 0 ms")) << run.out;
}

TEST(TidestreamNettoolCli, ReactorWithFailingSelfTestDegrades)
{
    const auto run = runNettool({"reactor", "--name=t", "--fail-self-test"});
    EXPECT_TRUE(std::regex_search(run.err, std::regex(R"(4 \[select_tracker\] loopback wake self-test FAILED, degrade to )"
                                                      R"(bounded wait \(select max 1000ms\), name=t, this=0x[0-9a-f]+)")))
        << run.err;
    EXPECT_TRUE(has(run.err, "loopback_ok=1, wake_reliable=0")) << run.err;
    EXPECT_TRUE(has(run.out, "posted timer ran after ")) << run.out;
}

TEST(TidestreamNettoolCli, MalformedOrUnresolvableAddressesClose)
{
    const struct {
        const char* address;
        const char* closed;
        const char* log;
    } cases[] = {
        {"hostonly", "closed 57353", "4 [CSockConnector] Parse address(hostonly) failed"},
        {"[::1", "closed 57353", "4 [CSockConnector] Parse address([::1) failed"},
        {"[::1]80", "closed 57353", "4 [CSockConnector] Parse address([::1]80) failed"},
        {"nohost.invalid:80", "closed 57394", "4 [CSockConnector] Resolve(nohost.invalid:80) failed"},
    };
    for (const auto& c : cases) {
        const auto run = runNettool({"connect", c.address});
        EXPECT_TRUE(has(run.out, c.closed)) << c.address << "\n" << run.out;
        EXPECT_TRUE(has(run.err, c.log)) << c.address << "\n" << run.err;
        EXPECT_FALSE(has(run.out, "0(0)")) << c.address;
    }
}

TEST(TidestreamNettoolCli, ClosedPortNeverReportsConnected)
{
    const auto run = runNettool({"connect", "127.0.0.1:" + std::to_string(test::closedLoopbackPort())});
    EXPECT_FALSE(has(run.out, "0(0)")) << run.out;
    const bool seenByReactor = has(run.out, "closed 57349");
    const bool failedAtOnce =
        has(run.out, "closed 57394") && has(run.err, "4 [CSockConnector] connect failed with 111, line:360");
    EXPECT_TRUE(seenByReactor || failedAtOnce) << run.out << run.err;
}

TEST(TidestreamNettoolCli, ConnectReportsThePeerAddressOfEitherFamily)
{
    for (const int family : {AF_INET6, AF_INET}) {
        test::LoopbackPeer peer(family, [](int fd) { test::readUntilClosed(fd, 2000); });
        ASSERT_TRUE(peer.ok());
        const auto run = runNettool({"connect", peer.address()});
        EXPECT_TRUE(has(run.out, "0(0)")) << run.out;
        EXPECT_TRUE(has(run.out, "peer " + peer.address() + "\n")) << run.out;
        EXPECT_TRUE(has(run.out, "closed 0")) << run.out;
    }
}

TEST(TidestreamNettoolCli, ReceiveInTwoPartsThenCloseTwice)
{
    test::LoopbackPeer peer(AF_INET, [](int fd) {
        test::sendAll(fd, "abcd", 4);
        std::this_thread::sleep_for(200ms);
        test::sendAll(fd, "efghij", 6);
        test::readUntilClosed(fd, 3000);
    });
    const auto run = runNettool({"recv", peer.address(), "--len=10"});
    EXPECT_TRUE(has(run.out, "0(0) 2(4) 2(6) 4(10)\n")) << run.out;
    EXPECT_TRUE(has(run.out, "received abcdefghij")) << run.out;
    EXPECT_TRUE(has(run.out, "second close=0")) << run.out;
    EXPECT_EQ(occurrences(run.out, "closed "), 1) << run.out;
}

TEST(TidestreamNettoolCli, PeekLeavesTheBytesForTheFollowingReceive)
{
    test::LoopbackPeer peer(AF_INET, [](int fd) {
        test::sendAll(fd, "wxyz", 4);
        test::readUntilClosed(fd, 3000);
    });
    const auto run = runNettool({"recv", peer.address(), "--len=10", "--peek"});
    EXPECT_TRUE(has(run.out, "0(0) 6(4)\n")) << run.out;
    EXPECT_TRUE(has(run.out, "peeked wxyz")) << run.out;
    EXPECT_TRUE(has(run.out, "received wxyz")) << run.out;
    EXPECT_EQ(occurrences(run.out, "closed "), 1) << run.out;
}

TEST(TidestreamNettoolCli, KeepAliveClosesASilentPeer)
{
    test::LoopbackPeer peer(AF_INET, [](int fd) { test::readUntilClosed(fd, 4000); });
    const auto run = runNettool({"keepalive", peer.address(), "--timeout=2000"});
    EXPECT_TRUE(has(run.out, "check period 500 ms")) << run.out;
    EXPECT_TRUE(has(run.out, "closed 57351")) << run.out;
    const long long after = numberAfter(run.out, "closed after ");
    EXPECT_GE(after, 2000) << run.out;
    EXPECT_LE(after, 2500) << run.out;
    std::smatch match;
    const std::regex line(R"(2 \[passive:keepalive:\] 127\.0\.0\.1:(\d+) disconnect by keepalive timeout\((\d+)>=(\d+)\+2000\))");
    ASSERT_TRUE(std::regex_search(run.err, match, line)) << run.err;
    EXPECT_EQ(match[1].str(), std::to_string(peer.port()));
    EXPECT_GE(std::stoull(match[2].str()), std::stoull(match[3].str()) + 2000);
}

TEST(TidestreamNettoolCli, KeepAliveLeavesATalkingPeerOpen)
{
    std::atomic<bool> done{false};
    test::LoopbackPeer peer(AF_INET, [&](int fd) {
        while (!done) {
            if (!test::sendAll(fd, ".", 1))
                break;
            std::this_thread::sleep_for(200ms);
        }
    });
    // More than two time-outs long; the peer talks every fifth of one.
    const auto run = runNettool({"keepalive", peer.address(), "--timeout=1000", "--duration=2500"});
    done = true;
    EXPECT_TRUE(has(run.out, "still open after ")) << run.out;
    EXPECT_FALSE(has(run.out, "closed 57351")) << run.out;
    EXPECT_GE(occurrences(run.out, "4(1)"), 10) << run.out;
}

TEST(TidestreamNettoolCli, KeepAliveDefaultsToAThirtySecondTimeOut)
{
    test::LoopbackPeer peer(AF_INET, [](int fd) { test::readUntilClosed(fd, 2000); });
    const auto run = runNettool({"keepalive", peer.address(), "--duration=50"});
    EXPECT_TRUE(has(run.out, "check period 7500 ms")) << run.out;
    EXPECT_TRUE(has(run.out, "still open after ")) << run.out;
}

TEST(TidestreamNettoolCli, BadArgumentsAreRefused)
{
    EXPECT_EQ(runNettool({}).exitCode, 2);
    EXPECT_EQ(runNettool({"teleport"}).exitCode, 2);
    const auto badLength = runNettool({"recv", "127.0.0.1:1", "--len=ten"});
    EXPECT_EQ(badLength.exitCode, 2);
    EXPECT_TRUE(has(badLength.out, "bad --len"));
    EXPECT_EQ(runNettool({"keepalive", "127.0.0.1:1", "--timeout=-5"}).exitCode, 2);
}

} // namespace
} // namespace tidestream
