// A 100 MB HTTPS download through the TLS stream beside a blocking SSL_read
// loop against the same openssl s_server, and cached resolutions beside
// plain getaddrinfo.

#include "http/dns_cache.h"
#include "http/dns_resolve.h"
#include "http/http_settings.h"

#include "tidestream/reactor.h"
#include "tidestream/sock_connector.h"
#include "tidestream/sock_stream.h"
#include "tidestream/ssl_stream.h"

#include "plinth/mem_alloctor.h"
#include "plinth/module_log.h"

#include "bench_pairs.h"

#include <openssl/ssl.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace {

constexpr std::size_t kDownload = 100u * 1024 * 1024;

void quietLog(uint32_t, const char*) {}

uint16_t freePort()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    ::close(s);
    return ntohs(a.sin_port);
}

// openssl s_server -WWW over a folder holding a self-signed certificate and the 100 MB file.
class Server {
public:
    Server()
    {
        char pattern[] = "/tmp/vn-tls-bench-XXXXXX";
        if (!::mkdtemp(pattern))
            return;
        m_dir = pattern;
        const std::string make = "cd '" + m_dir + "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem "
                                 "-out cert.pem -days 2 -subj /CN=localhost >/dev/null 2>&1";
        if (std::system(make.c_str()) != 0)
            return;
        {
            std::ofstream file(m_dir + "/big", std::ios::binary);
            const std::string block(1 << 20, 'x');
            for (std::size_t i = 0; i < kDownload / block.size(); ++i)
                file << block;
        }
        m_port = freePort();
        m_pid = ::fork();
        if (m_pid == 0) {
            if (::chdir(m_dir.c_str()) != 0)
                ::_exit(1);
            const std::string accept = "127.0.0.1:" + std::to_string(m_port);
            ::execlp("openssl", "openssl", "s_server", "-quiet", "-WWW", "-accept", accept.c_str(), "-cert",
                     "cert.pem", "-key", "key.pem", static_cast<char*>(nullptr));
            ::_exit(1);
        }
        for (int i = 0; i < 500 && !reachable(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~Server()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (!m_dir.empty())
            std::system(("rm -rf '" + m_dir + "'").c_str());
    }
    bool reachable() const
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a = address();
        const bool ok = ::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        return ok;
    }
    sockaddr_in address() const
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(m_port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return a;
    }
    std::string text() const { return "127.0.0.1:" + std::to_string(m_port); }
    bool ok() const { return m_pid > 0; }

private:
    std::string m_dir;
    uint16_t m_port = 0;
    pid_t m_pid = -1;
};

Server& server()
{
    static Server instance;
    return instance;
}

const char kRequest[] = "GET /big HTTP/1.0\r\n\r\n";

// Counts the plaintext and keeps one 64 KB receive outstanding until the server ends the session.
class Downloader final : public tidestream::IBaseStream::IBaseHandler {
public:
    uint8_t Handle(tidestream::IBaseStream* stream, int32_t event, plinth::IBuffer*, uint32_t length) override
    {
        if (event == tidestream::kEventConnected) {
            const auto request = plinth::create_buffer(kRequest, sizeof kRequest - 1);
            stream->Send(request.get(), sizeof kRequest - 1, tidestream::kNoTimeout);
            stream->Receive(nullptr, 65536, tidestream::kNoTimeout);
        } else if (event == tidestream::kEventRecvProgress) {
            bytes += length;
        } else if (event == tidestream::kEventRecvComplete) {
            stream->Receive(nullptr, 65536, tidestream::kNoTimeout);
        } else if (event == tidestream::kEventClosed) {
            std::lock_guard guard(lock);
            done = true;
            cv.notify_all();
        }
        return 1;
    }
    void wait()
    {
        std::unique_lock guard(lock);
        cv.wait_for(guard, std::chrono::seconds(60), [&] { return done; });
    }
    std::atomic<uint64_t> bytes{0};
    std::mutex lock;
    std::condition_variable cv;
    bool done = false;
};

void BM_TlsStreamDownload(benchmark::State& state)
{
    plinth::set_log_sink(&quietLog);
    if (!server().ok()) {
        state.SkipWithError("no openssl s_server");
        return;
    }
    tidestream::CReactor reactor;
    reactor.Start(1);
    uint64_t total = 0;
    for (auto _ : state) {
        plinth::CRefObj<tidestream::CSockStream> socket(new tidestream::CSockStream(1));
        auto tls = tidestream::CreateSSLStream(socket.get());
        tls->SetServerName("localhost");
        tls->SetVerifyOverride(true, false);
        Downloader downloader;
        tls->SetHandler(&downloader);
        tidestream::CSockConnector::ConnectAddress(socket.get(), server().text().c_str(), nullptr, &reactor,
                                                  tidestream::kNoTimeout, tidestream::kNoTimeout,
                                                  tidestream::kNoTimeout);
        downloader.wait();
        tls->SetHandler(nullptr);
        total += downloader.bytes.load();
    }
    reactor.Stop();
    state.SetBytesProcessed(static_cast<int64_t>(total));
    plinth::set_log_sink(nullptr);
}
BENCHMARK(BM_TlsStreamDownload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_BlockingSslReadDownload(benchmark::State& state)
{
    if (!server().ok()) {
        state.SkipWithError("no openssl s_server");
        return;
    }
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    uint64_t total = 0;
    std::vector<char> buffer(65536);
    for (auto _ : state) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        const sockaddr_in a = server().address();
        if (::connect(s, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
            ::close(s);
            state.SkipWithError("connect failed");
            break;
        }
        SSL* ssl = SSL_new(ctx);
        SSL_set_fd(ssl, s);
        SSL_set_tlsext_host_name(ssl, "localhost");
        if (SSL_connect(ssl) == 1) {
            SSL_write(ssl, kRequest, sizeof kRequest - 1);
            int n;
            while ((n = SSL_read(ssl, buffer.data(), static_cast<int>(buffer.size()))) > 0)
                total += static_cast<uint64_t>(n);
        }
        SSL_free(ssl);
        ::close(s);
    }
    SSL_CTX_free(ctx);
    state.SetBytesProcessed(static_cast<int64_t>(total));
}
BENCHMARK(BM_BlockingSslReadDownload)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// ---- resolutions

int failingLookup(const char*, const char*, const addrinfo*, addrinfo**)
{
    return EAI_NONAME;
}

struct CachedNames final : http::DnsCacheText {
    std::string text;
    std::string Read() override { return text; }
    void Write(const std::string& t) override { text = t; }
};

// 200 names the system cannot resolve, answered from the cache.
void BM_CachedResolutions(benchmark::State& state)
{
    CachedNames names;
    names.text = R"({"cache":[)";
    for (int i = 0; i < 200; ++i)
        names.text += (i ? "," : "") + std::string(R"({"name":"host)") + std::to_string(i) +
                      R"(.bench","ips":["10.0.)" + std::to_string(i / 250) + "." + std::to_string(i % 250) +
                      R"("],"timestamp":1})";
    names.text += "]}";
    http::DnsCache::instance().SetText(&names);
    http::set_lower_resolver({&failingLookup, nullptr, nullptr, nullptr});
    std::vector<std::string> hosts;
    for (int i = 0; i < 200; ++i)
        hosts.push_back("host" + std::to_string(i) + ".bench");
    std::size_t next = 0;
    for (auto _ : state) {
        addrinfo* list = nullptr;
        const int code = http::dns_getaddrinfo(hosts[next].c_str(), nullptr, nullptr, &list);
        benchmark::DoNotOptimize(code);
        http::dns_release_addrinfo(list);
        next = (next + 1) % hosts.size();
    }
    state.SetItemsProcessed(state.iterations());
    http::set_lower_resolver(plinth::system_resolver());
    http::DnsCache::instance().SetText(nullptr);
    http::DnsCache::instance().Clear();
}
BENCHMARK(BM_CachedResolutions);

// The system resolver on a name it answers locally ("localhost", from the hosts file).
void BM_PlainGetAddrInfo(benchmark::State& state)
{
    for (auto _ : state) {
        addrinfo* list = nullptr;
        const int code = ::getaddrinfo("localhost", nullptr, nullptr, &list);
        benchmark::DoNotOptimize(code);
        if (list)
            ::freeaddrinfo(list);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainGetAddrInfo);

} // namespace

int main(int argc, char** argv)
{
    return vn_bench::run_with_pairs(
        argc, argv,
        {
            {"TLS stream download", "BM_TlsStreamDownload/iterations:3/real_time",
             "BM_BlockingSslReadDownload/iterations:3/real_time"},
            {"cached resolution", "BM_CachedResolutions", "BM_PlainGetAddrInfo"},
        },
        3);
}
