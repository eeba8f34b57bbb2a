// Proxy connectors against scripted loopback proxies that record what they receive.

#include "stream_fixture.h"

#include "tidestream/http_proxy_connector.h"
#include "tidestream/proxy_settings.h"
#include "tidestream/socks_proxy_connectors.h"

#include "plinth/base64.h"

#include <gtest/gtest.h>

#include <poll.h>

#include <cstring>
#include <memory>

namespace tidestream::test {
namespace {

std::string readExact(int fd, std::size_t n, int timeoutMs = 3000)
{
    std::string got;
    while (got.size() < n) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0)
            break;
        char c[512];
        const ssize_t r = ::recv(fd, c, std::min(sizeof c, n - got.size()), 0);
        if (r <= 0)
            break;
        got.append(c, static_cast<std::size_t>(r));
    }
    return got;
}

// Reads up to and including the blank line that ends an HTTP head.
std::string readHead(int fd)
{
    std::string head;
    while (head.find("\r\n\r\n") == std::string::npos) {
        const std::string c = readExact(fd, 1);
        if (c.empty())
            break;
        head += c;
    }
    return head;
}

// Records what the proxy received; the script decides the answers.
struct Recorded {
    std::mutex lock;
    std::string bytes;
    void add(const std::string& more)
    {
        std::lock_guard guard(lock);
        bytes += more;
    }
    std::string get()
    {
        std::lock_guard guard(lock);
        return bytes;
    }
};

std::string bin(std::initializer_list<int> bytes)
{
    std::string out;
    for (int b : bytes)
        out.push_back(static_cast<char>(b));
    return out;
}

class ProxyTest : public StreamFixture {
protected:
    void TearDown() override
    {
        if (face)
            face->SetHandler(nullptr);
        if (stream)
            stream->SetHandler(nullptr);
        StreamFixture::TearDown();
    }

    // Builds the connector of the type over a new socket stream and connects it to the proxy.
    void open(int type, const LoopbackPeer& proxy, const std::string& target, const std::string& user = {},
              const std::string& password = {})
    {
        stream = new CSockStream(1);
        int port = 0;
        face = settings.make_connector(port, user, password, {}, type, stream.get());
        ASSERT_NE(face, nullptr);
        static_cast<IProxyConnector*>(face)->SetTargetText(target.c_str());
        face->SetHandler(rec.get());
        CSockConnector::ConnectAddress(stream.get(), proxy.address().c_str(), nullptr, &reactor, kNoTimeout,
                                       kNoTimeout, kNoTimeout);
    }
    uint32_t waitClosed()
    {
        if (!rec->waitFor(kEventClosed, 5000))
            return 0xDEADu;
        for (const auto& e : rec->events())
            if (e.event == kEventClosed)
                return e.length;
        return 0xDEADu;
    }
    std::string receive(uint32_t n)
    {
        stream->Receive(nullptr, n, kNoTimeout);
        if (!rec->waitFor(kEventRecvComplete, 3000))
            return {};
        for (const auto& e : rec->events())
            if (e.event == kEventRecvComplete)
                return e.data;
        return {};
    }

    proxy_settings settings;
    plinth::CRefObj<CSockStream> stream;
    IBaseStream* face = nullptr;
    std::unique_ptr<EventRecorder> rec = std::make_unique<EventRecorder>();
};

TEST_F(ProxyTest, HttpConnectRequestText)
{
    struct Case {
        const char* user;
        const char* password;
        const char* auth;
    };
    const Case cases[] = {
        {"", "", nullptr},
        {"u", "p", "Proxy-Authorization: Basic dTpw\r\n"},
        {"u", "", nullptr}, // both are needed
    };
    for (const Case& c : cases) {
        Recorded seen;
        LoopbackPeer proxy(AF_INET, [&](int fd) {
            seen.add(readHead(fd));
            sendAll(fd, "HTTP/1.1 200 Connection established\r\n\r\n", 39);
            readUntilClosed(fd, 3000);
        });
        rec = std::make_unique<EventRecorder>();
        open(1, proxy, "127.0.0.1:4321", c.user, c.password);
        ASSERT_TRUE(rec->waitFor(kEventConnected)) << rec->summary();
        const std::string expected =
            std::string("CONNECT 127.0.0.1:4321 HTTP/1.0\r\n") + (c.auth ? c.auth : "") + "\r\n";
        EXPECT_EQ(seen.get(), expected) << c.user << "/" << c.password;
        stream->Close(0);
        face->SetHandler(nullptr);
        stream->SetHandler(nullptr);
    }
}

TEST_F(ProxyTest, HttpAnswersAcceptedOrRefused)
{
    struct Case {
        const char* answer;
        bool accepted;
    };
    const Case cases[] = {
        {"HTTP/1.1 200 Connection established\r\n\r\n", true},
        {"http/1.1 200 whatever\r\n\r\n", true},
        {"HTTP/1.1 206 Partial\r\n\r\n", true},
        {"HTTP/1.0 200 OK\r\n\r\n", true},
        {"HTTP/1.0 206 Partial\r\n\r\n", false},
        {"HTTP/1.1 407 Proxy Authentication Required\r\n\r\n", false},
        {"HTTP/1.1 502 Bad Gateway\r\nX: y\r\n\r\n", false},
    };
    for (const Case& c : cases) {
        LoopbackPeer proxy(AF_INET, [&](int fd) {
            readHead(fd);
            sendAll(fd, c.answer, std::strlen(c.answer));
            readUntilClosed(fd, 3000);
        });
        rec = std::make_unique<EventRecorder>();
        open(1, proxy, "127.0.0.1:80");
        if (c.accepted) {
            EXPECT_TRUE(rec->waitFor(kEventConnected)) << c.answer << rec->summary();
            EXPECT_EQ(static_cast<IProxyConnector*>(face)->State(), IProxyConnector::kEstablished);
        } else {
            EXPECT_EQ(waitClosed(), kCloseProxyRefused) << c.answer << rec->summary();
            EXPECT_EQ(rec->count(kEventConnected), 0);
            EXPECT_EQ(static_cast<IProxyConnector*>(face)->State(), IProxyConnector::kHttpRefused);
        }
        stream->Close(0);
        face->SetHandler(nullptr);
        stream->SetHandler(nullptr);
    }
}

TEST_F(ProxyTest, HttpTunnelKeepsBytesSentWithTheAnswer)
{
    LoopbackPeer proxy(AF_INET, [&](int fd) {
        readHead(fd);
        const std::string reply = "HTTP/1.1 200 Connection established\r\n\r\nhello";
        sendAll(fd, reply.data(), reply.size());
        readUntilClosed(fd, 3000);
    });
    open(1, proxy, "127.0.0.1:80");
    ASSERT_TRUE(rec->waitFor(kEventConnected));
    EXPECT_EQ(rec->lastSource(), stream.get()); // the socket stream itself carries the tunnel
    EXPECT_EQ(receive(5), "hello");
    EXPECT_EQ(face->GetPeerAddress(), "127.0.0.1:80");
    stream->Close(0);
}

TEST_F(ProxyTest, Socks4RequestAndReply)
{
    Recorded seen;
    std::string reply = bin({0, 0x5A, 0, 0, 0, 0, 0, 0});
    LoopbackPeer proxy(AF_INET, [&](int fd) {
        seen.add(readExact(fd, 9));
        sendAll(fd, reply.data(), reply.size());
        sendAll(fd, "tun", 3);
        readUntilClosed(fd, 3000);
    });
    open(3, proxy, "10.1.2.3:8080", "user", "secret");
    ASSERT_TRUE(rec->waitFor(kEventConnected)) << rec->summary();
    // No credentials, ever: the user id stays empty.
    EXPECT_EQ(seen.get(), bin({4, 1, 0x1F, 0x90, 10, 1, 2, 3, 0}));
    EXPECT_EQ(receive(3), "tun");
    stream->Close(0);
}

TEST_F(ProxyTest, Socks4RefusalAndNamesResolvedHere)
{
    Recorded seen;
    LoopbackPeer proxy(AF_INET, [&](int fd) {
        seen.add(readExact(fd, 9));
        const std::string reply = bin({0, 0x5B, 0, 0, 0, 0, 0, 0});
        sendAll(fd, reply.data(), reply.size());
        readUntilClosed(fd, 3000);
    });
    open(3, proxy, "localhost:80");
    EXPECT_EQ(waitClosed(), kCloseProxyRefused);
    EXPECT_EQ(seen.get(), bin({4, 1, 0, 80, 127, 0, 0, 1, 0}));
}

struct Socks5Script {
    std::string methodReply;
    std::string authReply;    // empty: not expected
    std::string connectReply; // empty: not sent
    std::string tunnel;
};

TEST_F(ProxyTest, Socks5Handshakes)
{
    const std::string ok4 = bin({5, 0, 0, 1, 10, 0, 0, 1, 0x1F, 0x90});
    std::string ok6 = bin({5, 0, 0, 4});
    ok6 += std::string(16, '\x01') + bin({0, 80});
    std::string okName = bin({5, 0, 0, 3, 4}) + "host" + bin({0, 80});
    struct Case {
        const char* what;
        Socks5Script script;
        bool auth;
        uint32_t closeCode; // 0: tunnel expected
    };
    const Case cases[] = {
        {"refused method", {bin({5, 0xFF}), "", "", ""}, false, kCloseSocks5MethodRefused},
        {"wrong version", {bin({4, 0}), "", "", ""}, false, kCloseSocks5MethodRefused},
        {"connect refused", {bin({5, 0}), "", bin({5, 1, 0, 1, 0, 0, 0, 0, 0, 0}), ""}, false,
         kCloseSocks5ConnectRefused},
        {"no auth, IPv4 bound", {bin({5, 0}), "", ok4, "abc"}, false, 0},
        {"IPv6 bound address", {bin({5, 0}), "", ok6, "abc"}, false, 0},
        {"name bound address", {bin({5, 0}), "", okName, "abc"}, false, 0},
        {"auth accepted", {bin({5, 2}), bin({1, 0}), ok4, "abc"}, true, 0},
        {"auth refused", {bin({5, 2}), bin({1, 1}), "", ""}, true, kCloseProxyRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Recorded greeting;
        Recorded auth;
        Recorded request;
        LoopbackPeer proxy(AF_INET, [&](int fd) {
            greeting.add(readExact(fd, 4));
            sendAll(fd, c.script.methodReply.data(), c.script.methodReply.size());
            if (!c.script.authReply.empty()) {
                auth.add(readExact(fd, 1 + 1 + 1 + 1 + 6));
                sendAll(fd, c.script.authReply.data(), c.script.authReply.size());
            }
            if (!c.script.connectReply.empty()) {
                request.add(readExact(fd, 7 + 9));
                const std::string out = c.script.connectReply + c.script.tunnel;
                sendAll(fd, out.data(), out.size()); // the tunnel's bytes right behind the reply
            }
            readUntilClosed(fd, 3000);
        });
        rec = std::make_unique<EventRecorder>();
        open(2, proxy, "localhost:80", c.auth ? "u" : "", c.auth ? "secret" : "");
        if (c.closeCode != 0) {
            EXPECT_EQ(waitClosed(), c.closeCode) << rec->summary();
        } else {
            ASSERT_TRUE(rec->waitFor(kEventConnected)) << rec->summary();
            EXPECT_EQ(receive(3), "abc");
            // A name goes to the proxy unresolved.
            EXPECT_EQ(request.get(), bin({5, 1, 0, 3, 9}) + "localhost" + bin({0, 80}));
        }
        EXPECT_EQ(greeting.get(), bin({5, 2, 0, 2}));
        if (c.auth) {
            EXPECT_EQ(auth.get(), bin({1, 1}) + "u" + bin({6}) + "secret");
        }
        stream->Close(0);
        face->SetHandler(nullptr);
        stream->SetHandler(nullptr);
    }
}

TEST_F(ProxyTest, Socks5AddressTarget)
{
    Recorded request;
    LoopbackPeer proxy(AF_INET, [&](int fd) {
        readExact(fd, 4);
        sendAll(fd, "\x05\x00", 2);
        request.add(readExact(fd, 10));
        const std::string ok = bin({5, 0, 0, 1, 0, 0, 0, 0, 0, 0});
        sendAll(fd, ok.data(), ok.size());
        readUntilClosed(fd, 3000);
    });
    open(2, proxy, "192.168.7.9:443");
    ASSERT_TRUE(rec->waitFor(kEventConnected)) << rec->summary();
    EXPECT_EQ(request.get(), bin({5, 1, 0, 1, 192, 168, 7, 9, 1, 0xBB}));
    stream->Close(0);
}

TEST_F(ProxyTest, ClosedDuringTheHandshakeReachesTheUser)
{
    LoopbackPeer proxy(AF_INET, [&](int fd) { readExact(fd, 4); });
    open(2, proxy, "localhost:80");
    EXPECT_NE(waitClosed(), 0xDEADu);
    EXPECT_EQ(rec->count(kEventConnected), 0);
}

TEST(ProxySettings, EnabledAndFactory)
{
    proxy_settings s;
    EXPECT_FALSE(s.enabled());
    s = {"h", "8080", "", "", "", "1"};
    EXPECT_TRUE(s.enabled());
    s.type = "0";
    EXPECT_FALSE(s.enabled());
    s = {"h", "", "", "", "", "2"};
    EXPECT_FALSE(s.enabled());

    int port = 0;
    EXPECT_EQ(s.make_connector(port, "", "", "", 1, nullptr), nullptr);
    for (int type : {0, 5, -1}) {
        plinth::CRefObj<CSockStream> stream(new CSockStream(1));
        EXPECT_EQ(s.make_connector(port, "", "", "", type, stream.get()), nullptr) << type;
    }
    plinth::CRefObj<CSockStream> stream(new CSockStream(1));
    IBaseStream* face = s.make_connector(port, "u", "p", "", 1, stream.get());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(static_cast<CHttpProxyConnector*>(static_cast<IProxyConnector*>(face))->RequestText(),
              "CONNECT  HTTP/1.0\r\nProxy-Authorization: Basic dTpw\r\n\r\n");
}

TEST(Base64, EncodesWithPaddingAndStopsAtTheBufferSize)
{
    struct Case {
        const char* input;
        std::size_t size;
        const char* expected;
        bool terminated;
    };
    const Case cases[] = {
        {"u:p", 200, "dTpw", true},
        {"a", 200, "YQ==", true},
        {"ab", 200, "YWI=", true},
        {"", 200, "", true},
        {"abcdef", 6, "YWJjZG", false}, // cut inside a group of four
        {"abc", 4, "YWJj", false},      // exactly full: no room for the zero
    };
    for (const Case& c : cases) {
        char out[201];
        std::memset(out, 'X', sizeof out);
        const std::size_t n = plinth::base64_encode(c.input, std::strlen(c.input), out, c.size);
        EXPECT_EQ(std::string(out, n), c.expected) << c.input;
        EXPECT_EQ(out[n] == '\0', c.terminated) << c.input;
    }
    EXPECT_EQ(plinth::base64_encode("abc", 3, nullptr, 10), 0u);
}

} // namespace
} // namespace tidestream::test
