// The managed call path against a plain blocking socket, and the response
// parser fed in pieces against one piece; each pair runs in the same binary.

#include "http/http_callmgr.h"
#include "http/http_parser.h"
#include "http/respond_handler.h"

#include "plinth/module_log.h"

#include "bench_pairs.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRequests = 100;
const std::string kAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// Answers every request of every connection with kAnswer.
class BenchServer {
public:
    BenchServer()
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in in{};
        in.sin_family = AF_INET;
        in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&in), sizeof in);
        ::listen(m_listener, 16);
        socklen_t length = sizeof in;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&in), &length);
        m_port = ntohs(in.sin_port);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }
    ~BenchServer()
    {
        m_stop = true;
        m_acceptor.join();
        for (auto& t : m_sessions)
            t.join();
        ::close(m_listener);
    }
    uint16_t port() const { return m_port; }

private:
    void acceptLoop()
    {
        while (!m_stop) {
            pollfd p{m_listener, POLLIN, 0};
            if (::poll(&p, 1, 20) != 1)
                continue;
            const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0)
                m_sessions.emplace_back([this, fd] { session(fd); });
        }
    }
    void session(int fd)
    {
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
            for (;;) {
                const std::size_t head = pending.find("\r\n\r\n");
                if (head == std::string::npos)
                    break;
                const std::size_t at = pending.find("Content-Length: ");
                const std::size_t body = at < head ? std::strtoul(pending.c_str() + at + 16, nullptr, 10) : 0;
                if (pending.size() < head + 4 + body)
                    break;
                pending.erase(0, head + 4 + body);
                ::send(fd, kAnswer.data(), kAnswer.size(), MSG_NOSIGNAL);
            }
        }
        ::close(fd);
    }

    int m_listener = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_acceptor;
    std::vector<std::thread> m_sessions;
};

class BenchCall : public http::url_call {
public:
    explicit BenchCall(std::string url) : http::url_call(std::move(url)) {}
};

void quietLog(uint32_t, const char*) {}

void BM_Call3SyncPosts(benchmark::State& state)
{
    plinth::set_log_sink(&quietLog);
    BenchServer server;
    http::start_callmgr();
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/bench";
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) {
            plinth::CRefObj<BenchCall> call(new BenchCall(url));
            call->set_method(http::kPost);
            call->async = false;
            call->add_parameter("a", "1");
            http::call3(call.get(), nullptr);
            if (call->error_code(nullptr) != 0) {
                state.SkipWithError("call failed");
                break;
            }
        }
    }
    http::stop_callmgr();
    plinth::set_log_sink(nullptr);
}
BENCHMARK(BM_Call3SyncPosts)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BlockingSocketPosts(benchmark::State& state)
{
    BenchServer server;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in in{};
    in.sin_family = AF_INET;
    in.sin_port = htons(server.port());
    in.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&in), sizeof in);
    const std::string request = "POST /bench HTTP/1.1\r\nAccept: */*\r\nHost: 127.0.0.1\r\nUser-Agent: VNRC 1.0(window)\r\n"
                                "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 4\r\n\r\na=1&";
    char chunk[4096];
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) {
            ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
            std::size_t got = 0;
            while (got < kAnswer.size()) {
                const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
                if (n <= 0)
                    break;
                got += static_cast<std::size_t>(n);
            }
        }
    }
    ::close(fd);
}
BENCHMARK(BM_BlockingSocketPosts)->Unit(benchmark::kMillisecond)->UseRealTime();

std::string corpus()
{
    std::string all;
    for (int i = 0; i < 50; ++i) {
        all += "HTTP/1.1 200 OK\r\nServer: bench\r\nSet-Cookie: a=" + std::to_string(i) +
               "\r\nContent-Length: 2048\r\n\r\n" + std::string(2048, 'x');
        all += "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        for (int c = 0; c < 8; ++c)
            all += "100\r\n" + std::string(256, 'y') + "\r\n";
        all += "0\r\n\r\n";
    }
    return all;
}

// Feeds every response of the corpus; pieces of `piece` bytes (0: each response in one piece).
void BM_ParserPieces(benchmark::State& state)
{
    static const std::string input = corpus();
    const auto piece = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        http::CRespondHandler handler;
        http::CHttpParser parser(&handler);
        const char* pos = input.data();
        const char* end = input.data() + input.size();
        while (pos < end) {
            const std::size_t n = piece == 0 ? static_cast<std::size_t>(end - pos)
                                             : std::min<std::size_t>(piece, static_cast<std::size_t>(end - pos));
            const char* next = parser.feed(pos, n);
            // A complete response hands back what follows it; feed that again.
            pos = parser.state() == 5 ? next : pos + n;
        }
        benchmark::DoNotOptimize(handler.body_length());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(input.size()));
}
BENCHMARK(BM_ParserPieces)->Arg(0)->Arg(1)->Arg(512)->Arg(4096);

} // namespace

int main(int argc, char** argv)
{
    return vn_bench::run_with_pairs(
        argc, argv,
        {
            {"synchronous POSTs", "BM_Call3SyncPosts/real_time", "BM_BlockingSocketPosts/real_time"},
            {"parser, 1-byte pieces", "BM_ParserPieces/1", "BM_ParserPieces/0"},
        });
}
