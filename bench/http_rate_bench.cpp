// Paced managed downloads against an unlimited read of the same body, and
// blocking calls over one kept-alive stream against a fresh connection per
// call; each pair runs in the same binary. The paced runs take about 60 s each.

#include "http/call_sync.h"
#include "http/http_callmgr.h"

#include "plinth/module_log.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Discards log output, so that writing messages does not become part of the measured times.
void quietSink(uint32_t, const char*) {}

// Answers every GET with a body of the size in the path ("/<bytes>"),
// keeping the connection when the path ends in "k".
class RateBenchServer {
public:
    RateBenchServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in in{};
        in.sin_family = AF_INET;
        in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&in), sizeof in);
        ::listen(m_listener, 128);
        // The address was bound with port 0, so the kernel picked a free port. getsockname writes
        // it back into `in`, and url() builds on it.
        socklen_t length = sizeof in;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&in), &length);
        m_port = ntohs(in.sin_port);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }
    ~RateBenchServer()
    {
        // The acceptor is joined before the sessions: once it has ended, nothing can add to
        // m_sessions while the loop walks it. Sessions never take m_mutex, so holding it during
        // the joins cannot block them.
        m_stop = true;
        m_acceptor.join();
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (auto& t : m_sessions)
            t.join();
        ::close(m_listener);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    void acceptLoop()
    {
        while (!m_stop) {
            // The 20 ms limit lets the loop look at m_stop again even when nobody connects; a
            // plain accept would keep the destructor waiting.
            pollfd p{m_listener, POLLIN, 0};
            if (::poll(&p, 1, 20) != 1)
                continue;
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_sessions.emplace_back([this, fd] { session(fd); });
            }
        }
    }
    void session(int fd)
    {
        // A request head may arrive in pieces, so bytes collect here until the empty line that
        // ends it has come.
        std::string pending;
        char chunk[4096];
        while (!m_stop) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) != 1)
                continue;
            const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
            if (n <= 0)
                break;
            pending.append(chunk, static_cast<std::size_t>(n));
            const std::size_t head = pending.find("\r\n\r\n");
            if (head == std::string::npos)
                continue;
            // The 2 skips the space and the slash: "GET /2k HTTP/1.1" gives "2k".
            const std::size_t pathStart = pending.find(' ') + 2;
            const std::string path = pending.substr(pathStart, pending.find(' ', pathStart) - pathStart);
            pending.erase(0, head + 4);
            const bool keep = !path.empty() && path.back() == 'k';
            // strtoul stops at the first character that is no digit, so "2k" and "2" both give a
            // body of 2 bytes.
            const std::string body(std::strtoul(path.c_str(), nullptr, 10), 'b');
            const std::string answer = "HTTP/1.1 200 OK\r\n" + std::string(keep ? "Connection: keep-alive\r\n" : "") +
                                       "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
            // send may take only part of a large answer, so the loop goes on from what was taken.
            // MSG_NOSIGNAL turns a connection closed by the client into an error return instead of
            // a SIGPIPE that would end the benchmark.
            std::size_t sent = 0;
            while (sent < answer.size()) {
                const ssize_t w = ::send(fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (w <= 0)
                    break;
                sent += static_cast<std::size_t>(w);
            }
            if (!keep)
                break;
        }
        ::close(fd);
    }

    int m_listener = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptor;
    // Guards m_sessions, which the acceptor thread fills and the destructor walks.
    std::mutex m_mutex;
    std::vector<std::thread> m_sessions;
};

class BenchCall : public http::call_class {
public:
    explicit BenchCall(std::string url) : m_url(std::move(url)) {}
    // The pointer stays valid as long as the call object, which holds its own copy of the address.
    const char* url() override { return m_url.c_str(); }

private:
    std::string m_url;
};

RateBenchServer& server()
{
    static RateBenchServer instance;
    return instance;
}

// Body of about 60 s at the limit (limit × 1024 bits per second).
std::size_t bodyFor(int64_t limit)
{
    // A limit of 8 is 8192 bits or 1024 bytes per second; 8 * 128 * 60 = 61440 bytes then last 60
    // s.
    return static_cast<std::size_t>(limit) * 128 * 60;
}

void download(benchmark::State& state, uint32_t speedLimit)
{
    plinth::set_log_sink(&quietSink);
    http::start_callmgr();
    // The size comes from the benchmark's argument and not from speedLimit, so the unlimited run,
    // which passes 0, reads the same body as the paced one.
    const std::size_t bytes = bodyFor(state.range(0));
    for (auto _ : state) {
        plinth::CRefObj<BenchCall> call(new BenchCall(server().url("/" + std::to_string(bytes))));
        call->async = false;
        call->timeout = 120000;
        call->speed_limit = speedLimit;
        const auto start = std::chrono::steady_clock::now();
        http::call3(call.get(), nullptr);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Only call3 is timed; building the call and its address stays outside.
        state.SetIterationTime(seconds);
        if (call->content().size() != bytes)
            state.SkipWithError("incomplete body");
        state.counters["bytes_per_s"] = static_cast<double>(call->content().size()) / seconds;
        state.counters["limit_bytes_per_s"] = speedLimit ? speedLimit * 128.0 : 0.0;
    }
    http::stop_callmgr();
}

void BM_PacedDownload(benchmark::State& state)
{
    download(state, static_cast<uint32_t>(state.range(0)));
}

void BM_UnlimitedDownload(benchmark::State& state)
{
    download(state, 0);
}

void syncCalls(benchmark::State& state, bool keepAlive)
{
    plinth::set_log_sink(&quietSink);
    // Both paths ask for 2 bytes; they differ only in whether the server keeps the connection or
    // closes it after the answer.
    const std::string url = server().url(keepAlive ? "/2k" : "/2");
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            plinth::CRefObj<BenchCall> call(new BenchCall(url));
            try {
                benchmark::DoNotOptimize(http::call_sync(call.get(), 5000, 0));
            } catch (int32_t) {
                state.SkipWithError("call failed");
                break;
            }
        }
        // Runs inside the timed loop, so its cost counts in both variants, once per 100 calls.
        http::keepalive_clear();
    }
}

void BM_SyncCallsKeptAlive(benchmark::State& state)
{
    syncCalls(state, true);
}

void BM_SyncCallsFresh(benchmark::State& state)
{
    syncCalls(state, false);
}

} // namespace

// One iteration only, as a paced one already takes about a minute; the three limits need about
// three.
BENCHMARK(BM_PacedDownload)->Arg(8)->Arg(64)->Arg(1024)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_UnlimitedDownload)->Arg(8)->Arg(64)->Arg(1024)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncCallsKeptAlive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncCallsFresh)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
