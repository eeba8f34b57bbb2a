// TLS stream and contexts against openssl s_server on loopback.

#include "child_process.h"
#include "stream_fixture.h"

#include "tidestream/ssl_ctx.h"
#include "tidestream/ssl_stream.h"

#include "plinth/mem_alloctor.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <cstring>

#include <algorithm>
#include <fstream>
#include <mutex>
#include <thread>
#include <set>
#include <sstream>

namespace tidestream::test {
namespace {

// A path that cannot be opened gives an empty string, not an error, so a wrong test path shows up
// later as a context that fails to load.
std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each test drives one client-side TLS stream layered over a plain socket stream. Events arrive on
// the reactor's side while the test body waits, so the tests learn about progress by polling or
// waiting on the recorder.
class SslStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reactor.name = "tls";
        ASSERT_TRUE(reactor.Start(1));
    }
    void TearDown() override
    {
        // The handler goes first, while the recorder still exists; after that the reactor stops,
        // and only then are the TLS stream and the socket under it released. The null check covers
        // a test that ended before it made a stream.
        if (tls)
            tls->SetHandler(nullptr);
        reactor.Stop();
        tls = nullptr;
        socket = nullptr;
    }

    // A TLS stream over a socket stream connecting to the server; returns once it connected or closed.
    void open(const OpensslServer& server, const char* name, int verify = -1, int method = -1000)
    {
        // Replaces the streams of an earlier call, so a test can open several connections in turn.
        socket = new CSockStream(1);
        tls = CreateSSLStream(socket.get());
        ASSERT_TRUE(tls);
        tls->SetServerName(name);
        // -1000 means "leave the method alone". It cannot be -1, because -1 is itself a method
        // value that the context tests pass.
        if (method != -1000)
            tls->SetMethodType(method);
        // Three states: a negative value keeps the stream's default, 0 overrides verification to
        // off and 1 overrides it to on.
        if (verify >= 0)
            tls->SetVerifyOverride(true, verify == 1);
        // Set before the connect starts, so that neither the connected nor the closed event can
        // come before there is a recorder.
        tls->SetHandler(rec.get());
        CSockConnector::ConnectAddress(socket.get(), server.address().c_str(), nullptr, &reactor, kNoTimeout,
                                       kNoTimeout, kNoTimeout);
        waitConnectedOrClosed();
    }
    void waitConnectedOrClosed()
    {
        // Gives up after 500 steps of 10 ms, about five seconds, without reporting it. Callers
        // therefore check the event counts themselves.
        for (int i = 0; i < 500 && rec->count(kEventConnected) == 0 && rec->count(kEventClosed) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    uint32_t closeReason()
    {
        // The close event carries its reason in the length field. The first close event counts.
        for (const auto& e : rec->events())
            if (e.event == kEventClosed)
                return e.length;
        // Marks that no close event came, which keeps that case apart from a close with reason 0.
        return 0xDEADu;
    }

    CReactor reactor;
    plinth::CRefObj<CSockStream> socket;
    plinth::CRefObj<CSSLStream> tls;
    // Held by pointer so that a test with several connections can swap in an empty recorder.
    std::unique_ptr<EventRecorder> rec = std::make_unique<EventRecorder>();
};

// One handshake: which certificate the server presents, which host name the client expects, the
// verify value as open() takes it, and whether the connection should come up.
struct VerifyCase {
    const char* cert;
    const char* name;
    int verify;
    bool connects;
};

// Runs each case against a server of its own. The pair "localhost" with "other" appears with
// verification on and off, so the differing outcome can only come from the override; the
// self-signed pair does the same for the default.
TEST_F(SslStreamTest, VerificationDecidesTheHandshake)
{
    const VerifyCase cases[] = {
        {"selfsigned", "localhost", -1, false}, // not under a trusted root: default is to verify
        {"selfsigned", "localhost", 0, true},
        {"localhost", "localhost", 1, true},    // signed by the test authority
        {"localhost", "127.0.0.1", 1, true},    // the address is in the certificate
        {"localhost", "other", 1, false},       // the certificate names another host
        {"localhost", "other", 0, true},
    };
    for (const VerifyCase& c : cases) {
        SCOPED_TRACE(std::string(c.cert) + " " + c.name + " verify=" + std::to_string(c.verify));
        OpensslServer server;
        ASSERT_TRUE(server.start(pkiFile(std::string(c.cert) + ".pem"), pkiFile(std::string(c.cert) + ".key")));
        open(server, c.name, c.verify);
        if (c.connects) {
            EXPECT_EQ(rec->count(kEventConnected), 1) << rec->summary();
            // The connected event alone is not enough: the stream's own state must agree with it.
            EXPECT_TRUE(tls->IsConnected());
            EXPECT_TRUE(tls->IsEstablished());
        } else {
            EXPECT_EQ(rec->count(kEventConnected), 0) << rec->summary();
            EXPECT_EQ(closeReason(), kCloseCertificateFailed);
        }
        tls->Close(0);
        // Assigning the new recorder destroys the old one, so the stream has to drop its pointer
        // first. The new one also starts with no events; with the old counts, the next wait would
        // return at once.
        tls->SetHandler(nullptr);
        rec = std::make_unique<EventRecorder>();
    }
}

// The socket stream is never handed to the connector, so no handshake can begin. Each call must
// answer with its return value alone: the empty recorder at the end shows that nothing was
// reported through the handler as well.
TEST_F(SslStreamTest, CallsBeforeTheHandshakeEndAreRefused)
{
    socket = new CSockStream(1);
    tls = CreateSSLStream(socket.get());
    tls->SetHandler(rec.get());
    const auto buffer = plinth::create_buffer("abc", 3);
    EXPECT_EQ(tls->Send(buffer.get(), 3, kNoTimeout), kNotConnected);
    EXPECT_EQ(tls->Receive(nullptr, 3, kNoTimeout), kNotConnected);
    EXPECT_EQ(tls->Peek(nullptr, 3, kNoTimeout), kNotConnected);
    IBaseStream::SendVec vec{buffer.get(), 3};
    EXPECT_EQ(tls->SendVector(&vec, 1, kNoTimeout), kNotConnected);
    EXPECT_FALSE(tls->IsConnected());
    EXPECT_TRUE(rec->events().empty());
}

// The method table test below shows 4 as valid for a server context and refused for a client one,
// so the client fails while starting TLS.
TEST_F(SslStreamTest, UnknownClientMethodFailsTheStart)
{
    OpensslServer server;
    ASSERT_TRUE(server.start(pkiFile("localhost.pem"), pkiFile("localhost.key")));
    open(server, "localhost", 1, 4);
    EXPECT_EQ(rec->count(kEventConnected), 0);
    // A reason of 0 proves that a close event did arrive, since closeReason() gives 0xDEAD without
    // one. It also separates this failure from a rejected certificate.
    EXPECT_EQ(closeReason(), 0u) << rec->summary();
}

TEST_F(SslStreamTest, DataBothWaysPeekThenReceive)
{
    OpensslServer server;
    ASSERT_TRUE(server.start(pkiFile("localhost.pem"), pkiFile("localhost.key")));
    open(server, "localhost", 1);
    ASSERT_EQ(rec->count(kEventConnected), 1) << rec->summary();

    const auto out = plinth::create_buffer("ping", 4);
    // A result of 1 only says the send was accepted; the completion follows as an event, and the
    // server's output shows that the bytes really arrived.
    EXPECT_EQ(tls->Send(out.get(), 4, kNoTimeout), 1u);
    EXPECT_TRUE(rec->waitFor(kEventSendComplete)) << rec->summary();
    EXPECT_TRUE(server.process().waitForOutput("ping", 3000));

    ASSERT_TRUE(server.process().writeInput("hello world"));
    // The peek has to complete before the receive is issued, because the receive consumes the same
    // bytes.
    EXPECT_EQ(tls->Peek(nullptr, 5, kNoTimeout), 1u);
    ASSERT_TRUE(rec->waitFor(kEventPeekComplete)) << rec->summary();
    EXPECT_EQ(tls->Receive(nullptr, 11, kNoTimeout), 1u);
    ASSERT_TRUE(rec->waitFor(kEventRecvComplete)) << rec->summary();
    std::string peeked;
    std::string received;
    // Keeps the last event of each kind, which is enough with one peek and one receive.
    for (const auto& e : rec->events()) {
        if (e.event == kEventPeekComplete)
            peeked = e.data;
        if (e.event == kEventRecvComplete)
            received = e.data;
    }
    // Only the first five bytes are compared, so a peek that hands over more than it was asked for
    // passes too.
    EXPECT_EQ(peeked.substr(0, 5), "hello"); // a peek leaves the bytes for the receive
    EXPECT_EQ(received, "hello world");
    tls->Close(0);
}

// Digits in lines: s_server takes a read of its input that starts with certain letters as a command.
// Never repeating, so a lost, doubled or swapped piece shows.
std::string pattern(std::size_t size, uint32_t seed)
{
    // Starts as all newlines, and the loop leaves every index that is 79 modulo 80 untouched,
    // which gives lines of 79 digits.
    std::string text(size, '\n');
    for (std::size_t i = 0; i < size; ++i) {
        // Unsigned arithmetic wraps, so the sequence is the same on every run. With seed 1 the
        // first step gives 1015568748, whose top byte is 60, so the text starts with '0'. The seed
        // also advances at the newline positions.
        seed = seed * 1664525u + 1013904223u;
        if (i % 80 != 79)
            text[i] = char('0' + (seed >> 24) % 10);
    }
    return text;
}

// Keeps one 64 KiB receive outstanding and gathers what arrives, as a download does.
class Gatherer final : public IBaseStream::IBaseHandler {
public:
    uint8_t Handle(IBaseStream* stream, int32_t event, plinth::IBuffer* buffer, uint32_t length) override
    {
        // The lock is not held here: the nested call may take it, and std::mutex cannot be locked
        // twice by one thread. The completed buffer is not appended, since its bytes were already
        // gathered from the progress events.
        if (event == kEventRecvComplete) {
            // The next receive may deliver at once, into this handler again.
            stream->Receive(nullptr, 65536, kNoTimeout);
            return 1;
        }
        std::lock_guard guard(lock);
        // The new bytes are the last ones in the buffer: with 5000 bytes held and a length of
        // 1000, bytes 4000 to 4999 are appended. The length check keeps the subtraction from
        // pointing before the buffer's start.
        if (event == kEventRecvProgress && buffer && length <= buffer->GetLength())
            data.append(reinterpret_cast<const char*>(buffer->GetBuffer() + buffer->GetLength() - length), length);
        else if (event == kEventSendComplete)
            ++sent;
        return 1;
    }
    std::size_t size()
    {
        std::lock_guard guard(lock);
        return data.size();
    }
    // Guards the two fields below, which the handler writes while the test thread reads them.
    std::mutex lock;
    std::string data;
    int sent = 0;
};

TEST_F(SslStreamTest, MegabytesBothWaysArriveWholeAndInOrder)
{
    OpensslServer server;
    ASSERT_TRUE(server.start(pkiFile("localhost.pem"), pkiFile("localhost.key")));
    open(server, "localhost", 1);
    ASSERT_EQ(rec->count(kEventConnected), 1) << rec->summary();
    Gatherer gatherer;
    // From here on events go to the gatherer, so the recorder's counts say nothing about the
    // transfer.
    tls->SetHandler(&gatherer);

    // Up: sends larger than a record, queued faster than they go, so batches of ciphertext queue up.
    const std::string up = pattern(3 * 1024 * 1024 + 123, 1);
    for (std::size_t at = 0; at < up.size(); at += 65536) {
        const auto length = static_cast<uint32_t>(std::min<std::size_t>(65536, up.size() - at));
        const auto chunk = plinth::create_buffer(up.data() + at, length);
        ASSERT_EQ(tls->Send(chunk.get(), length, kNoTimeout), 1u);
    }
    // The last 200 bytes serve as the end mark. Once they are there, the whole text must be found
    // in one unbroken piece; a search is used because the output may hold the server's own
    // messages too.
    EXPECT_TRUE(server.process().waitForOutput(up.substr(up.size() - 200), 20000));
    EXPECT_NE(server.process().output().find(up), std::string::npos) << "the server saw other bytes";

    // Down: many reads of ciphertext, each into the buffer of the one before.
    const std::string down = pattern(3 * 1024 * 1024 + 457, 4);
    // Starts the chain of receives that the handler then keeps going. The text is 48 full receives
    // plus 457 bytes, so the last receive never fills up and its bytes show only in progress
    // events.
    ASSERT_EQ(tls->Receive(nullptr, 65536, kNoTimeout), 1u);
    ASSERT_TRUE(server.process().writeInput(down));
    // Waits up to about 20 seconds; on a timeout the size check below reports the shortfall.
    for (int i = 0; i < 2000 && gatherer.size() < down.size(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::lock_guard guard(gatherer.lock);
    // Rounds up to the number of chunks: 48 full ones and one of 123 bytes give 49 completions.
    EXPECT_EQ(gatherer.sent, static_cast<int>((up.size() + 65535) / 65536));
    ASSERT_EQ(gatherer.data.size(), down.size());
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of digits.
    EXPECT_TRUE(gatherer.data == down) << "the bytes received differ from those sent";
    tls->SetHandler(nullptr);
    tls->Close(0);
}

TEST_F(SslStreamTest, PeerClosingItsSessionDuringAReceive)
{
    OpensslServer server;
    ASSERT_TRUE(server.start(pkiFile("localhost.pem"), pkiFile("localhost.key"), true));
    open(server, "localhost", 1);
    ASSERT_EQ(rec->count(kEventConnected), 1) << rec->summary();
    // Asks for 100 bytes while the server sends only 3, so the receive is still open when the
    // session ends. It must not be reported as complete; the close event with its own reason is
    // the only outcome.
    EXPECT_EQ(tls->Receive(nullptr, 100, kNoTimeout), 1u);
    server.process().writeInput("abc");
    server.process().closeInput();
    ASSERT_TRUE(rec->waitFor(kEventClosed, 5000)) << rec->summary();
    EXPECT_EQ(closeReason(), kClosePeerClosedTls) << rec->summary() << server.process().output();
    EXPECT_EQ(rec->count(kEventRecvComplete), 0);
}

// The side matters as well as the number: 4 and 6 make a server context but no client context,
// while -1 and 3 work for both.
TEST(SslContext, MethodTableBySide)
{
    struct Case {
        bool server;
        int method;
        bool made;
    };
    const Case cases[] = {{false, -1, true}, {false, 0, true}, {false, 2, true}, {false, 3, true},
                          {false, 4, false}, {false, 6, false}, {true, -1, true}, {true, 3, true},
                          {true, 4, true},   {true, 5, false},  {true, 6, true},  {true, 7, false}};
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<bool>(CSSLctx::Create(c.server, nullptr, nullptr, true, nullptr, false, c.method,
                                                    nullptr)),
                  c.made)
            << c.server << " " << c.method;
}

// Names a temporary-file route would use ("file..." from the C library, "temp..." of our own).
std::set<std::string> tempFiles()
{
    // A sorted set makes two snapshots comparable whatever order the directory gives its entries
    // in. A directory that cannot be opened adds nothing.
    std::set<std::string> names;
    for (const char* dir : {"/tmp", "/var/tmp"}) {
        if (DIR* d = ::opendir(dir)) {
            while (dirent* e = ::readdir(d))
                if (std::strncmp(e->d_name, "file", 4) == 0 || std::strncmp(e->d_name, "temp", 4) == 0)
                    names.insert(std::string(dir) + "/" + e->d_name);
            ::closedir(d);
        }
    }
    return names;
}

TEST(SslContext, CertificateAndKeyAsTextLoadFromMemory)
{
    // The server's certificate comes first and the authority's after it, as a PEM chain requires;
    // the key has to match the first one.
    const std::string cert = readFile(pkiFile("localhost.pem")) + readFile(pkiFile("ca.pem"));
    const std::string key = readFile(pkiFile("localhost.key"));
    const auto before = tempFiles();
    auto made = CSSLctx::Create(true, cert.c_str(), key.c_str(), false, nullptr, false, -1, nullptr);
    EXPECT_TRUE(made);
    // Taken while the context is still alive, so a file kept for the context's lifetime would show
    // as well.
    EXPECT_EQ(tempFiles(), before);
    // The same from files.
    EXPECT_TRUE(CSSLctx::Create(true, pkiFile("localhost.pem").c_str(), pkiFile("localhost.key").c_str(), false,
                                nullptr, false, -1, nullptr));
    // Text that is no certificate, a key of another certificate.
    EXPECT_FALSE(CSSLctx::Create(true, "not a certificate", key.c_str(), false, nullptr, false, -1, nullptr));
    const std::string otherKey = readFile(pkiFile("selfsigned.key"));
    // Both texts are well formed here, so the refusal can only come from checking the key against
    // the certificate.
    EXPECT_FALSE(CSSLctx::Create(true, cert.c_str(), otherKey.c_str(), false, nullptr, false, -1, nullptr));
    EXPECT_FALSE(CSSLctx::Create(true, cert.c_str(), "garbage", false, nullptr, false, -1, nullptr));
}

TEST(SslContext, ManagerFindsExactWildcardThenDefault)
{
    // The manager is shared by the whole process and nothing here removes the entries, so they,
    // and the default, stay registered after this test.
    auto& manager = sslctx_manager::instance();
    auto a = CSSLctx::Create(true, nullptr, nullptr, false, nullptr, false, -1, nullptr);
    auto b = CSSLctx::Create(true, nullptr, nullptr, false, nullptr, false, -1, nullptr);
    auto c = CSSLctx::Create(true, nullptr, nullptr, false, nullptr, false, -1, nullptr);
    auto d = CSSLctx::Create(true, nullptr, nullptr, false, nullptr, false, -1, nullptr);
    EXPECT_FALSE(manager.add("", a, false));
    EXPECT_FALSE(manager.add("x", nullptr, false));
    EXPECT_TRUE(manager.add("api.mgr.test", a, false));
    EXPECT_TRUE(manager.add("*.mgr.test", b, false));
    EXPECT_TRUE(manager.add("dflt", c, true));
    // This name also matches the wildcard entry, so getting a back shows that the exact name is
    // tried first.
    EXPECT_EQ(manager.find("api.mgr.test"), a);
    EXPECT_EQ(manager.find("www.mgr.test"), b);
    // Has neither an entry nor a dot to build a wildcard from, which leaves the default.
    EXPECT_EQ(manager.find("single"), c);
    EXPECT_TRUE(manager.add("api.mgr.test", d, false)); // replaces
    EXPECT_EQ(manager.find("api.mgr.test"), d);

    EXPECT_EQ(sslctx_manager::wildcard("a.b.c"), "*.b.c");
    EXPECT_EQ(sslctx_manager::wildcard("*.b.c"), "*.b.c");
    EXPECT_EQ(sslctx_manager::wildcard("plain"), "plain");
}

TEST(SslContext, AuthModeHandlerChoosesVerification)
{
    struct Off final : CSSLctx::IAuthModeHandler {
        void set(int32_t) override {}
        bool get() override { return false; }
    } off;
    EXPECT_TRUE(auth_mode_handler()->get());
    set_auth_mode_handler(&off);
    EXPECT_FALSE(auth_mode_handler()->get());
    // Null brings the built-in handler back instead of leaving none. It also has to happen before
    // the local handler goes out of scope, since the setting is global.
    set_auth_mode_handler(nullptr);
    EXPECT_TRUE(auth_mode_handler()->get());
    DefautlAuthModeHandler handler;
    // 0x100 is not zero, but its lowest byte is, so the mode reads as off.
    handler.set(0x100); // only the lowest byte counts
    EXPECT_FALSE(handler.get());
}

} // namespace
} // namespace tidestream::test
