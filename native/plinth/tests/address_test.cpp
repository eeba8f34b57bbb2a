/*
 * Checks the IP text parser and formatter, the socket address conversions and the host lookup
 * against fixed expected values. Text rules run as parameter tables, one row per case. The
 * PlinthResolve tests put ScriptedResolver in place through set_resolver, so their answers come
 * from its static fields and no name server is asked; the fixture then puts the earlier resolver
 * back. The IPv6 internet override is process-wide as well, so a test that sets it has to return
 * it to -1 for the tests that follow.
 */
#include "plinth/ip_address.h"
#include "plinth/resolver.h"
#include "plinth/socket_address.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <ostream>
#include <string>

using namespace plinth;

namespace {

struct ParseCase {
    int32_t family;
    const char* text;
    // 1 for parsed text, 0 for refused text, -1 for a family the parser does not know, such as 7
    // or 0 in the table.
    int result;
    const char* formatted; // when parsed
};

// GoogleTest finds this overload by its argument type and uses it to show the parameter in test
// output; without it the struct would be printed as raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.family << ' ' << c.text;
}

class PlinthIpText : public ::testing::TestWithParam<ParseCase> {};

TEST_P(PlinthIpText, ParsesAndFormats)
{
    const ParseCase& c = GetParam();
    uint8_t bytes[16];
    // Filled with a non-zero pattern so that a byte the parser forgets to write shows up in the
    // formatted text. With zeros, a half-written "::" would still look right.
    std::memset(bytes, 0xAB, sizeof bytes);
    ASSERT_EQ(ip_from_string(c.family, c.text, bytes), c.result) << c.text;
    if (c.result != 1)
        return;
    // 65 is enough for both families: the formatter refuses 64 for family 23 and 21 for family 2.
    char buffer[65];
    ASSERT_NE(ip_to_string(c.family, bytes, buffer, sizeof buffer), nullptr);
    EXPECT_STREQ(buffer, c.formatted) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    PlinthIpRules, PlinthIpText,
    ::testing::Values(
        ParseCase{2, "1.2.3.4", 1, "1.2.3.4"}, ParseCase{2, "1.2.3.4.", 1, "1.2.3.4"},
        ParseCase{2, "010.0.0.255", 1, "10.0.0.255"}, ParseCase{2, "1.2.3", 0, nullptr},
        ParseCase{2, "1.2.3.4.5", 0, nullptr}, ParseCase{2, "256.1.1.1", 0, nullptr},
        ParseCase{2, "+1.2.3.4", 0, nullptr}, ParseCase{2, " 1.2.3.4", 0, nullptr},
        ParseCase{2, "1..2.3", 0, nullptr}, ParseCase{2, "1.2.3.4..", 0, nullptr},
        ParseCase{2, "", 0, nullptr}, ParseCase{2, "99999999999.1.1.1", 0, nullptr},
        ParseCase{23, "::", 1, "::"}, ParseCase{23, "::1", 1, "::1"},
        ParseCase{23, "1:0:0:2:0:0:0:3", 1, "1:0:0:2::3"}, ParseCase{23, "1:0:0:2:0:0:3:4", 1, "1::2:0:0:3:4"},
        ParseCase{23, "::ffff:1.2.3.4", 1, "::ffff:1.2.3.4"}, ParseCase{23, "::FFFF:1.2.3.4", 1, "::ffff:1.2.3.4"},
        ParseCase{23, "::1.2.3.4", 1, "::1.2.3.4"}, ParseCase{23, "fe80::1", 1, "fe80::1"},
        ParseCase{23, "1:2:3:4:5:6:7:8", 1, "1:2:3:4:5:6:7:8"}, ParseCase{23, "1:2::", 1, "1:2::"},
        ParseCase{23, "1:0:2:3:4:5:6:7", 1, "1:0:2:3:4:5:6:7"}, ParseCase{23, "2001:DB8::A", 1, "2001:db8::a"},
        ParseCase{23, ":1:2:3:4:5:6:7:8", 1, "1:2:3:4:5:6:7:8"}, ParseCase{23, "::2:3", 1, "::0.2.0.3"},
        ParseCase{23, "0x1::", 0, nullptr}, ParseCase{23, "1:2:3:4:5:6:7:", 0, nullptr}, ParseCase{23, "1::2::3", 0, nullptr},
        ParseCase{23, "1:2:3", 0, nullptr}, ParseCase{23, "1:2:3:4:5:6:7:8:9", 0, nullptr},
        ParseCase{23, "::fff:1.2.3.4", 0, nullptr}, ParseCase{23, "::ffff:1.2.3", 0, nullptr},
        ParseCase{23, "g::", 0, nullptr}, ParseCase{23, "1.2.3.4", 0, nullptr}, ParseCase{23, "", 0, nullptr},
        ParseCase{7, "1.2.3.4", -1, nullptr}, ParseCase{0, "::", -1, nullptr}));

TEST(PlinthIpFormat, NullsAndSmallBuffersGiveNull)
{
    // Sixteen bytes, so the same array is long enough for both families.
    const uint8_t bytes[16] = {1, 2, 3, 4};
    char buffer[65];
    uint8_t out[16];
    EXPECT_EQ(ip_from_string(2, nullptr, out), 0);
    EXPECT_EQ(ip_from_string(23, "::1", nullptr), 0);
    EXPECT_EQ(ip_to_string(2, nullptr, buffer, sizeof buffer), nullptr);
    EXPECT_EQ(ip_to_string(2, bytes, nullptr, 65), nullptr);
    EXPECT_EQ(ip_to_string(2, bytes, buffer, 21), nullptr);
    EXPECT_NE(ip_to_string(2, bytes, buffer, 22), nullptr);
    EXPECT_EQ(ip_to_string(23, bytes, buffer, 64), nullptr);
    EXPECT_EQ(ip_to_string(0, bytes, buffer, sizeof buffer), nullptr);
}

TEST(PlinthIpAddress, ParseFallsBackToDefaultAndIsAnyByFamily)
{
    CIPAddress address;
    EXPECT_TRUE(address.Parse("0.0.0.0"));
    EXPECT_EQ(address.family(), kFamilyIPv4);
    EXPECT_TRUE(address.IsAny());
    EXPECT_TRUE(address.Parse("::"));
    EXPECT_EQ(address.family(), kFamilyIPv6);
    EXPECT_TRUE(address.IsAny());
    // The same object still holds "::" here, so this shows that a failed Parse clears the earlier
    // address instead of keeping it.
    EXPECT_FALSE(address.Parse("not an address"));
    EXPECT_EQ(address.family(), kFamilyNone);
    EXPECT_FALSE(address.IsAny());
    EXPECT_EQ(address.ToString(), "");
}

struct SocketCase {
    const char* text;
    bool ok;
    const char* host;
    // True when the host part is itself an IP address, false when it is a name that would need a
    // lookup.
    bool literal;
    uint16_t port;
    const char* formatted;
};

void PrintTo(const SocketCase& c, std::ostream* os)
{
    *os << c.text;
}

class PlinthSocketAddressText : public ::testing::TestWithParam<SocketCase> {};

TEST_P(PlinthSocketAddressText, FromString)
{
    const SocketCase& c = GetParam();
    CSocketAddress address;
    ASSERT_EQ(address.FromString(c.text), c.ok) << c.text;
    if (!c.ok)
        return;
    EXPECT_EQ(address.hostname(), c.host);
    EXPECT_EQ(address.literal(), c.literal);
    EXPECT_EQ(address.GetPort(), c.port);
    EXPECT_EQ(address.ToString(), c.formatted);
}

// The host ends at the first colon outside brackets: "fe80::1" gives host "fe80", and the
// remaining ":1" reads as port 0. Ports wrap to 16 bits, so 70000 becomes 70000 - 65536 = 4464.
// Brackets come back in the output for an IPv6 literal but not for a name, so "[x]:1" prints as
// "x:1". Text without a port is refused, even a complete "[::1]".
INSTANTIATE_TEST_SUITE_P(
    PlinthSocketForms, PlinthSocketAddressText,
    ::testing::Values(SocketCase{"[::1]:8080", true, "::1", true, 8080, "[::1]:8080"},
                      SocketCase{"1.2.3.4:80", true, "1.2.3.4", true, 80, "1.2.3.4:80"},
                      SocketCase{"example.org:443", true, "example.org", false, 443, "example.org:443"},
                      SocketCase{"fe80::1", true, "fe80", false, 0, "fe80:0"},
                      SocketCase{"host:70000", true, "host", false, 4464, "host:4464"},
                      SocketCase{"[x]:1", true, "x", false, 1, "x:1"},
                      SocketCase{"[::1]", false, "", false, 0, ""}, SocketCase{"hostonly", false, "", false, 0, ""},
                      SocketCase{"[", false, "", false, 0, ""}, SocketCase{"", false, "", false, 0, ""}));

TEST(PlinthSocketAddress, SystemAddressesRoundTrip)
{
    CSocketAddress v6;
    ASSERT_TRUE(v6.FromString("[fe80::2]:9000"));
    v6.setScopeId(3);
    sockaddr_storage storage;
    // The return value is the length of the structure written: 28 for sockaddr_in6, 16 for
    // sockaddr_in, and 0 when there is no address to write.
    ASSERT_EQ(v6.ToSockAddrStorage(&storage), 28);
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&storage);
    EXPECT_EQ(in6->sin6_family, AF_INET6);
    EXPECT_EQ(ntohs(in6->sin6_port), 9000);
    EXPECT_EQ(in6->sin6_scope_id, 3u);
    CSocketAddress back;
    ASSERT_TRUE(sockaddr_to_address(reinterpret_cast<const sockaddr*>(&storage), &back));
    EXPECT_EQ(back.ToString(), "[fe80::2]:9000");
    EXPECT_EQ(back.scopeId(), 3);
    // A sockaddr carries no host text, so the way back restores address, port and scope but leaves
    // the name empty.
    EXPECT_TRUE(back.hostname().empty());

    CSocketAddress v4;
    ASSERT_TRUE(v4.FromString("10.1.2.3:53"));
    ASSERT_EQ(v4.ToSockAddrStorage(&storage), 16);
    sockaddr_in in{};
    v4.ToSockAddrIn(&in);
    EXPECT_EQ(in.sin_family, AF_INET);
    EXPECT_EQ(ntohs(in.sin_port), 53);
    EXPECT_EQ(ntohl(in.sin_addr.s_addr), 0x0A010203u);

    CSocketAddress any;
    ASSERT_TRUE(any.FromString("name:1"));
    // A name that has not been looked up has no address, so nothing can be written.
    EXPECT_EQ(any.ToSockAddrStorage(&storage), 0);
    any.ToSockAddrIn(&in);
    // The structure still held AF_INET from the IPv4 check above, so 0 proves that the call
    // cleared it.
    EXPECT_EQ(in.sin_family, 0);
    storage.ss_family = AF_UNIX;
    EXPECT_FALSE(sockaddr_to_address(reinterpret_cast<const sockaddr*>(&storage), &back));
    EXPECT_FALSE(sockaddr_to_address(nullptr, &back));
}

// A scripted resolver: the answer list is built from the texts given.
struct ScriptedResolver {
    // Static because the resolver hooks are plain function pointers with no context argument.
    // SetUp does not reset the answers, so a test whose lookup succeeds must set them itself.
    static inline std::vector<std::string> answers;
    static inline bool fail = false;
    static inline bool hostEntry = false;
    static inline int released = 0;

    static int getAddrInfo(const char*, const char*, const addrinfo*, addrinfo** result)
    {
        if (fail)
            return EAI_NONAME;
        addrinfo* head = nullptr;
        // tail points at the link to fill next, which keeps the list in the order of the answers.
        // The tests depend on that order, since they expect the first suitable address.
        addrinfo** tail = &head;
        for (const std::string& text : answers) {
            auto* entry = new addrinfo{};
            // A colon occurs in IPv6 text but not in dotted IPv4, so it is enough to tell the two
            // apart.
            if (text.find(':') != std::string::npos) {
                auto* in6 = new sockaddr_in6{};
                in6->sin6_family = AF_INET6;
                inet_pton(AF_INET6, text.c_str(), &in6->sin6_addr);
                entry->ai_family = AF_INET6;
                entry->ai_addr = reinterpret_cast<sockaddr*>(in6);
            } else {
                auto* in = new sockaddr_in{};
                in->sin_family = AF_INET;
                inet_pton(AF_INET, text.c_str(), &in->sin_addr);
                entry->ai_family = AF_INET;
                entry->ai_addr = reinterpret_cast<sockaddr*>(in);
            }
            *tail = entry;
            tail = &entry->ai_next;
        }
        *result = head;
        // With no answers this is a success with a null list, the case the last row of
        // ChoosesByIPv6InternetAccess covers.
        return 0;
    }
    static void release(addrinfo* list)
    {
        // Counts calls, not entries, and counts a null list too.
        ++released;
        while (list) {
            addrinfo* next = list->ai_next;
            // Each address must be deleted as the type it was created with; ai_family records
            // which one that was.
            if (list->ai_family == AF_INET6)
                delete reinterpret_cast<sockaddr_in6*>(list->ai_addr);
            else
                delete reinterpret_cast<sockaddr_in*>(list->ai_addr);
            delete list;
            list = next;
        }
    }
    static hostent* byName(const char*)
    {
        static in_addr address{htonl(0x7F000002)};
        static char* list[] = {reinterpret_cast<char*>(&address), nullptr};
        static hostent entry{};
        entry.h_addrtype = AF_INET;
        entry.h_length = 4;
        entry.h_addr_list = list;
        return hostEntry ? &entry : nullptr;
    }
    // The entry is static, so there is nothing to free; the call is counted on the same counter as
    // release.
    static void releaseHost(hostent*) { ++released; }
};

class PlinthResolve : public ::testing::Test {
protected:
    void SetUp() override
    {
        ScriptedResolver::fail = false;
        ScriptedResolver::hostEntry = false;
        ScriptedResolver::released = 0;
        previous_ = set_resolver({&ScriptedResolver::getAddrInfo, &ScriptedResolver::release,
                                  &ScriptedResolver::byName, &ScriptedResolver::releaseHost});
    }
    void TearDown() override
    {
        set_resolver(previous_);
        // -1 withdraws the fixed answer, so later tests get the host's own one.
        set_ipv6_internet_override(-1);
    }
    ResolverFunctions previous_{};
};

TEST_F(PlinthResolve, ChoosesByIPv6InternetAccess)
{
    struct Case {
        std::vector<std::string> answers;
        int ipv6Internet;
        bool ok;
        const char* chosen;
    };
    // With IPv6 access the first answer wins whatever its family; without it the first IPv4 answer
    // is preferred.
    const Case cases[] = {
        {{"2001:db8::1", "192.0.2.1", "2001:db8::2"}, 1, true, "2001:db8::1"},
        {{"2001:db8::1", "192.0.2.1", "192.0.2.2"}, 0, true, "192.0.2.1"},
        {{"192.0.2.7"}, 1, true, "192.0.2.7"},
        // No IPv4 at all: the first IPv6 address all the same.
        {{"::1"}, 0, true, "::1"},
        {{"2001:db8::5", "2001:db8::6"}, 0, true, "2001:db8::5"},
        {{}, 1, false, ""},
    };
    for (const Case& c : cases) {
        ScriptedResolver::answers = c.answers;
        set_ipv6_internet_override(c.ipv6Internet);
        CIPAddress out;
        // Resolve prints a line when it drops an IPv6 answer; capturing it keeps it out of the
        // test output.
        testing::internal::CaptureStdout();
        EXPECT_EQ(CIPAddress::Resolve("host", out), c.ok);
        testing::internal::GetCapturedStdout();
        if (c.ok) {
            EXPECT_EQ(out.ToString(), c.chosen);
        }
    }
    // One release per lookup, so six for the six rows, the row with the empty list included.
    EXPECT_EQ(ScriptedResolver::released, static_cast<int>(std::size(cases)));
}

TEST_F(PlinthResolve, ReportsDroppedIPv6Answers)
{
    ScriptedResolver::answers = {"2001:db8::1", "192.0.2.1"};
    set_ipv6_internet_override(0);
    CIPAddress out;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(CIPAddress::Resolve("host", out));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "get 2001:db8::1 output ip6 failed\n");
}

TEST_F(PlinthResolve, FailedLookupFallsBackToHostEntry)
{
    ScriptedResolver::fail = true;
    CIPAddress out;
    // Both sources fail here: the address lookup reports an error and the host entry is null.
    EXPECT_FALSE(CIPAddress::Resolve("host", out));
    ScriptedResolver::hostEntry = true;
    ASSERT_TRUE(CIPAddress::Resolve("host", out));
    EXPECT_EQ(out.ToString(), "127.0.0.2");
    // The single release belongs to the host entry just used. A failed address lookup and a null
    // entry hand over nothing to release.
    EXPECT_EQ(ScriptedResolver::released, 1);
    // The host entry would still answer, so the null name itself is what gets refused.
    EXPECT_FALSE(CIPAddress::Resolve(nullptr, out));
}

TEST(PlinthSystemResolve, IPv6InternetAnswerCanBeFixed)
{
    set_ipv6_internet_override(1);
    EXPECT_TRUE(has_ipv6_internet());
    set_ipv6_internet_override(0);
    EXPECT_FALSE(has_ipv6_internet());
    set_ipv6_internet_override(-1);
    (void)has_ipv6_internet(); // the host's own answer; any value, no failure
}

TEST(PlinthSystemResolve, LoopbackLiteralResolves)
{
    set_ipv6_internet_override(0);
    CIPAddress out;
    testing::internal::CaptureStdout();
    const bool ok = CIPAddress::Resolve("::1", out);
    testing::internal::GetCapturedStdout();
    // Withdrawn before the assertion, because a failing ASSERT_TRUE leaves the test at once and
    // would skip it.
    set_ipv6_internet_override(-1);
    ASSERT_TRUE(ok);
    EXPECT_EQ(out.ToString(), "::1");
}

} // namespace
