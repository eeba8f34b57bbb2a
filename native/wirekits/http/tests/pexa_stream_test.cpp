// Blocking layered streams against loopback proxy scripts.
#include "http/pexa_stream.h"

#include "../../tidestream/tests/child_process.h"
#include "../../tidestream/tests/test_support.h"

#include "plinth/ip_address.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace {

using tidestream::test::LoopbackPeer;
using tidestream::test::sendAll;

// Reads exactly n bytes, or until a CR LF CR LF when n is 0; "" on close or after 3 s.
std::string readFromClient(int fd, std::size_t n)
{
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end) {
        if (n != 0 ? got.size() >= n : got.find("\r\n\r\n") != std::string::npos)
            return got;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20) != 1)
            continue;
        char c[512];
        const ssize_t r = ::recv(fd, c, n != 0 ? std::min(sizeof c, n - got.size()) : 1, 0);
        if (r <= 0)
            break;
        got.append(c, static_cast<std::size_t>(r));
    }
    return {};
}

// What a proxy script saw, for the test to check after the handshake.
struct Seen {
    std::mutex mutex;
    std::vector<std::string> messages;
    void add(const std::string& m)
    {
        const std::lock_guard<std::mutex> lock(mutex);
        messages.push_back(m);
    }
    std::vector<std::string> all()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        return messages;
    }
};

// After the tunnel: one line in, the same line back.
void echoLine(int fd)
{
    std::string line;
    char c = 0;
    while (::recv(fd, &c, 1, 0) == 1) {
        line.push_back(c);
        if (c == '\n')
            break;
    }
    sendAll(fd, line.data(), line.size());
}

struct Stack {
    plinth::CRefObj<pexa::tcp_stream> tcp{new pexa::tcp_stream(plinth::kFamilyIPv4)};
    plinth::CRefObj<pexa::istream> top{tcp.get()};
};

// Writes a line through the top and reads what comes back.
std::string roundTrip(pexa::istream* top)
{
    const std::string line = "ping\n";
    if (top->write(line.data(), static_cast<int32_t>(line.size())) != static_cast<int32_t>(line.size()))
        return "write failed";
    char buffer[64] = {};
    const int32_t got = top->read(buffer, sizeof buffer);
    return got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : "read " + std::to_string(got);
}

TEST(PexaStream, ConnectBasics)
{
    Stack empty;
    EXPECT_EQ(empty.tcp->tcp_connect("", 80, 1000), -1);
    Stack refused;
    EXPECT_EQ(refused.tcp->tcp_connect("127.0.0.1", tidestream::test::closedLoopbackPort(), 1000), -1);
    EXPECT_LT(refused.top->write("x", 1), 0);

    LoopbackPeer echo(AF_INET, [](int fd) { echoLine(fd); });
    Stack direct;
    EXPECT_EQ(direct.tcp->tcp_connect("127.0.0.1", echo.port(), 1000), 0);
    EXPECT_EQ(roundTrip(direct.top.get()), "ping\n");
}

TEST(PexaStream, WaitsGoInSlices)
{
    LoopbackPeer quiet(AF_INET, [](int fd) { tidestream::test::readUntilClosed(fd, 2000); });
    Stack stack;
    ASSERT_EQ(stack.tcp->tcp_connect("127.0.0.1", quiet.port(), 1000), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(pexa::wait_readable(stack.tcp->socket(), 1300), 0);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1250));
    EXPECT_GT(pexa::wait_socket(stack.tcp->socket(), 1300, 1), 0);
}

TEST(PexaStream, HttpProxyReplies)
{
    struct Case {
        std::vector<std::string> pieces;
        int32_t result;
    };
    const Case cases[] = {
        {{"HTTP/1.1 200 Connection established\r\n\r\n"}, 0},
        {{"HTTP/1.0 200 OK\r\nVia: x\r\n\r\n"}, 0},
        {{"HTTP/1.1 206 Partial\r\n\r\n"}, 0},
        {{"HTTP/1.1 200 Connection", " established\r\n\r\n"}, 0},
        {{"HTTP/1.1 407 X\r\n\r\n"}, -1},
        {{"HTTP/1.1 403 No\r\nX: HTTP/1.1 200\r\n\r\n"}, -1},
        {{"HTTP/1.1 200 never ends"}, -1},
        {{std::string(1100, 'h')}, -1},
    };
    for (const Case& c : cases) {
        Seen seen;
        LoopbackPeer proxy(AF_INET, [&](int fd) {
            seen.add(readFromClient(fd, 0));
            for (std::size_t i = 0; i < c.pieces.size(); ++i) {
                if (i > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                sendAll(fd, c.pieces[i].data(), c.pieces[i].size());
            }
            if (c.pieces.size() == 1 && c.pieces[0].find("never") != std::string::npos)
                ::shutdown(fd, SHUT_WR);
            if (c.result == 0)
                echoLine(fd);
        });
        Stack stack;
        stack.top = pexa::make_http1proxy_stream(stack.top.get(), "example.test", 443, "", "");
        EXPECT_EQ(stack.tcp->tcp_connect("127.0.0.1", proxy.port(), 1000), c.result) << c.pieces[0];
        if (c.result == 0) {
            EXPECT_EQ(roundTrip(stack.top.get()), "ping\n");
        } else {
            EXPECT_LT(stack.top->write("x", 1), 0);
        }
        ASSERT_EQ(seen.all().size(), 1u);
        EXPECT_EQ(seen.all()[0], "CONNECT example.test:443 HTTP/1.0\r\n\r\n");
    }
}

TEST(PexaStream, HttpProxyCredentialsOnlyWhenBothAreGiven)
{
    for (const auto& [user, password, expected] :
         {std::tuple<std::string, std::string, std::string>{"u", "p", "Proxy-Authorization: Basic dTpw\r\n"},
          {"u", "", ""},
          {"", "p", ""}}) {
        Seen seen;
        LoopbackPeer proxy(AF_INET, [&](int fd) {
            seen.add(readFromClient(fd, 0));
            sendAll(fd, "HTTP/1.1 200 OK\r\n\r\n", 19);
        });
        Stack stack;
        stack.top = pexa::make_http1proxy_stream(stack.top.get(), "10.0.0.1", 80, user, password);
        testing::internal::CaptureStdout();
        EXPECT_EQ(stack.tcp->tcp_connect("127.0.0.1", proxy.port(), 1000), 0);
        const std::string printed = testing::internal::GetCapturedStdout();
        ASSERT_EQ(seen.all().size(), 1u);
        EXPECT_EQ(seen.all()[0], "CONNECT 10.0.0.1:80 HTTP/1.0\r\n" + expected + "\r\n");
        EXPECT_NE(printed.find("[http] send request ...\n>>>CONNECT 10.0.0.1:80 HTTP/1.0\r\n"), std::string::npos);
        EXPECT_EQ(printed.find("dTpw"), std::string::npos) << printed;
    }
}

TEST(PexaStream, Socks4Replies)
{
    for (const auto& [reply, result] : {std::pair<int, int32_t>{0x5A, 0}, {0x5B, -1}}) {
        Seen seen;
        LoopbackPeer proxy(AF_INET, [&, reply = reply](int fd) {
            seen.add(readFromClient(fd, 9));
            const char answer[8] = {0, static_cast<char>(reply), 0, 0, 0, 0, 0, 0};
            sendAll(fd, answer, sizeof answer);
            echoLine(fd);
        });
        Stack stack;
        stack.top = pexa::make_socks4proxy_stream(stack.top.get(), "127.0.0.1", 0x1F90);
        EXPECT_EQ(stack.tcp->tcp_connect("127.0.0.1", proxy.port(), 1000), result);
        ASSERT_EQ(seen.all().size(), 1u);
        EXPECT_EQ(seen.all()[0], std::string("\x04\x01\x1F\x90\x7F\x00\x00\x01\x00", 9));
        if (result == 0) {
            EXPECT_EQ(roundTrip(stack.top.get()), "ping\n");
        }
    }
}

TEST(PexaStream, Socks5Handshakes)
{
    struct Case {
        const char* name;
        std::string target;
        std::string method;      // the proxy's method reply
        std::string connectReply; // empty: the client must not get that far
        int32_t result;
        std::string connectRequest;
    };
    const std::string ok10("\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10);
    const Case cases[] = {
        {"no auth, IPv4", "10.1.2.3", std::string("\x05\x00", 2), ok10, 0,
         std::string("\x05\x01\x00\x01\x0A\x01\x02\x03\x01\xBB", 10)},
        {"no auth, name unresolved", "host.invalid", std::string("\x05\x00", 2), ok10, 0,
         std::string("\x05\x01\x00\x03\x0Chost.invalid\x01\xBB", 19)},
        {"method refused", "10.1.2.3", std::string("\x05\xFF", 2), "", -1, ""},
        {"connect refused", "10.1.2.3", std::string("\x05\x00", 2), std::string("\x05\x05\x00\x01\0\0\0\0\0\0", 10), -1,
         std::string("\x05\x01\x00\x01\x0A\x01\x02\x03\x01\xBB", 10)},
    };
    for (const Case& c : cases) {
        Seen seen;
        LoopbackPeer proxy(AF_INET, [&](int fd) {
            seen.add(readFromClient(fd, 4));
            sendAll(fd, c.method.data(), c.method.size());
            if (c.connectReply.empty())
                return;
            seen.add(readFromClient(fd, c.connectRequest.size()));
            sendAll(fd, c.connectReply.data(), c.connectReply.size());
            echoLine(fd);
        });
        Stack stack;
        stack.top = pexa::make_socks5proxy_stream(stack.top.get(), c.target, 443, "", "", "");
        EXPECT_EQ(stack.tcp->tcp_connect("127.0.0.1", proxy.port(), 1000), c.result) << c.name;
        const auto messages = seen.all();
        ASSERT_GE(messages.size(), 1u) << c.name;
        EXPECT_EQ(messages[0], std::string("\x05\x02\x00\x02", 4)) << c.name;
        if (!c.connectRequest.empty()) {
            ASSERT_EQ(messages.size(), 2u) << c.name;
            EXPECT_EQ(messages[1], c.connectRequest) << c.name;
        }
        if (c.result == 0) {
            EXPECT_EQ(roundTrip(stack.top.get()), "ping\n") << c.name;
        } else {
            EXPECT_LT(stack.top->write("x", 1), 0) << c.name;
        }
    }
}

TEST(PexaStream, Socks5UserPassword)
{
    for (const auto& [status, result] : {std::pair<char, int32_t>{0, 0}, {1, -1}}) {
        Seen seen;
        LoopbackPeer proxy(AF_INET, [&, status = status](int fd) {
            readFromClient(fd, 4);
            sendAll(fd, "\x05\x02", 2);
            seen.add(readFromClient(fd, 9));
            const char answer[2] = {1, status};
            sendAll(fd, answer, 2);
            if (status == 0) {
                readFromClient(fd, 10);
                sendAll(fd, "\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10);
            }
        });
        Stack stack;
        stack.top = pexa::make_socks5proxy_stream(stack.top.get(), "10.1.2.3", 443, "", "user", "pw");
        EXPECT_EQ(stack.tcp->tcp_connect("127.0.0.1", proxy.port(), 1000), result);
        ASSERT_EQ(seen.all().size(), 1u);
        EXPECT_EQ(seen.all()[0], std::string("\x01\x04user\x02pw", 9));
    }
}

TEST(PexaStream, TlsLayerWithoutTunnelFailsCleanly)
{
    LoopbackPeer proxy(AF_INET, [](int fd) {
        readFromClient(fd, 0);
        sendAll(fd, "HTTP/1.1 407 X\r\n\r\n", 18);
    });
    Stack stack;
    stack.top = pexa::make_http1proxy_stream(stack.top.get(), "127.0.0.1", 1, "", "");
    stack.top = pexa::make_ssl_stream(stack.top.get(), "localhost");
    EXPECT_EQ(stack.tcp->tcp_connect("127.0.0.1", proxy.port(), 1000), -1);
    char buffer[8];
    EXPECT_EQ(stack.top->write("x", 1), -1);
    EXPECT_EQ(stack.top->read(buffer, sizeof buffer), -1);
}

TEST(PexaStream, TlsHandshakeChecksTheServer)
{
    tidestream::test::OpensslServer trusted;
    ASSERT_TRUE(trusted.start(tidestream::test::pkiFile("localhost.pem"), tidestream::test::pkiFile("localhost.key")));
    Stack good;
    good.top = pexa::make_ssl_stream(good.top.get(), "localhost");
    EXPECT_EQ(good.tcp->tcp_connect("127.0.0.1", trusted.port(), 3000), 0);
    EXPECT_EQ(good.top->write("hi\n", 3), 3);
    EXPECT_TRUE(trusted.process().waitForOutput("hi", 3000));

    // A certificate that is not for the name, and one no trusted root signed.
    tidestream::test::OpensslServer wrongName;
    ASSERT_TRUE(wrongName.start(tidestream::test::pkiFile("localhost.pem"), tidestream::test::pkiFile("localhost.key")));
    Stack mismatch;
    mismatch.top = pexa::make_ssl_stream(mismatch.top.get(), "other.test");
    testing::internal::CaptureStderr();
    EXPECT_EQ(mismatch.tcp->tcp_connect("127.0.0.1", wrongName.port(), 3000), -1);
    tidestream::test::OpensslServer selfSigned;
    ASSERT_TRUE(selfSigned.start(tidestream::test::pkiFile("selfsigned.pem"), tidestream::test::pkiFile("selfsigned.key")));
    Stack untrusted;
    untrusted.top = pexa::make_ssl_stream(untrusted.top.get(), "localhost");
    EXPECT_EQ(untrusted.tcp->tcp_connect("127.0.0.1", selfSigned.port(), 3000), -1);
    testing::internal::GetCapturedStderr();
}

} // namespace
