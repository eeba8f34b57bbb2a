// nettool's blocking stack: HTTP CONNECT proxy with TLS over it, against
// openssl s_server with the test authority.

#include "../../tidestream/tests/child_process.h"
#include "../../tidestream/tests/test_support.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using tidestream::test::runProgram;
using tidestream::test::sendAll;

std::string readHead(int fd)
{
    std::string got;
    char c = 0;
    while (got.find("\r\n\r\n") == std::string::npos && ::recv(fd, &c, 1, 0) == 1)
        got.push_back(c);
    return got;
}

// Copies bytes both ways until one side closes.
void pump(int a, int b)
{
    pollfd fds[2] = {{a, POLLIN, 0}, {b, POLLIN, 0}};
    char buffer[4096];
    for (;;) {
        if (::poll(fds, 2, 5000) <= 0)
            return;
        for (int i = 0; i < 2; ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP)))
                continue;
            const ssize_t n = ::recv(fds[i].fd, buffer, sizeof buffer, 0);
            if (n <= 0 || !sendAll(fds[1 - i].fd, buffer, static_cast<std::size_t>(n)))
                return;
        }
    }
}

int connectLoopback(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// An HTTP CONNECT proxy that answers with the pieces given and then tunnels to `target`.
class TunnelProxy {
public:
    TunnelProxy(std::vector<std::string> pieces, uint16_t target)
        : m_pieces(std::move(pieces)), m_target(target),
          m_peer(AF_INET, [this](int fd) { session(fd); })
    {
    }
    uint16_t port() const { return m_peer.port(); }
    std::string request()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_request;
    }

private:
    void session(int fd)
    {
        const std::string head = readHead(fd);
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_request = head;
        }
        for (std::size_t i = 0; i < m_pieces.size(); ++i) {
            if (i > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            sendAll(fd, m_pieces[i].data(), m_pieces[i].size());
        }
        if (m_pieces.empty() || m_pieces[0].find(" 200 ") == std::string::npos)
            return;
        const int upstream = connectLoopback(m_target);
        if (upstream < 0)
            return;
        pump(fd, upstream);
        ::close(upstream);
    }

    std::vector<std::string> m_pieces;
    uint16_t m_target;
    std::mutex m_mutex;
    std::string m_request;
    tidestream::test::LoopbackPeer m_peer;
};

TEST(LayersCli, TlsThroughAnHttpProxy)
{
    const std::vector<std::vector<std::string>> replies = {
        {"HTTP/1.1 200 Connection established\r\n\r\n"},
        {"HTTP/1.1 200 Connection established\r\n", "\r\n"},
    };
    for (const auto& pieces : replies) {
        tidestream::test::OpensslServer server;
        ASSERT_TRUE(server.start(tidestream::test::pkiFile("localhost.pem"), tidestream::test::pkiFile("localhost.key")));
        TunnelProxy proxy(pieces, server.port());
        tidestream::test::RunResult run;
        std::thread client([&] {
            run = runProgram(NETTOOL_PATH, {"layers", server.address(), "--proxy=http,127.0.0.1:" + std::to_string(proxy.port()),
                                            "--tls=localhost", "--user=someone", "--password=secret"});
        });
        const bool greeted = server.process().waitForOutput("hello", 5000);
        server.process().writeInput("world\n");
        client.join();
        ASSERT_TRUE(greeted) << run.out << run.err;
        const std::string connectLine = "CONNECT 127.0.0.1:" + std::to_string(server.port()) + " HTTP/1.0\r\n";
        EXPECT_EQ(proxy.request().rfind(connectLine + "Proxy-Authorization: Basic ", 0), 0u) << proxy.request();
        EXPECT_NE(run.out.find("[http] send request ...\n>>>" + connectLine), std::string::npos) << run.out;
        EXPECT_EQ(run.out.find("secret"), std::string::npos);
        EXPECT_EQ(run.out.find("c29tZW9uZTpzZWNyZXQ"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("tcp_connect=0\nwrite=6\nread=world\n"), std::string::npos) << run.out;
        EXPECT_NE(run.err.find("1 [libsocket] Connected with "), std::string::npos) << run.err;
    }
}

TEST(LayersCli, RefusedTunnelsAndBadTargets)
{
    TunnelProxy refusing({"HTTP/1.1 407 X\r\n\r\n"}, 0);
    const auto refused = runProgram(NETTOOL_PATH, {"layers", "127.0.0.1:9", "--proxy=http,127.0.0.1:" + std::to_string(refusing.port()),
                                                   "--tls=localhost"});
    EXPECT_NE(refused.out.find("tcp_connect=-1\nwrite=-1\n"), std::string::npos) << refused.out;
    EXPECT_EQ(refused.exitCode, 1);

    tidestream::test::LoopbackPeer socks4(AF_INET, [](int fd) {
        char request[9];
        if (::recv(fd, request, sizeof request, MSG_WAITALL) == 9)
            sendAll(fd, "\x00\x5B\x00\x00\x00\x00\x00\x00", 8);
    });
    const auto rejected = runProgram(NETTOOL_PATH, {"layers", "127.0.0.1:9", "--proxy=socks4,127.0.0.1:" + std::to_string(socks4.port())});
    EXPECT_NE(rejected.out.find("tcp_connect=-1\n"), std::string::npos) << rejected.out;

    EXPECT_NE(runProgram(NETTOOL_PATH, {"layers", ""}).out.find("tcp_connect=-1\n"), std::string::npos);
    EXPECT_EQ(runProgram(NETTOOL_PATH, {"layers", "127.0.0.1:9", "--proxy=ftp,127.0.0.1:1"}).exitCode, 2);
}

} // namespace
