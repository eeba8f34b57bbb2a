// The TLS stream against openssl s_server, TLS 1.2 and 1.3, with the run's own test authority.
#include "test_support.h"

#include "tidestream/reactor.h"
#include "tidestream/sock_connector.h"
#include "tidestream/sock_stream.h"
#include "tidestream/ssl_stream.h"
#include "tidestream/stream_codes.h"

#include "plinth/mem_alloctor.h"

#include "openssl_server_peer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace tidestream::test {
namespace {

using vn::test::peers::OpensslServerPeer;

// One certificate and name pairing, and whether the client must accept it.
struct TlsCase {
    const char* certificate; // as the server presents it
    const char* serverName;  // as the client asks for it
    bool passes;
};

// s_server presents exactly the chain it was given; only the first two may pass.
const TlsCase kCases[] = {
    {"localhost", "localhost", true},
    {"localhost", "127.0.0.1", true},
    {"expired", "localhost", false},   // signed by the trusted authority, but past its end
    {"othername", "localhost", false}, // names only other.invalid
    {"stranger", "localhost", false},  // an authority nobody trusts
};

// Runs once per TLS version, the parameter being the version as text, with a reactor started and
// stopped around each run.
class TlsInteropTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        reactor.name = "tls-interop";
        ASSERT_TRUE(reactor.Start(1));
    }
    void TearDown() override { reactor.Stop(); }

    CReactor reactor;
};

TEST_P(TlsInteropTest, RightNamePassesAndEveryBadCertificateIsRefused)
{
    const std::string version = GetParam();
    for (const TlsCase& c : kCases) {
        SCOPED_TRACE(std::string(c.certificate) + " as " + c.serverName + ", TLS " + version);
        // Each case gets a fresh server, because the certificate is fixed when the server is
        // built.
        OpensslServerPeer server(c.certificate, version);
        ASSERT_TRUE(server.start()) << server.log();
        LogCapture log;
        // Created before the streams so that it is destroyed after them.
        auto recorder = std::make_unique<EventRecorder>();
        plinth::CRefObj<CSockStream> socket(new CSockStream(1));
        plinth::CRefObj<CSSLStream> tls = CreateSSLStream(socket.get());
        ASSERT_TRUE(tls);
        // Set before the connect, since the handshake sends this name and checks the certificate
        // against it.
        tls->SetServerName(c.serverName);
        // The handler goes on the TLS stream and not on the socket, so a connected event means
        // that the handshake passed, not merely the TCP connect.
        tls->SetHandler(recorder.get());
        const std::string address = "127.0.0.1:" + std::to_string(server.port());
        CSockConnector::ConnectAddress(socket.get(), address.c_str(), nullptr, &reactor, kNoTimeout, kNoTimeout,
                                       kNoTimeout);
        // Waits for whichever event comes first, 500 times 10 ms or about 5 seconds at most.
        // Waiting for the connected event alone would cost the full time in every case that is
        // refused.
        for (int i = 0; i < 500 && recorder->count(kEventConnected) == 0 && recorder->count(kEventClosed) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (c.passes) {
            ASSERT_EQ(recorder->count(kEventConnected), 1) << recorder->summary() << server.log();
            EXPECT_TRUE(log.contains("TLSv" + version)) << "negotiated another version";
            // s_server's "-www" answers a GET with its status page.
            const std::string request = "GET / HTTP/1.0\r\n\r\n";
            const auto out = plinth::create_buffer(request.data(), static_cast<uint32_t>(request.size()));
            EXPECT_EQ(tls->Send(out.get(), static_cast<uint32_t>(request.size()), kNoTimeout), 1u);
            // 15 is exactly the length of "HTTP/1.0 200 ok", so the receive completes with the
            // status line's text and leaves the rest of the page unread.
            EXPECT_EQ(tls->Receive(nullptr, 15, kNoTimeout), 1u);
            ASSERT_TRUE(recorder->waitFor(kEventRecvComplete, 5000)) << recorder->summary();
            std::string received;
            for (const auto& e : recorder->events())
                if (e.event == kEventRecvComplete)
                    received = e.data;
            EXPECT_EQ(received, "HTTP/1.0 200 ok");
        } else {
            EXPECT_EQ(recorder->count(kEventConnected), 0) << recorder->summary();
            // A value no close is expected to carry, so a missing close event fails the comparison
            // instead of passing by chance.
            uint32_t reason = 0xDEAD;
            for (const auto& e : recorder->events())
                if (e.event == kEventClosed)
                    reason = e.length;
            EXPECT_EQ(reason, kCloseCertificateFailed) << recorder->summary();
        }
        tls->Close(0);
        // The recorder dies at the end of this turn, while the reactor may still hold a reference
        // to the stream; without this a late event would reach a dead handler.
        tls->SetHandler(nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, TlsInteropTest, ::testing::Values("1.2", "1.3"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // dot in "1.2" has to go.
                             return std::string(info.param) == "1.2" ? "Tls12" : "Tls13";
                         });

} // namespace
} // namespace tidestream::test
