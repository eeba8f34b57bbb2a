// nettool's tls, proxy, sysproxy, resolve and hostent verbs from the outside.

#include "child_process.h"
#include "registry_standin_fixture.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>

namespace tidestream::test {
namespace {

RunResult nettool(const std::vector<std::string>& args)
{
    return runProgram(NETTOOL_PATH, args, 15000);
}

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::string readHeadFrom(int fd)
{
    std::string head;
    char c = 0;
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 3000) <= 0 || ::recv(fd, &c, 1, 0) != 1)
            break;
        head += c;
    }
    return head;
}

TEST(NettoolTls, VerificationAndFailures)
{
    {
        OpensslServer server;
        ASSERT_TRUE(server.start(pkiFile("selfsigned.pem"), pkiFile("selfsigned.key")));
        const auto run = nettool({"tls", server.address(), "--name=localhost"});
        EXPECT_TRUE(has(run.out, "closed 57395")) << run.out << run.err;
    }
    {
        OpensslServer server;
        ASSERT_TRUE(server.start(pkiFile("selfsigned.pem"), pkiFile("selfsigned.key")));
        const auto run = nettool({"tls", server.address(), "--name=localhost", "--verify=0"});
        EXPECT_TRUE(has(run.out, "0(0)")) << run.out;
        EXPECT_TRUE(std::regex_search(run.err, std::regex("8 \\[SSLStream::CheckOK\\] use cipher \\S+ \\d+ \\S+ " +
                                                          server.address())))
            << run.err;
    }
    {
        OpensslServer server;
        ASSERT_TRUE(server.start(pkiFile("localhost.pem"), pkiFile("localhost.key")));
        const auto run = nettool({"tls", server.address(), "--name=other"});
        EXPECT_TRUE(has(run.out, "closed 57395")) << run.out;
    }
    {
        OpensslServer server;
        ASSERT_TRUE(server.start(pkiFile("localhost.pem"), pkiFile("localhost.key")));
        const auto run = nettool({"tls", server.address(), "--name=localhost", "--method=4"});
        EXPECT_TRUE(has(run.out, "InitSSL failed\r\n")) << run.out;
        EXPECT_TRUE(has(run.out, "closed 0")) << run.out;
    }
}

TEST(NettoolTls, PeerEndsItsSessionDuringAReceive)
{
    OpensslServer server;
    ASSERT_TRUE(server.start(pkiFile("localhost.pem"), pkiFile("localhost.key"), true));
    std::thread closer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        server.process().writeInput("bye");
        server.process().closeInput();
    });
    const auto run = nettool({"tls", server.address(), "--name=localhost", "--recv=100"});
    closer.join();
    EXPECT_TRUE(has(run.out, "0(0)")) << run.out;
    EXPECT_TRUE(has(run.out, "closed 57448")) << run.out;
}

TEST(NettoolProxy, HttpConnectAndTunnel)
{
    std::mutex lock;
    std::string seen;
    LoopbackPeer proxy(AF_INET, [&](int fd) {
        const std::string head = readHeadFrom(fd);
        {
            std::lock_guard guard(lock);
            seen = head;
        }
        const std::string reply = "HTTP/1.1 200 Connection established\r\n\r\nhello";
        sendAll(fd, reply.data(), reply.size());
        readUntilClosed(fd, 3000);
    });
    const auto run = nettool({"proxy", "http", proxy.address(), "127.0.0.1:7", "--user=u", "--password=p", "--recv=5"});
    EXPECT_TRUE(has(run.out, "0(0)")) << run.out;
    EXPECT_TRUE(has(run.out, "received hello")) << run.out;
    std::lock_guard guard(lock);
    EXPECT_EQ(seen, "CONNECT 127.0.0.1:7 HTTP/1.0\r\nProxy-Authorization: Basic dTpw\r\n\r\n");
    EXPECT_FALSE(has(run.out + run.err, "dTpw")); // credentials are never printed
}

TEST(NettoolProxy, RefusalsCloseWithTheirCodes)
{
    struct Case {
        const char* kind;
        std::string reply;
        const char* expected;
    };
    const Case cases[] = {
        {"http", "HTTP/1.1 407 Proxy Authentication Required\r\n\r\n", "closed 57360"},
        {"socks5", std::string("\x05\xFF", 2), "closed 57359"},
        {"socks4", std::string("\x00\x5B\x00\x00\x00\x00\x00\x00", 8), "closed 57360"},
    };
    for (const Case& c : cases) {
        LoopbackPeer proxy(AF_INET, [&](int fd) {
            char buffer[256];
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 3000) > 0)
                [[maybe_unused]] const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
            sendAll(fd, c.reply.data(), c.reply.size());
            readUntilClosed(fd, 3000);
        });
        const auto run = nettool({"proxy", c.kind, proxy.address(), "127.0.0.1:80"});
        EXPECT_TRUE(has(run.out, c.expected)) << c.kind << ": " << run.out;
    }
}

class NettoolSysProxy : public RegistryStandinTest {};

TEST_F(NettoolSysProxy, SchemesAndResults)
{
    setDword("ProxyEnable", 1);
    setText("ProxyServer", "http=h1:81;https=h2:82");
    EXPECT_TRUE(has(nettool({"sysproxy", "https"}).out, "0 h2 82"));
    EXPECT_TRUE(has(nettool({"sysproxy", "socks"}).out, "-2"));
    setText("ProxyServer", "");
    EXPECT_TRUE(has(nettool({"sysproxy", "https"}).out, "-4"));
    setDword("ProxyEnable", 0);
    EXPECT_TRUE(has(nettool({"sysproxy", "https"}).out, "-1"));
}

class NettoolResolve : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/vn-nettool-dns-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    std::string cacheText() const
    {
        std::ifstream in(dir + "/dnscache.json");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void writeCache(const std::string& text) const { std::ofstream(dir + "/dnscache.json") << text; }
    std::string dir;
};

TEST_F(NettoolResolve, CacheFileFromAnswers)
{
    const auto run = nettool({"resolve", "localhost", "--dns-cache-dir=" + dir});
    EXPECT_TRUE(has(run.out, "127.0.0.1")) << run.out;
    const std::string text = cacheText();
    EXPECT_TRUE(has(text, "\"name\" : \"localhost\"")) << text;
    EXPECT_TRUE(has(text, "\"127.0.0.1\"")) << text;
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    const std::smatch stamp = [&] {
        std::smatch m;
        std::regex_search(text, m, std::regex("\"timestamp\" : (\\d+)"));
        return m;
    }();
    ASSERT_FALSE(stamp.empty());
    EXPECT_LE(std::llabs(std::stoll(stamp[1]) - static_cast<long long>(std::time(nullptr))), 60);
    struct stat info {};
    ASSERT_EQ(::stat((dir + "/dnscache.json").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    const std::string literalDir = dir + "/literal";
    nettool({"resolve", "127.0.0.1", "--dns-cache-dir=" + literalDir});
    EXPECT_NE(::access((literalDir + "/dnscache.json").c_str(), F_OK), 0);
}

TEST_F(NettoolResolve, CachedAnswersAndBadFiles)
{
    writeCache(R"({"cache":[{"name":"cached.invalid","ips":["10.1.2.3"],"timestamp":1}]})");
    EXPECT_TRUE(has(nettool({"resolve", "cached.invalid", "--dns-cache-dir=" + dir}).out, "10.1.2.3"));
    writeCache(std::string(5242881, ' '));
    auto run = nettool({"resolve", "cached.invalid", "--dns-cache-dir=" + dir});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(has(run.out, "no answer")) << run.out;
    writeCache("{ not json");
    run = nettool({"resolve", "cached.invalid", "--dns-cache-dir=" + dir});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(has(run.out, "no answer")) << run.out;
}

TEST_F(NettoolResolve, HostEntryFromHttpDns)
{
    std::mutex lock;
    std::string seen;
    LoopbackPeer server(AF_INET, [&](int fd) {
        const std::string head = readHeadFrom(fd);
        {
            std::lock_guard guard(lock);
            seen = head;
        }
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 19\r\n\r\n1.2.3.4;5.6.7.8;,60";
        sendAll(fd, reply.data(), reply.size());
        readUntilClosed(fd, 2000);
    });
    const std::string httpdns = "--httpdns=127.0.0.1:" + std::to_string(server.port());
    const auto run = nettool({"hostent", "nosuch.invalid", httpdns, "--dns-cache-dir=" + dir});
    EXPECT_TRUE(has(run.out, "1.2.3.4")) << run.out;
    EXPECT_TRUE(has(run.out, "5.6.7.8")) << run.out;
    {
        std::lock_guard guard(lock);
        EXPECT_EQ(seen, "GET /d?dn=nosuch.invalid&ttl=1 HTTP/1.1\r\nUser-Agent: wdns 0.1\r\n\r\n");
    }
    EXPECT_TRUE(has(cacheText(), "nosuch.invalid"));
}

} // namespace
} // namespace tidestream::test
