// The user's proxy settings read through the registry stand-in, and the key-value splitter.

#include "registry_standin_fixture.h"
#include "stream_fixture.h"

#include "tidestream/proxy_connector.h"
#include "tidestream/proxy_settings.h"
#include "tidestream/system_proxy.h"

#include <gtest/gtest.h>

namespace tidestream::test {
namespace {

// Writes each character as its byte followed by a zero byte, the little-endian UTF-16 form: 'h'
// (0x68) becomes "6800". This holds for ASCII input only.
std::string utf16Hex(const std::string& ascii, bool terminated)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    // Unsigned, so that the shift cannot give a negative index.
    for (unsigned char c : ascii) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
        hex += "00";
    }
    // One zero unit, two bytes long, ends the text.
    if (terminated)
        hex += "0000";
    return hex;
}

// What one lookup must give. A null host skips the port check too, for results that leave nothing
// worth comparing.
struct Expect {
    const char* scheme;
    int result;
    const char* host; // checked when not null
    int port;
};

using SystemProxyTest = RegistryStandinTest;

// The results tell the failures apart: -1 for a value without a port separator, -2 when no entry
// serves the scheme and -4 for an empty text. A bare "proxy:8080" serves http, https and ftp; for
// socks the result is -2, though host and port are filled in.
TEST_F(SystemProxyTest, ReadsTheSchemesEntry)
{
    struct Case {
        const char* server;
        std::vector<Expect> expects;
    };
    const Case cases[] = {
        {"http=h1:81;https=h2:82", {{"https", 0, "h2", 82}, {"http", 0, "h1", 81}, {"socks", -2, nullptr, 0}}},
        {"proxy:8080", {{"http", 0, "proxy", 8080}, {"https", 0, "proxy", 8080}, {"ftp", 0, "proxy", 8080},
                        {"socks", -2, "proxy", 8080}}},
        {" https =h2:82;", {{"https", 0, "h2", 82}}},      // blanks around the key do not matter
        {"https= h2:82", {{"https", 0, " h2", 82}}},       // the value is not trimmed
        {"https=h2:abc", {{"https", 0, "h2", 0}}},         // a port that is no number
        {"https=h2", {{"https", -1, nullptr, 0}}},         // no port separator
        {"https=;http=h1:81", {{"https", -2, nullptr, 0}}},
        {"HTTPS=h2:82", {{"https", -2, nullptr, 0}}},      // keys are case-sensitive
        {"noport", {{"http", -1, nullptr, 0}}},
        {"", {{"https", -4, nullptr, 0}}},
    };
    setDword("ProxyEnable", 1);
    for (const Case& c : cases) {
        setText("ProxyServer", c.server);
        for (const Expect& e : c.expects) {
            // Neither start value is an expected result, so a lookup that writes nothing cannot
            // pass on what an earlier one left behind.
            std::string host = "unset";
            int port = -7;
            EXPECT_EQ(read_system_proxy(e.scheme, host, port), e.result) << c.server << " " << e.scheme;
            if (e.host) {
                EXPECT_EQ(host, e.host) << c.server << " " << e.scheme;
                EXPECT_EQ(port, e.port) << c.server << " " << e.scheme;
            }
        }
    }
}

// Builds the settings up one at a time until a read succeeds, then breaks the server value in one
// way after another. The success in between shows that the failures come from the change just
// made.
TEST_F(SystemProxyTest, UnreadableSettingsGiveMinusOne)
{
    std::string host;
    int port = 0;
    EXPECT_EQ(read_system_proxy("https", host, port), -1); // no key at all

    setText("ProxyServer", "https=h2:82");
    EXPECT_EQ(read_system_proxy("https", host, port), -1); // ProxyEnable missing
    setDword("ProxyEnable", 0);
    EXPECT_EQ(read_system_proxy("https", host, port), -1);
    setDword("ProxyEnable", 1);
    EXPECT_EQ(read_system_proxy("https", host, port), 0);

    struct Case {
        const char* what;
        std::string hex;
        uint32_t type;
    };
    // The first three rows keep the text that was just read successfully, so only type, length or
    // terminator can be at fault. That text takes 24 bytes with its terminator, and the extra "00"
    // makes 25, which is no whole number of units. 260 units fill 520 bytes exactly and leave no
    // room for a terminator; 300 units and a terminator need 602.
    const Case cases[] = {
        {"binary type", utf16Hex("https=h2:82", true), 3},
        {"odd length", utf16Hex("https=h2:82", true) + "00", 1},
        {"no terminator", utf16Hex("https=h2:82", false), 1},
        {"260 units, no terminator", utf16Hex(std::string(260, 'a'), false), 1},
        {"longer than 520 bytes", utf16Hex(std::string(300, 'a'), true), 1},
    };
    for (const Case& c : cases) {
        setHex("ProxyServer", c.hex, c.type);
        EXPECT_EQ(read_system_proxy("https", host, port), -1) << c.what;
    }
    setHex("ProxyServer", utf16Hex("https=h2:82", true), 2); // an expandable text reads the same
    EXPECT_EQ(read_system_proxy("https", host, port), 0);
    // A value that is present but empty gives -4, while a missing one below gives -1.
    setHex("ProxyServer", "", 1);
    EXPECT_EQ(read_system_proxy("https", host, port), -4);
    removeValue("ProxyServer");
    EXPECT_EQ(read_system_proxy("https", host, port), -1);
    removeKey();
    EXPECT_EQ(read_system_proxy("https", host, port), -1);
}

TEST_F(SystemProxyTest, EveryCallIsLoggedWithItsValues)
{
    setDword("ProxyEnable", 1);
    setText("ProxyServer", "https=h2:82");
    std::string host;
    int port = 0;
    ASSERT_EQ(read_system_proxy("https", host, port), 0);
    const std::string log = callLog();
    EXPECT_NE(log.find(R"({"args":[2147483649,"Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings",0,131097],"fn":"RegOpenKeyExW","ret":0})"),
              std::string::npos)
        << log;
    // The searched text starts after the first argument, the key handle, so the test does not
    // depend on the handle's value.
    EXPECT_NE(log.find(R"(,"ProxyEnable",4],"fn":"RegQueryValueExW","ret":0})"), std::string::npos) << log;
    EXPECT_NE(log.find(R"(,"ProxyServer",520],"fn":"RegQueryValueExW","ret":0})"), std::string::npos) << log;
    EXPECT_NE(log.find(R"("fn":"RegCloseKey","ret":0})"), std::string::npos) << log;
}

TEST_F(SystemProxyTest, SystemTypeTunnelsThroughTheHttpsEntry)
{
    // Declared before the peer, whose destructor joins the thread that writes here.
    std::string seen;
    std::mutex lock;
    LoopbackPeer proxy(AF_INET, [&](int fd) {
        std::string head;
        char c = 0;
        // Reads single bytes so that nothing after the blank line is taken. A closed or failed
        // connection ends the loop as well.
        while (head.find("\r\n\r\n") == std::string::npos && ::recv(fd, &c, 1, 0) == 1)
            head += c;
        {
            std::lock_guard guard(lock);
            seen = head;
        }
        const std::string reply = "HTTP/1.1 200 OK\r\n\r\n";
        sendAll(fd, reply.data(), reply.size());
        // Keeps the connection open until the client closes it or three seconds pass; the peer
        // closes the socket as soon as this script returns.
        readUntilClosed(fd, 3000);
    });
    setDword("ProxyEnable", 1);
    // The http entry names another host, so a lookup under the wrong scheme could not reach this
    // peer.
    setText("ProxyServer", "http=h1:81;https=127.0.0.1:" + std::to_string(proxy.port()));

    CReactor reactor;
    ASSERT_TRUE(reactor.Start(1));
    plinth::CRefObj<CSockStream> stream(new CSockStream(1));
    proxy_settings settings{"ignored", "1", "", "", "", "4"};
    int port = 0;
    // Puts the proxy found in the settings into settings.host and port; the host given at
    // construction is overwritten, as the next checks show.
    IBaseStream* face = settings.make_connector(port, "", "", "", 4, stream.get());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(settings.host, "127.0.0.1");
    EXPECT_EQ(port, proxy.port());
    EventRecorder recorder;
    // Set before the connect, because the request sent to the proxy is built from it.
    static_cast<IProxyConnector*>(face)->SetTargetText("example.test:443");
    face->SetHandler(&recorder);
    // The socket connects to the proxy and not to the target, which appears only in the CONNECT
    // line.
    const std::string address = settings.host + ":" + std::to_string(port);
    CSockConnector::ConnectAddress(stream.get(), address.c_str(), nullptr, &reactor, kNoTimeout, kNoTimeout,
                                   kNoTimeout);
    EXPECT_TRUE(recorder.waitFor(kEventConnected)) << recorder.summary();
    {
        std::lock_guard guard(lock);
        EXPECT_EQ(seen, "CONNECT example.test:443 HTTP/1.0\r\n\r\n");
    }
    stream->Close(0);
    stream->SetHandler(nullptr);
    reactor.Stop();

    // Nothing usable in the settings: no connector.
    setText("ProxyServer", "ftp=h:1");
    plinth::CRefObj<CSockStream> other(new CSockStream(1));
    EXPECT_EQ(settings.make_connector(port, "", "", "", 4, other.get()), nullptr);
}

TEST(KeyValueSplitter, PiecesKeysAndValues)
{
    // Keys are trimmed and values are not. The empty piece between the two semicolons becomes an
    // empty key, while the final semicolon adds nothing. The list is ordered by key, and equal
    // keys keep their input order.
    const KeyValueList list = split_key_values(" a =1;b= 2 ;;noequals;a=3;", ';', '=');
    std::vector<std::pair<std::string, std::string>> flat(list.begin(), list.end());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"", ""}, {"a", "1"}, {"a", "3"}, {"b", " 2 "}, {"noequals", ""}};
    EXPECT_EQ(flat, expected);
    EXPECT_EQ(key_value_lookup(list, "a"), "1"); // the first of several, in input order
    // A missing key looks the same as one with an empty value, such as "noequals".
    EXPECT_EQ(key_value_lookup(list, "zz"), "");
    EXPECT_TRUE(split_key_values("", ';', '=').empty());
    std::string first, second;
    EXPECT_FALSE(split_at("abc", first, second, ':'));
    // Splits at the first separator only, so the rest may contain more of them.
    EXPECT_TRUE(split_at("h:1:2", first, second, ':'));
    EXPECT_EQ(first, "h");
    EXPECT_EQ(second, "1:2");
}

} // namespace
} // namespace tidestream::test
