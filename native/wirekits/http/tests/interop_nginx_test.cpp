// The HTTP client's two call paths against nginx, over HTTP and HTTPS.
#include "interop_support.h"

#include "http/call_sync.h"
#include "http/http_callmgr.h"

#include "nginx_peer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

namespace {

using http::interop::Outcome;
using http::interop::Path;
using vn::test::peers::NginxPeer;

struct Mode {
    Path path;
    bool tls;
};

std::string modeName(const ::testing::TestParamInfo<Mode>& info)
{
    return std::string(info.param.path == Path::managed ? "Managed" : "Blocking") + (info.param.tls ? "Https" : "Http");
}

class NginxHttpTest : public ::testing::TestWithParam<Mode> {
protected:
    static void SetUpTestSuite()
    {
        nginx = new NginxPeer();
        for (const auto& [name, size] : kSizes)
            nginx->writeFile("files/" + name, http::interop::patternBody(size, static_cast<unsigned>(size)));
        // Relative Location headers, a connection ended after 50 requests, and one ended after 1 s idle.
        nginx->addServerConfig("    location = /rel/1 { absolute_redirect off; return 302 /rel/2; }\n"
                               "    location = /rel/2 { absolute_redirect off; return 302 /files/hello.txt; }\n"
                               "    location /fifty/ { keepalive_requests 50; alias " + nginx->folder() + "/www/; }\n"
                               "    location /idle/ { keepalive_timeout 1s; alias " + nginx->folder() + "/www/; }\n"
                               "    location = /cookie/set { add_header Set-Cookie 'visit=n1; Path=/cookie'; return 302 /cookie/echo; }\n"
                               "    location = /cookie/echo { default_type text/plain; return 200 'cookie=$http_cookie'; }");
        started = nginx->start();
    }
    static void TearDownTestSuite()
    {
        delete nginx;
        nginx = nullptr;
    }
    void SetUp() override
    {
        ASSERT_TRUE(started) << nginx->process().log();
        nginx->clearAccessLog();
        ASSERT_TRUE(http::start_callmgr());
    }
    void TearDown() override
    {
        http::stop_callmgr();
        http::keepalive_clear();
    }

    std::string url(const std::string& path) const { return nginx->url(path, GetParam().tls); }
    Outcome get(const std::string& path) const { return http::interop::run(GetParam().path, url(path)); }
    Outcome post(const std::string& path, const std::string& body) const
    {
        return http::interop::run(GetParam().path, url(path), true, body, 120000);
    }
    // nginx writes a request's line once the answer is out, which may be just after the client read it.
    static std::vector<NginxPeer::AccessEntry> waitForAccessEntries(std::size_t count)
    {
        for (int i = 0; i < 200 && nginx->accessLog().size() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return nginx->accessLog();
    }

    static inline const std::vector<std::pair<std::string, std::size_t>> kSizes = {
        {"0.bin", 0}, {"1.bin", 1}, {"64k.bin", 64 * 1024}, {"64m.bin", 64 * 1024 * 1024}};
    static inline NginxPeer* nginx = nullptr;
    static inline bool started = false;
};

TEST_P(NginxHttpTest, GetsBodiesOfEverySizeWhole)
{
    for (const auto& [name, size] : kSizes) {
        SCOPED_TRACE(name);
        const Outcome got = get("/files/" + name);
        EXPECT_EQ(got.code, 0);
        EXPECT_EQ(got.status, 200);
        ASSERT_EQ(got.content.size(), size);
        EXPECT_EQ(http::interop::sha256Hex(got.content),
                  http::interop::sha256Hex(http::interop::patternBody(size, static_cast<unsigned>(size))));
    }
}

// nginx's echo location reads the whole body and sends it back chunked.
TEST_P(NginxHttpTest, PostsBodiesOfEverySizeWhole)
{
    for (const auto& [name, size] : kSizes) {
        SCOPED_TRACE(name);
        const std::string body = http::interop::patternBody(size, 7);
        const Outcome got = post("/echo", body);
        EXPECT_EQ(got.code, 0);
        EXPECT_EQ(got.status, 200);
        ASSERT_EQ(got.content.size(), size);
        EXPECT_EQ(http::interop::sha256Hex(got.content), http::interop::sha256Hex(body));
    }
    const auto log = waitForAccessEntries(kSizes.size());
    ASSERT_EQ(log.size(), kSizes.size());
    for (const auto& entry : log) {
        EXPECT_EQ(entry.method, "POST");
        EXPECT_EQ(entry.status, 200);
    }
}

TEST_P(NginxHttpTest, ChunkedAnswerIsJoined)
{
    const Outcome got = get("/chunked");
    EXPECT_EQ(got.code, 0);
    std::string expected;
    for (int i = 0; i < 1000; ++i)
        expected += "0123456789abcdef";
    EXPECT_EQ(got.content, expected);
}

TEST_P(NginxHttpTest, RedirectChainOfThreeIsFollowed)
{
    const Outcome got = get("/hop/1");
    EXPECT_EQ(got.code, 0);
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.content, "hello from nginx\n");
    const auto log = waitForAccessEntries(4);
    std::vector<std::string> uris;
    for (const auto& entry : log)
        uris.push_back(entry.uri + " " + std::to_string(entry.status));
    EXPECT_EQ(uris, (std::vector<std::string>{"/hop/1 302", "/hop/2 302", "/hop/3 302", "/files/hello.txt 200"}));
}

// nginx answers a missing file with 404 and its own HTML page: the status is the call's error.
TEST_P(NginxHttpTest, NotFoundIsTheErrorWithItsPage)
{
    const Outcome got = get("/files/missing.txt");
    EXPECT_EQ(got.code, 404);
    EXPECT_EQ(got.status, 404);
    EXPECT_NE(got.content.find("404 Not Found"), std::string::npos) << got.content;
}

TEST_P(NginxHttpTest, HundredSequentialRequestsShareOneConnection)
{
    nginx->clearAccessLog();
    for (int i = 0; i < 100; ++i) {
        const Outcome got = get("/files/1.bin");
        ASSERT_EQ(got.code, 0) << "request " << i;
    }
    const auto log = waitForAccessEntries(100);
    ASSERT_EQ(log.size(), 100u);
    std::set<uint64_t> connections;
    for (const auto& entry : log)
        connections.insert(entry.connection);
    EXPECT_EQ(connections.size(), 1u);
    EXPECT_EQ(log.back().requestOnConnection - log.front().requestOnConnection, 99u);
}

// With "absolute_redirect off" nginx sends Location as a path only.
TEST_P(NginxHttpTest, RelativeRedirectsAreFollowed)
{
    const Outcome got = get("/rel/1");
    EXPECT_EQ(got.code, 0);
    EXPECT_EQ(got.content, "hello from nginx\n");
    EXPECT_EQ(waitForAccessEntries(3).size(), 3u);
}

// A cookie nginx sets on a redirect goes with the request that follows it. nginx writes the
// attribute as "Path" (capital P, as most servers do); the jar skips attribute names only in lower
// case, so "Path" is kept and sent as a cookie of its own.
TEST_P(NginxHttpTest, CookieOfARedirectIsSentToItsTarget)
{
    const Outcome got = get("/cookie/set");
    EXPECT_EQ(got.code, 0);
    EXPECT_EQ(got.content, "cookie=Path=/cookie; visit=n1");
}

// nginx ends a connection after "keepalive_requests" answers, announcing it with
// "Connection: close" on the last one: the next request goes on a new connection.
TEST_P(NginxHttpTest, ServerEndingTheConnectionAfterFiftyRequestsLosesNone)
{
    for (int i = 0; i < 120; ++i) {
        const Outcome got = get("/fifty/files/hello.txt");
        ASSERT_EQ(got.code, 0) << "request " << i;
        ASSERT_EQ(got.content, "hello from nginx\n") << "request " << i;
    }
    const auto log = waitForAccessEntries(120);
    ASSERT_EQ(log.size(), 120u);
    std::set<uint64_t> connections;
    for (const auto& entry : log)
        connections.insert(entry.connection);
    EXPECT_EQ(connections.size(), 3u);
}

// nginx closes a kept-alive connection that stayed idle past "keepalive_timeout".
TEST_P(NginxHttpTest, ConnectionClosedWhileIdleIsReplaced)
{
    ASSERT_EQ(get("/idle/files/hello.txt").code, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
    const Outcome got = get("/idle/files/hello.txt");
    EXPECT_EQ(got.code, 0);
    EXPECT_EQ(got.content, "hello from nginx\n");
    const auto log = waitForAccessEntries(2);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_NE(log[0].connection, log[1].connection);
}

INSTANTIATE_TEST_SUITE_P(Paths, NginxHttpTest,
                         ::testing::Values(Mode{Path::managed, false}, Mode{Path::managed, true},
                                           Mode{Path::blocking, false}, Mode{Path::blocking, true}),
                         modeName);

} // namespace
