// Both call paths through real proxies (tinyproxy CONNECT, microsocks SOCKS5 with credentials,
// dante SOCKS4) to nginx over TLS.
#include "interop_support.h"

#include "http/http_callmgr.h"
#include "http/http_handler.h"

#include "nginx_peer.h"
#include "proxy_peers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

using http::interop::Outcome;
using http::interop::Path;
using namespace vn::test::peers;

constexpr uint32_t kProxyRefused = 0xE010;

enum class Kind { tinyproxy, microsocks, dante };

struct ProxyCase {
    const char* name;
    Kind kind;
    const char* type;       // proxy_settings type: "1" HTTP, "2" SOCKS5, "3" SOCKS4
    const char* user;       // what the client gives
    const char* password;
    bool byAddress;         // the target as 127.0.0.1 instead of "localhost"
    bool passes;
};

class ProxyInteropTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        nginx = new NginxPeer();
        tinyproxy = new TinyproxyPeer("vornic", "right-secret");
        microsocks = new MicrosocksPeer("vornic", "right-secret");
        dante = new DantePeer();
        started = nginx->start() && tinyproxy->start() && microsocks->start() && dante->start();
    }
    static void TearDownTestSuite()
    {
        delete dante;
        delete microsocks;
        delete tinyproxy;
        delete nginx;
    }
    void SetUp() override
    {
        ASSERT_TRUE(started) << nginx->process().log() << tinyproxy->log() << microsocks->log() << dante->log();
        ASSERT_TRUE(http::start_callmgr());
    }
    void TearDown() override { http::stop_callmgr(); }

    static http::proxy_settings settingsFor(const ProxyCase& c)
    {
        const uint16_t port = c.kind == Kind::tinyproxy ? tinyproxy->port()
                              : c.kind == Kind::microsocks ? microsocks->port()
                                                           : dante->port();
        return http::proxy_settings{"127.0.0.1", std::to_string(port), c.user, c.password, "", c.type};
    }
    static std::string target(const ProxyCase& c)
    {
        return c.byAddress ? "127.0.0.1" : "localhost";
    }

    static inline NginxPeer* nginx = nullptr;
    static inline TinyproxyPeer* tinyproxy = nullptr;
    static inline MicrosocksPeer* microsocks = nullptr;
    static inline DantePeer* dante = nullptr;
    static inline bool started = false;
};

// tinyproxy answers wrong or missing credentials with "407 Proxy Authentication Required",
// microsocks with a non-zero authentication status. SOCKS4 carries only an address, so both SOCKS4
// layers resolve a host name on this side. The good cases come first, so a refused case would
// find their open tunnel if connections were shared across proxy settings.
const ProxyCase kCases[] = {
    {"tinyproxy CONNECT", Kind::tinyproxy, "1", "vornic", "right-secret", false, true},
    {"tinyproxy CONNECT, wrong password", Kind::tinyproxy, "1", "vornic", "wrong", false, false},
    {"tinyproxy CONNECT, no credentials", Kind::tinyproxy, "1", "", "", false, false},
    {"microsocks SOCKS5", Kind::microsocks, "2", "vornic", "right-secret", false, true},
    {"microsocks SOCKS5, wrong password", Kind::microsocks, "2", "vornic", "wrong", false, false},
    {"dante SOCKS4", Kind::dante, "3", "", "", true, true},
    {"dante SOCKS4, a host name", Kind::dante, "3", "", "", false, true},
};

TEST_F(ProxyInteropTest, ManagedCallsGoThroughOrGetTheProxyRefusal)
{
    for (const ProxyCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const http::proxy_settings proxy = settingsFor(c);
        const std::string url = "https://" + target(c) + ":" + std::to_string(nginx->httpsPort()) + "/files/hello.txt";
        const auto start = std::chrono::steady_clock::now();
        const Outcome got = http::interop::run(Path::managed, url, false, {}, 20000, &proxy);
        const auto spent = std::chrono::steady_clock::now() - start;
        if (c.passes) {
            EXPECT_EQ(got.code, 0);
            EXPECT_EQ(got.status, 200);
            EXPECT_EQ(got.content, "hello from nginx\n");
        } else {
            EXPECT_EQ(got.code, -1);
            EXPECT_EQ(got.reason, kProxyRefused);
            // The refusal ends the call; it does not wait for the call's time-out.
            EXPECT_LT(spent, std::chrono::seconds(5));
        }
    }
}

TEST_F(ProxyInteropTest, BlockingStreamsGoThroughOrFailTheConnect)
{
    for (const ProxyCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const http::proxy_settings proxy = settingsFor(c);
        int32_t error = 0;
        plinth::CRefObj<pexa::istream> stream = http::connect(target(c), nginx->httpsPort(), true, 10000, error, &proxy,
                                                              {}, {}, target(c), 0);
        if (!c.passes) {
            EXPECT_EQ(error, -1);
            continue;
        }
        ASSERT_EQ(error, 0);
        plinth::CRefObj<http::http_handler> exchange(
            new http::http_handler(target(c) + ":" + std::to_string(nginx->httpsPort()), "/files/hello.txt",
                                   http::kGet, {}, {}));
        EXPECT_EQ(exchange->call(stream.get(), 10000), 0);
        EXPECT_EQ(exchange->response.status(), 200u);
        EXPECT_EQ(exchange->response.body(), "hello from nginx\n");
        if (stream->bottom)
            stream->bottom->close(0);
    }
}

} // namespace
