// The accepting side: the server-name switch to a registered context, and the
// renegotiation guard, against openssl s_client.

#include "child_process.h"
#include "stream_fixture.h"

#include "tidestream/ssl_ctx.h"
#include "tidestream/ssl_stream.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>

namespace tidestream::test {
namespace {

// One listening socket on 127.0.0.1; accept() hands the first connection over.
struct Listener {
    // Binds to port 0, so the system picks a free port, and reads it back for the client's command
    // line.
    Listener()
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd, 4);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n);
        port = ntohs(a.sin_port);
    }
    ~Listener() { ::close(fd); }
    int accept(int timeoutMs)
    {
        pollfd p{fd, POLLIN, 0};
        // Bounds the wait, so a client that never connects gives -1 after the time-out instead of
        // hanging the test.
        if (::poll(&p, 1, timeoutMs) <= 0)
            return -1;
        // Non-blocking, as the accepted socket is going to be driven by the reactor.
        const int s = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        return s;
    }
    int fd = -1;
    uint16_t port = 0;
};

class SslServerSideTest : public StreamFixture {
protected:
    void TearDown() override
    {
        // Detached first, so that stopping the client and the reactor causes no events in the
        // recorder. The stream is null when acceptClient failed early.
        if (tls)
            tls->SetHandler(nullptr);
        client.stop();
        StreamFixture::TearDown();
    }

    // Accepts the client's connection as an accepted stream with TLS on it.
    void acceptClient(const std::string& serverName)
    {
        // Held to TLS 1.2 because TLS 1.3 has no renegotiation, which one of the tests needs.
        ASSERT_TRUE(client.start({VN_OPENSSL_EXE, "s_client", "-connect", "127.0.0.1:" + std::to_string(listener.port),
                                  "-servername", serverName, "-tls1_2"}));
        const int fd = listener.accept(5000);
        ASSERT_GE(fd, 0);
        socket = new CSockStream(0);
        socket->SetSocket(fd, true);
        socket->SetTracker(&reactor);
        tls = CreateSSLStream(socket.get());
        tls->SetHandler(&recorder);
        // An accepted socket is already connected, so no connect event will come from the reactor.
        // It is raised by hand to start the handshake, and only now that socket, reactor, TLS
        // layer and handler are in place.
        socket->OnSocketEvent(kTaskConnect);
    }

    Listener listener;
    ChildProcess client;
    plinth::CRefObj<CSockStream> socket;
    plinth::CRefObj<CSSLStream> tls;
    EventRecorder recorder;
};

TEST_F(SslServerSideTest, ServerNamePicksTheRegisteredContextAndRenegotiationEndsTheStream)
{
    // Registers the context under the name "localhost". This must happen before the client
    // connects, as the name in its first message picks the context.
    ASSERT_TRUE(CSSLctx::Create(true, pkiFile("localhost.pem").c_str(), pkiFile("localhost.key").c_str(), false,
                                "localhost", false, -1, nullptr));
    acceptClient("localhost");
    ASSERT_TRUE(recorder.waitFor(kEventConnected, 5000)) << recorder.summary() << client.output();
    EXPECT_EQ(tls->GetSide(), 0u);

    // Data from the client arrives; then the client asks for a second handshake.
    EXPECT_EQ(tls->Receive(nullptr, 3, kNoTimeout), 1u);
    client.writeInput("abc");
    ASSERT_TRUE(recorder.waitFor(kEventRecvComplete, 5000)) << recorder.summary();
    // Keeps a read pending, so that the client's new handshake message is read from the socket.
    EXPECT_EQ(tls->Receive(nullptr, 3, kNoTimeout), 1u);
    // s_client takes an R at the head of its input as the command to renegotiate. Having waited
    // for "abc" to arrive keeps the two writes from being read as one, where the R would be plain
    // data.
    client.writeInput("R\n");
    ASSERT_TRUE(recorder.waitFor(kEventClosed, 5000)) << recorder.summary() << client.output();
    uint32_t reason = 0;
    for (const auto& e : recorder.events())
        if (e.event == kEventClosed)
            reason = e.length;
    EXPECT_EQ(reason, 0xFFFFFFFFu);
}

// Neither test registers this name, so the result does not depend on the order in which they run.
// The stream must close without ever reporting connected.
TEST_F(SslServerSideTest, UnknownServerNameWithoutDefaultFailsTheHandshake)
{
    acceptClient("nobody.unregistered.test");
    EXPECT_TRUE(recorder.waitFor(kEventClosed, 5000)) << recorder.summary();
    EXPECT_EQ(recorder.count(kEventConnected), 0);
}

} // namespace
} // namespace tidestream::test
