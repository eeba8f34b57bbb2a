// Console hook, pipe service and file logger, each against a plain baseline in the same run.
#include "cmd_rpc_client.h"
#include "hook_state.h"
#include "plinth/logger/filelog.h"
#include "plinth/rpc/rpc_service.h"
#include "win/console_api.h"

#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace {

std::string benchRuntime()
{
    static const std::string dir = [] {
        char pattern[] = "/tmp/vnbenchXXXXXX";
        std::string made = mkdtemp(pattern);
        setenv("VN_RUNTIME_DIR", made.c_str(), 1);
        return made;
    }();
    return dir;
}

// Accepts one connection at the pipe's socket and counts what arrives.
class DrainServer {
public:
    explicit DrainServer(const std::string& name)
    {
        const std::string path = benchRuntime() + "/" + name;
        ::unlink(path.c_str());
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 4);
        worker_ = std::thread([this] {
            const int c = ::accept(fd_, nullptr, nullptr);
            std::vector<char> buffer(1 << 16);
            ssize_t n = 0;
            while ((n = ::recv(c, buffer.data(), buffer.size(), 0)) > 0)
                received += static_cast<uint64_t>(n);
            ::close(c);
        });
    }
    ~DrainServer()
    {
        worker_.join();
        ::close(fd_);
    }
    std::atomic<uint64_t> received{0};

private:
    int fd_;
    std::thread worker_;
};

void BM_CaptureUnchangedWindow200x60(benchmark::State& state)
{
    benchRuntime();
    VnConsoleReset(200, 300, 200, 60);
    auto& s = consolehook::state();
    s.enabled = s.captureAllowed = true;
    s.sendLock = std::make_unique<plinth::CCrtSection>();
    s.sendLockReady = true;
    // Each run starts as a fresh load would, so its first capture connects and sends the window.
    s.snapshot.clear();
    s.lastWindow = SMALL_RECT{-1, -1, -1, -1};
    s.lastCursor = COORD{-1, -1};
    auto server = std::make_unique<DrainServer>("A262AD1E-C7E0-42C3-8A20-E532F767EEEE_8FCD6677-99D0-476B-BEDB-972063FC4982_"
                                                + std::to_string(getpid()));
    s.client = std::make_unique<consolehook::CCmdRpcClient>();
    HANDLE console = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, 3, nullptr, OPEN_EXISTING, 0, nullptr);
    consolehook::CaptureScreen(console, "Event");
    for (auto _ : state)
        benchmark::DoNotOptimize(consolehook::CaptureScreen(console, "Event"));
    CloseHandle(console);
    s.client.reset();
    server.reset();
    s.sendLockReady = false;
}
BENCHMARK(BM_CaptureUnchangedWindow200x60);

void BM_BaselineMemcmpCells200x60(benchmark::State& state)
{
    std::vector<CHAR_INFO> a(200 * 60, CHAR_INFO{u' ', 7});
    std::vector<CHAR_INFO> b = a;
    for (auto _ : state)
        benchmark::DoNotOptimize(std::memcmp(a.data(), b.data(), a.size() * sizeof(CHAR_INFO)));
}
BENCHMARK(BM_BaselineMemcmpCells200x60);

constexpr uint64_t kTotal = 100ull << 20;
constexpr size_t kChunk = 64 << 10;

class NullListener : public plinth::CRpcEventListener {
public:
    void OnRpcAccept(uint64_t) override {}
    void OnRpcConnect(uint64_t, uint32_t error) override { connected = error == 0; }
    void OnRpcClose(uint64_t, uint32_t) override {}
    void OnRpcData(uint64_t, const char*, uint32_t) override {}
    std::atomic<bool> connected{false};
};

void BM_PipeService100MB(benchmark::State& state)
{
    const std::string chunk(kChunk, 'p');
    for (auto _ : state) {
        DrainServer server("A262AD1E-C7E0-42C3-8A20-E532F767EEEE_bench");
        auto service = plinth::CreateRpcService();
        NullListener listener;
        service->Start();
        const uint64_t id = service->NewId();
        service->Connect(id, "bench", &listener);
        while (!listener.connected.load())
            std::this_thread::yield();
        for (uint64_t sent = 0; sent < kTotal; sent += kChunk)
            service->Send(id, chunk);
        while (server.received.load() < kTotal)
            std::this_thread::yield();
        service->Close(id);
        service->Stop();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTotal));
}
BENCHMARK(BM_PipeService100MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BaselineUnixSocketCopy100MB(benchmark::State& state)
{
    const std::string chunk(kChunk, 'p');
    for (auto _ : state) {
        int pair[2];
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair);
        std::thread reader([fd = pair[1]] {
            std::vector<char> buffer(1 << 16);
            uint64_t got = 0;
            while (got < kTotal) {
                const ssize_t n = ::recv(fd, buffer.data(), buffer.size(), 0);
                if (n <= 0)
                    break;
                got += static_cast<uint64_t>(n);
            }
        });
        for (uint64_t sent = 0; sent < kTotal; sent += kChunk)
            ::send(pair[0], chunk.data(), chunk.size(), MSG_NOSIGNAL);
        reader.join();
        ::close(pair[0]);
        ::close(pair[1]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kTotal));
}
BENCHMARK(BM_BaselineUnixSocketCopy100MB)->Unit(benchmark::kMillisecond)->UseRealTime();

constexpr int kLinesPerThread = 20000;

void BM_LoggerFourThreads(benchmark::State& state)
{
    const std::string dir = benchRuntime() + "/logs";
    for (auto _ : state) {
        plinth::filelog log;
        log.set_path(dir.c_str());
        log.open_log("bench", 0);
        std::vector<std::thread> writers;
        for (int t = 0; t < 4; ++t)
            writers.emplace_back([&log, t] {
                for (int i = 0; i < kLinesPerThread; ++i)
                    log.write_log(plinth::kLogDebug, "bench", "writer", 1, "thread %d line %d payload", t, i);
            });
        for (auto& w : writers)
            w.join();
        log.close_log();
        std::filesystem::remove_all(dir);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 4 * kLinesPerThread));
}
BENCHMARK(BM_LoggerFourThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BaselineFprintfUnderMutex(benchmark::State& state)
{
    const std::string path = benchRuntime() + "/baseline.log";
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "w");
        std::mutex lock;
        std::vector<std::thread> writers;
        for (int t = 0; t < 4; ++t)
            writers.emplace_back([&, t] {
                for (int i = 0; i < kLinesPerThread; ++i) {
                    std::lock_guard guard(lock);
                    std::fprintf(file, "[%d]\t2024-05-06 07:08:09.042\t= Debug =\tthread %d line %d payload\r\n", t, t, i);
                    std::fflush(file);
                }
            });
        for (auto& w : writers)
            w.join();
        std::fclose(file);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 4 * kLinesPerThread));
}
BENCHMARK(BM_BaselineFprintfUnderMutex)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
