// Socket connector: address texts, failures and close reasons, IPv4 and IPv6 peers.

#include "offline_resolver.h"
#include "stream_fixture.h"

#include <gtest/gtest.h>

#include <netinet/in.h>

#include <string>
#include <vector>

namespace tidestream {
namespace {

using test::EventRecorder;
using test::LoopbackPeer;
using test::StreamFixture;

// One address text with the host and port it must split into.
struct SplitCase {
    const char* text;
    const char* host;
    uint16_t port;
};

// Splitting is only about form: an empty host or a port that is no number still counts as a split
// here. ConnectAddress turns such results down later.
TEST(TidestreamSockConnector, AddressTextsSplitIntoHostAndPort)
{
    // The port wraps instead of failing: 70000 - 65536 = 4464.
    const SplitCase cases[] = {
        {"[::1]:443", "::1", 443},
        {"example.com:80", "example.com", 80},
        {"fe80::1:8080", "fe80::1", 8080},    // no brackets: the last colon splits
        {"[fe80::2]x:81", "fe80::2", 81},     // the first colon after the bracket
        {"host:70000", "host", 4464},         // kept in 16 bits
        {"host:abc", "host", 0},
        {":80", "", 80},
    };
    for (const auto& c : cases) {
        std::string host;
        // Starts at 1, so the cases that expect port 0 pass only if the call really wrote the 0.
        uint16_t port = 1;
        ASSERT_TRUE(CSockConnector::SplitAddress(c.text, host, port)) << c.text;
        EXPECT_EQ(host, c.host) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
}

// None of these texts has a colon that can split it: there is no colon at all, none after the
// closing bracket, or the bracket is never closed. The stream is closed with reason 57353 before
// any connect is tried.
TEST(TidestreamSockConnector, MalformedAddressTextsCloseWithBadAddress)
{
    for (const char* text : {"hostonly", "[::1]80", "[::1", ""}) {
        test::LogCapture log;
        // Declared before the stream and so destroyed after it. A stream may still report a close
        // when its last reference goes, and the handler must be alive for that.
        EventRecorder recorder;
        plinth::CRefObj<CSockStream> stream(new CSockStream(1));
        stream->SetHandler(&recorder);
        EXPECT_FALSE(CSockConnector::ConnectAddress(stream.get(), text, nullptr, nullptr, kNoTimeout, kNoTimeout,
                                                    kNoTimeout));
        // The summary lists events in order as number(length). For a close, event 1, the length
        // field carries the reason.
        EXPECT_EQ(recorder.summary(), "1(57353)") << text;
        EXPECT_TRUE(log.contains(std::string("4 [CSockConnector] Parse address(") + text + ") failed")) << text;
    }
    test::LogCapture log;
    plinth::CRefObj<CSockStream> stream(new CSockStream(1));
    // A null text takes the same path as a malformed one. With no handler set, the return value
    // and the log line are what can be checked.
    EXPECT_FALSE(CSockConnector::ConnectAddress(stream.get(), nullptr, nullptr, nullptr, kNoTimeout, kNoTimeout,
                                                kNoTimeout));
    EXPECT_TRUE(log.contains("4 [CSockConnector] Parse address((null)) failed"));
}

// These texts split well but name nothing to connect to; "[]:80" gives an empty host. Unlike a
// malformed text, they cause no event and no log line, so a caller learns of the failure from the
// return value alone and still has an open stream to close.
TEST(TidestreamSockConnector, EmptyHostOrPortZeroFailsQuietlyAndLeavesTheStreamOpen)
{
    for (const char* text : {":80", "localhost:0", "[]:80"}) {
        test::LogCapture log;
        EventRecorder recorder;
        plinth::CRefObj<CSockStream> stream(new CSockStream(1));
        stream->SetHandler(&recorder);
        EXPECT_FALSE(CSockConnector::ConnectAddress(stream.get(), text, nullptr, nullptr, kNoTimeout, kNoTimeout,
                                                    kNoTimeout));
        EXPECT_EQ(recorder.summary(), "") << text;
        EXPECT_FALSE(stream->IsClosed()) << text;
        EXPECT_TRUE(log.lines().empty()) << text;
    }
}

TEST(TidestreamSockConnector, UnresolvableHostClosesWithConnectStartFailure)
{
    // Must be in place before ConnectHost looks the name up. Names ending in .invalid are reserved
    // and never resolve.
    test::install_offline_resolver();
    test::LogCapture log;
    EventRecorder recorder;
    plinth::CRefObj<CSockStream> stream(new CSockStream(1));
    stream->SetHandler(&recorder);
    EXPECT_FALSE(CSockConnector::ConnectHost(stream.get(), "nohost.invalid", 80, nullptr, kNoTimeout, kNoTimeout,
                                             kNoTimeout));
    // 57394 is the code for a connect that could not be started; the stopped reactor test expects
    // the same one.
    EXPECT_EQ(recorder.summary(), "1(57394)");
    EXPECT_TRUE(log.contains("4 [CSockConnector] Resolve(nohost.invalid:80) failed"));
}

// With no reactor passed, the connect is finished inside the call. The summary can therefore be
// read straight after it, without waitFor.
TEST(TidestreamSockConnector, WithoutTrackerTheConnectedEventComesBeforeTheCallReturns)
{
    // The peer keeps reading for up to a second, so the connection is still open when the send
    // below is made.
    LoopbackPeer peer(AF_INET, [](int fd) { test::readUntilClosed(fd, 1000); });
    EventRecorder recorder;
    plinth::CRefObj<CSockStream> stream(new CSockStream(1));
    stream->SetHandler(&recorder);
    ASSERT_TRUE(CSockConnector::ConnectAddress(stream.get(), peer.address().c_str(), nullptr, nullptr, kNoTimeout,
                                               kNoTimeout, kNoTimeout));
    EXPECT_EQ(recorder.summary(), "0(0)");
    EXPECT_EQ(stream->GetPeerAddress(), "127.0.0.1:" + std::to_string(peer.port()));
    // Blocking mode: the send goes out inside the call.
    EXPECT_EQ(stream->SendData("ping", 4, 1000), 4u);
    stream->Close(0);
}

using TidestreamSockConnectorOnReactor = StreamFixture;

TEST_F(TidestreamSockConnectorOnReactor, RefusedConnectionNeverReportsConnected)
{
    EventRecorder recorder;
    plinth::CRefObj<CSockStream> stream(new CSockStream(1));
    stream->SetHandler(&recorder);
    const std::string address = "127.0.0.1:" + std::to_string(test::closedLoopbackPort());
    // The result is ignored on purpose: a refusal may show up inside the call or only later
    // through the reactor, and the close event comes in both cases.
    CSockConnector::ConnectAddress(stream.get(), address.c_str(), nullptr, &reactor, kNoTimeout, kNoTimeout, kNoTimeout);
    ASSERT_TRUE(recorder.waitFor(kEventClosed));
    const std::string seen = recorder.summary();
    // Either code is right, depending on when the refusal is noticed. Comparing the whole summary
    // also proves that no connected event, 0(0), came before the close.
    EXPECT_TRUE(seen == "1(57349)" || seen == "1(57394)") << seen;
}

TEST_F(TidestreamSockConnectorOnReactor, PeerAndLocalAddressTextsForBothFamilies)
{
    for (const int family : {AF_INET, AF_INET6}) {
        LoopbackPeer peer(family, [](int fd) { test::readUntilClosed(fd, 1000); });
        if (!peer.ok()) {
            // A missing family is a failure and not a skip, yet the loop goes on so that the other
            // family is still tested.
            ADD_FAILURE() << "no loopback listener for family " << family;
            continue;
        }
        EventRecorder recorder;
        auto stream = connect(peer, recorder);
        const std::string prefix = family == AF_INET6 ? "[::1]:" : "127.0.0.1:";
        EXPECT_EQ(stream->GetPeerAddress(), prefix + std::to_string(peer.port()));
        // rfind with position 0 is a test for "starts with". The system picks the local port, so
        // just the address part can be foretold.
        EXPECT_EQ(stream->GetLocalAddress().rfind(prefix, 0), 0u) << stream->GetLocalAddress();
        // Side 1 is the connecting end; the accepting tests build their stream with 0 and read
        // back 0.
        EXPECT_EQ(stream->GetSide(), 1u);
        stream->Close(0);
    }
}

TEST_F(TidestreamSockConnectorOnReactor, StoppedReactorRefusesTheConnectWait)
{
    LoopbackPeer peer(AF_INET, [](int fd) { test::readUntilClosed(fd, 500); });
    // Stopped before the connect, so a connect still in progress finds nobody to wait for it and
    // the call fails with the start failure code.
    reactor.Stop();
    EventRecorder recorder;
    plinth::CRefObj<CSockStream> stream(new CSockStream(1));
    stream->SetHandler(&recorder);
    const bool started = CSockConnector::ConnectAddress(stream.get(), peer.address().c_str(), nullptr, &reactor,
                                                        kNoTimeout, kNoTimeout, kNoTimeout);
    // A loopback connect may also finish at once; then it is simply connected.
    if (started)
        EXPECT_EQ(recorder.summary(), "0(0)");
    else
        EXPECT_EQ(recorder.summary(), "1(57394)");
}

TEST_F(TidestreamSockConnectorOnReactor, LocalBindIsLogged)
{
    test::LogCapture log;
    LoopbackPeer peer(AF_INET, [](int fd) { test::readUntilClosed(fd, 500); });
    EventRecorder recorder;
    plinth::CRefObj<CSockStream> stream(new CSockStream(1));
    stream->SetHandler(&recorder);
    // Port 0 in the local address lets the system choose a free port, while the log shows the text
    // as it was given.
    CSockConnector::ConnectAddress(stream.get(), peer.address().c_str(), "127.0.0.1:0", &reactor, kNoTimeout,
                                   kNoTimeout, kNoTimeout);
    ASSERT_TRUE(recorder.waitFor(kEventConnected));
    EXPECT_TRUE(log.contains("1 [CSockConnector] bind ip with 127.0.0.1:0, success"));
    // With a numeric host the address before the brackets and the one inside them are the same.
    EXPECT_TRUE(log.contains("1 [CSockConnector] attempt to connect server 127.0.0.1:" + std::to_string(peer.port()) +
                             "(127.0.0.1:" + std::to_string(peer.port()) + ")"));
    stream->Close(0);
}


TEST_F(TidestreamSockConnectorOnReactor, ConnectThatNeverCompletesClosesWithTimeout)
{
    // A listener that never accepts, with its tiny queue filled: further
    // handshakes get no answer and the connect stays in progress.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so bind gets port 0 and the system picks one; getsockname then reads the real port
    // back into the same struct for the fillers and the stream.
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    socklen_t length = sizeof at;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &length);
    std::vector<int> fillers;
    // With a backlog of 0 the queue holds about one connection, so four fillers are more than
    // enough to fill it.
    for (int i = 0; i < 4; ++i) {
        // Non-blocking, as a filler whose handshake gets no answer would otherwise hang the test
        // in connect. Whether a filler gets through does not matter.
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(filler, reinterpret_cast<sockaddr*>(&at), sizeof at);
        fillers.push_back(filler);
    }
    test::LogCapture log;
    EventRecorder recorder;
    plinth::CRefObj<CSockStream> stream(new CSockStream(1));
    stream->SetHandler(&recorder);
    const std::string address = "127.0.0.1:" + std::to_string(ntohs(at.sin_port));
    const bool started = CSockConnector::ConnectAddress(stream.get(), address.c_str(), nullptr, &reactor, 200,
                                                        kNoTimeout, kNoTimeout);
    // Only the result is kept here. The sockets are closed first, because a failing ASSERT returns
    // at once and would leave them open.
    const bool closed = recorder.waitFor(kEventClosed, 3000);
    for (int fd : fillers)
        ::close(fd);
    ::close(listener);
    ASSERT_TRUE(closed) << recorder.summary();
    // How a full queue behaves is up to the system. If the handshake was answered or refused after
    // all, there is no time-out to check and the test skips.
    if (!started || recorder.summary() != "1(57348)")
        GTEST_SKIP() << "this system answered the handshake: " << recorder.summary();
    EXPECT_TRUE(log.waitFor("4 [basestream] connect server timeout, 200"));
    EXPECT_TRUE(log.contains("4 [CTCPStreamTask::timeout] read/write timeout"));
}

} // namespace
} // namespace tidestream
