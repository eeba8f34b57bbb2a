// Reactor wake-up latency and echo throughput of socket streams, each beside
// a plain poll loop doing the same work over the same kind of sockets.

#include "tidestream/reactor.h"
#include "tidestream/sock_stream.h"

#include "plinth/module_log.h"
#include "plinth/task.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr uint32_t kChunk = 4096;

void quietLog(uint32_t, const char*) {}

struct QuietLog {
    QuietLog() { plinth::set_log_sink(&quietLog); }
    ~QuietLog() { plinth::set_log_sink(nullptr); }
};

// ---- wake-up latency ----

class FlagTask final : public plinth::CUnknownTask2 {
public:
    void Run() override { ran.store(true, std::memory_order_release); }
    std::atomic<bool> ran{false};
};

void BM_ReactorWakeup(benchmark::State& state)
{
    QuietLog quiet;
    tidestream::CReactor reactor;
    reactor.name = "bench";
    reactor.Start(1);
    plinth::CRefObj<FlagTask> task(new FlagTask());
    for (auto _ : state) {
        task->ran.store(false);
        reactor.SetTimer(task.get(), 0, true);
        while (!task->ran.load(std::memory_order_acquire)) {
        }
    }
    reactor.Stop();
}
BENCHMARK(BM_ReactorWakeup)->UseRealTime();

// The same hand-off through a plain poll loop woken by a datagram to itself.
void BM_PollLoopWakeup(benchmark::State& state)
{
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in self{};
    self.sin_family = AF_INET;
    self.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&self), sizeof self);
    socklen_t length = sizeof self;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&self), &length);
    std::atomic<bool> stop{false};
    std::atomic<bool> ran{false};
    std::thread loop([&] {
        while (!stop.load()) {
            pollfd fd{s, POLLIN, 0};
            if (::poll(&fd, 1, 10000) > 0) {
                uint32_t code = 0;
                while (::recv(s, &code, sizeof code, 0) == sizeof code) {
                }
                ran.store(true, std::memory_order_release);
            }
        }
    });
    for (auto _ : state) {
        ran.store(false);
        const uint32_t code = 1;
        ::sendto(s, &code, sizeof code, 0, reinterpret_cast<sockaddr*>(&self), sizeof self);
        while (!ran.load(std::memory_order_acquire)) {
        }
    }
    stop = true;
    const uint32_t code = 0;
    ::sendto(s, &code, sizeof code, 0, reinterpret_cast<sockaddr*>(&self), sizeof self);
    loop.join();
    ::close(s);
}
BENCHMARK(BM_PollLoopWakeup)->UseRealTime();

// ---- echo throughput ----

// Loopback TCP pairs: client ends stay blocking for the benchmark thread,
// server ends are what the echo side serves.
struct Connections {
    explicit Connections(int count)
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at);
        ::listen(listener, count);
        socklen_t length = sizeof at;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &length);
        for (int i = 0; i < count; ++i) {
            const int client = ::socket(AF_INET, SOCK_STREAM, 0);
            ::connect(client, reinterpret_cast<sockaddr*>(&at), sizeof at);
            const int server = ::accept(listener, nullptr, nullptr);
            const int on = 1;
            ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            ::setsockopt(server, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            clients.push_back(client);
            servers.push_back(server);
        }
        ::close(listener);
    }
    ~Connections()
    {
        for (int fd : clients)
            ::close(fd);
    }
    // One round: a chunk out on every connection, then every echo back.
    bool round(const char* out, char* in)
    {
        for (int fd : clients)
            if (::send(fd, out, kChunk, MSG_NOSIGNAL) != static_cast<ssize_t>(kChunk))
                return false;
        for (int fd : clients) {
            uint32_t got = 0;
            while (got < kChunk) {
                const ssize_t n = ::recv(fd, in + got, kChunk - got, 0);
                if (n <= 0)
                    return false;
                got += static_cast<uint32_t>(n);
            }
        }
        return true;
    }
    std::vector<int> clients;
    std::vector<int> servers; // owned by the echo side
};

// Sends back every chunk it receives and asks for the next one.
class EchoHandler final : public tidestream::IBaseStream::IBaseHandler {
public:
    uint8_t Handle(tidestream::IBaseStream* stream, int32_t event, plinth::IBuffer* buffer, uint32_t length) override
    {
        if (event == tidestream::kEventRecvComplete) {
            stream->Send(buffer, length, tidestream::kNoTimeout);
            stream->Receive(nullptr, kChunk, tidestream::kNoTimeout);
        }
        return 1;
    }
};

void BM_ReactorEcho(benchmark::State& state)
{
    QuietLog quiet;
    const int count = static_cast<int>(state.range(0));
    tidestream::CReactor reactor;
    reactor.name = "echo";
    reactor.Start(1);
    EchoHandler echo;
    Connections connections(count);
    std::vector<plinth::CRefObj<tidestream::CSockStream>> streams;
    for (int fd : connections.servers) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
        plinth::CRefObj<tidestream::CSockStream> stream(new tidestream::CSockStream(0));
        stream->SetHandler(&echo);
        stream->SetSocket(fd, true);
        stream->SetTracker(&reactor);
        stream->Receive(nullptr, kChunk, tidestream::kNoTimeout);
        streams.push_back(stream);
    }
    std::vector<char> out(kChunk, 'e');
    std::vector<char> in(kChunk);
    for (auto _ : state) {
        if (!connections.round(out.data(), in.data())) {
            state.SkipWithError("echo round failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * count * kChunk * 2);
    for (auto& stream : streams)
        stream->Close(0);
    reactor.Stop();
}
BENCHMARK(BM_ReactorEcho)->Arg(1)->Arg(63)->Arg(200)->UseRealTime();

void BM_PollLoopEcho(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    Connections connections(count);
    for (int fd : connections.servers)
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
    std::atomic<bool> stop{false};
    std::thread loop([&] {
        std::vector<pollfd> fds;
        for (int fd : connections.servers)
            fds.push_back(pollfd{fd, POLLIN, 0});
        std::vector<char> chunk(kChunk);
        while (!stop.load()) {
            if (::poll(fds.data(), fds.size(), 50) <= 0)
                continue;
            for (auto& fd : fds) {
                if (!(fd.revents & POLLIN))
                    continue;
                const ssize_t n = ::recv(fd.fd, chunk.data(), chunk.size(), 0);
                for (ssize_t sent = 0; n > 0 && sent < n;) {
                    const ssize_t m = ::send(fd.fd, chunk.data() + sent, static_cast<size_t>(n - sent), MSG_NOSIGNAL);
                    if (m > 0)
                        sent += m;
                }
            }
        }
    });
    std::vector<char> out(kChunk, 'p');
    std::vector<char> in(kChunk);
    for (auto _ : state) {
        if (!connections.round(out.data(), in.data())) {
            state.SkipWithError("echo round failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * count * kChunk * 2);
    stop = true;
    loop.join();
    for (int fd : connections.servers)
        ::close(fd);
}
BENCHMARK(BM_PollLoopEcho)->Arg(1)->Arg(63)->Arg(200)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
