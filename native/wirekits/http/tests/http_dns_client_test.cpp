// resolve_host with its HTTP-DNS fallback against a scripted loopback server.

#include "fake_lower_resolver.h"
#include "memory_cache_text.h"

#include "../../tidestream/tests/test_support.h"

#include "http/dns_cache.h"
#include "http/dns_resolve.h"
#include "http/http_dns_client.h"
#include "http/http_settings.h"
#include "http/resolved_endpoint.h"

#include "plinth/ip_address.h"

#include <gtest/gtest.h>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <cstring>
#include <set>

namespace http::test {
namespace {

using tidestream::test::LoopbackPeer;
using tidestream::test::sendAll;

int64_t g_clock = 1700000000;
int64_t testClock()
{
    return g_clock;
}

std::set<std::string> addressesOf(const hostent* entry)
{
    std::set<std::string> out;
    if (!entry)
        return out;
    for (char** it = entry->h_addr_list; *it; ++it) {
        uint8_t bytes[16] = {};
        std::memcpy(bytes, *it, 4);
        out.insert(plinth::CIPAddress(plinth::kFamilyIPv4, bytes).ToString());
    }
    return out;
}

// A fake HTTP-DNS server: records each request head and answers with the reply.
class FakeServer {
public:
    explicit FakeServer(std::string reply)
        : m_reply(std::move(reply)), m_peer(AF_INET, [this](int fd) { serve(fd); })
    {
        set_http_dns_server_address("127.0.0.1:" + std::to_string(m_peer.port()));
    }
    ~FakeServer() { set_http_dns_server_address(""); }
    std::string request()
    {
        std::lock_guard guard(m_lock);
        return m_request;
    }
    int connections() const { return m_connections.load(); }

private:
    void serve(int fd)
    {
        ++m_connections;
        std::string head;
        char c = 0;
        while (head.find("\r\n\r\n") == std::string::npos) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 3000) <= 0 || ::recv(fd, &c, 1, 0) != 1)
                break;
            head += c;
        }
        {
            std::lock_guard guard(m_lock);
            m_request = head;
        }
        if (!m_reply.empty())
            sendAll(fd, m_reply.data(), m_reply.size());
        tidestream::test::readUntilClosed(fd, m_reply.empty() ? 7000 : 2000);
    }

    std::string m_reply;
    std::mutex m_lock;
    std::string m_request;
    std::atomic<int> m_connections{0};
    LoopbackPeer m_peer;
};

std::string answer(const std::string& body, int contentLength = -1)
{
    const int length = contentLength < 0 ? static_cast<int>(body.size()) : contentLength;
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n" + body;
}

class HttpDnsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_clock = 1700000000;
        set_seconds_clock(&testClock);
        DnsCache::instance().Clear();
        DnsCache::instance().SetText(&memory);
    }
    void TearDown() override
    {
        DnsCache::instance().SetText(nullptr);
        DnsCache::instance().Clear();
        set_seconds_clock(nullptr);
    }
    FakeLowerResolver lower;
    MemoryText memory;
};

TEST_F(HttpDnsTest, QueryWhenTheSystemFails)
{
    FakeServer server(answer("1.2.3.4;5.6.7.8;,60"));
    const hostent* entry = resolve_host("nosuch.invalid");
    EXPECT_EQ(server.request(), "GET /d?dn=nosuch.invalid&ttl=1 HTTP/1.1\r\nUser-Agent: wdns 0.1\r\n\r\n");
    EXPECT_EQ(addressesOf(entry), (std::set<std::string>{"1.2.3.4", "5.6.7.8"}));
    // Recorded: the cache answers once the server is gone.
    EXPECT_NE(memory.text.find("nosuch.invalid"), std::string::npos);
}

TEST_F(HttpDnsTest, AnswersThatGiveNothing)
{
    struct Case {
        std::string reply;
        std::set<std::string> expected;
    };
    const Case cases[] = {
        {answer("1.2.3.4;60"), {}},                       // no comma
        {answer(",60"), {}},                              // nothing before it
        {answer("x", 0), {}},                             // body length 0
        {answer(std::string(1024, '1'), 1024), {}},       // body length 1024
        {"HTTP/1.1 200 OK\r\n\r\n", {}},                  // no length at all
        {answer("1.2.3.4;fe80::1;,60"), {"1.2.3.4"}},     // only IPv4 texts are taken
        {answer("junk;9.8.7.6;,60"), {"9.8.7.6"}},
        {answer("1.2.3.4;5.6.7.8;,60", 3), {}},           // body cut inside an address
    };
    int round = 0;
    for (const Case& c : cases) {
        FakeServer server(c.reply);
        const std::string name = "case" + std::to_string(round++) + ".invalid";
        EXPECT_EQ(addressesOf(resolve_host(name.c_str())), c.expected) << c.reply;
        EXPECT_EQ(server.connections(), 1) << c.reply;
    }
}

TEST_F(HttpDnsTest, NamesThatReachNoServer)
{
    FakeServer server(answer("1.2.3.4;,60"));
    EXPECT_EQ(resolve_host("evil.invalid\r\nX-Injected: 1"), nullptr);
    EXPECT_EQ(resolve_host("sp ace.invalid"), nullptr);
    EXPECT_EQ(resolve_host(std::string(67, 'a').c_str()), nullptr);
    EXPECT_EQ(server.connections(), 0);
    EXPECT_NE(resolve_host(std::string(66, 'a').c_str()), nullptr);

    const char* addresses[] = {"", "not-an-address", "0.0.0.0", "255.255.255.255", "127.0.0.1:0", "127.0.0.1:x"};
    for (const char* address : addresses) {
        set_http_dns_server_address(address);
        EXPECT_EQ(resolve_host("unset.invalid"), nullptr) << address;
    }
}

TEST_F(HttpDnsTest, RepeatedNamesGoStraightToTheServerForAWhile)
{
    lower.answer("busy.test", {"10.3.3.3"});
    FakeServer server(answer("7.7.7.7;,60"));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(addressesOf(resolve_host("busy.test")), std::set<std::string>{"10.3.3.3"});
    EXPECT_EQ(server.connections(), 0);
    g_clock += 301;
    EXPECT_EQ(addressesOf(resolve_host("busy.test")), std::set<std::string>{"7.7.7.7"});
    EXPECT_EQ(lower.hostCalls("busy.test"), 5);
    g_clock += 300; // past 600 s: counting starts again
    resolve_host("busy.test");
    EXPECT_EQ(server.connections(), 2);
    EXPECT_EQ(addressesOf(resolve_host("busy.test")), std::set<std::string>{"10.3.3.3"});
    EXPECT_EQ(lower.hostCalls("busy.test"), 6);
}

TEST_F(HttpDnsTest, EndpointFromTheFirstAddress)
{
    lower.answer("ep.test", {"10.4.4.4", "10.4.4.5"});
    const ResolvedEndpoint endpoint("ep.test", 8443);
    EXPECT_TRUE(endpoint.resolved());
    EXPECT_EQ(endpoint.ipText(), "10.4.4.4");
    EXPECT_EQ(endpoint.address().GetPort(), 8443);
    const ResolvedEndpoint none("none.invalid", 80);
    EXPECT_FALSE(none.resolved());
    EXPECT_EQ(none.address().GetPort(), 80);
}

// The one slow case: the wait for a silent server is five seconds by design.
TEST_F(HttpDnsTest, SilentServerTimesOut)
{
    FakeServer server("");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(resolve_host("silent.invalid"), nullptr);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_GE(waited.count(), 4900);
    EXPECT_LT(waited.count(), 7000);
}

TEST(HttpDnsBody, Parsing)
{
    std::vector<std::string> out;
    EXPECT_TRUE(HttpDnsClient::ParseBody("1.2.3.4;5.6.7.8;,60", out));
    EXPECT_EQ(out, (std::vector<std::string>{"1.2.3.4", "5.6.7.8"}));
    EXPECT_TRUE(HttpDnsClient::ParseBody("1.2.3.4,60,7", out));
    EXPECT_FALSE(HttpDnsClient::ParseBody("1.2.3.4", out));
    EXPECT_FALSE(HttpDnsClient::ParseBody(";;,1", out));
    EXPECT_TRUE(HttpDnsClient::QueryableName("a-b.c_d.9"));
    EXPECT_FALSE(HttpDnsClient::QueryableName("a&b"));
    EXPECT_FALSE(HttpDnsClient::QueryableName(""));
}

} // namespace
} // namespace http::test
