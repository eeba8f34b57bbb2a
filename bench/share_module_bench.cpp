// Folder-share module: a paced RETR through a loopback-socket channel against a
// plain copy over the same kind of socket, and a large LIST against a readdir walk.
#include "vn_remote_plugin_folder_share.h"

#include "message_header.h"
#include "bench_pairs.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

using namespace share_module;

namespace {

// Made on first use, removed at exit.
struct BenchFiles {
    BenchFiles()
    {
        char templ[] = "/tmp/share-bench-XXXXXX";
        root = mkdtemp(templ);
        std::ofstream(root / "big.bin", std::ios::binary) << std::string(100 * 1000 * 1000, 'b');
        std::filesystem::create_directories(root / "many");
        for (int i = 0; i < 10000; ++i)
            std::ofstream(root / "many" / ("entry-" + std::to_string(i) + ".txt")) << i;
    }
    ~BenchFiles() { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};

const std::filesystem::path& bench_root()
{
    static const BenchFiles files;
    return files.root;
}

// A connected loopback TCP pair: first the module's end, then the far end.
std::pair<int, int> loopback_pair()
{
    const int server = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(server, reinterpret_cast<sockaddr*>(&address), &size);
    listen(server, 1);
    const int near = socket(AF_INET, SOCK_STREAM, 0);
    connect(near, reinterpret_cast<sockaddr*>(&address), sizeof address);
    const int far = accept(server, nullptr, nullptr);
    close(server);
    return {near, far};
}

bool read_exact(int fd, uint8_t* into, size_t n)
{
    while (n) {
        const ssize_t got = recv(fd, into, n, 0);
        if (got <= 0)
            return false;
        into += got;
        n -= size_t(got);
    }
    return true;
}

void send_all(int fd, const void* data, size_t n)
{
    const auto* p = static_cast<const uint8_t*>(data);
    while (n) {
        const ssize_t put = send(fd, p, n, MSG_NOSIGNAL);
        if (put <= 0)
            return;
        p += put;
        n -= size_t(put);
    }
}

class BenchChannel final : public plinth::CReference, public IRawChannel {
public:
    explicit BenchChannel(int fd) : fd_(fd) {}
    int Read(void* buffer, uint32_t size, uint32_t* count, uint32_t) override
    {
        const ssize_t n = recv(fd_, buffer, size, 0);
        if (n <= 0)
            return -1;
        *count = uint32_t(n);
        return 0;
    }
    int Write(const void* buffer, uint32_t size, uint32_t* count, uint32_t) override
    {
        std::lock_guard lock(mutex_);
        send_all(fd_, buffer, size);
        *count = size;
        return 0;
    }

private:
    int fd_;
    std::mutex mutex_;
};

std::string message(uint8_t type, uint32_t client, const std::string& data, uint32_t sequence = 0)
{
    std::string out(17, '\0');
    auto* p = reinterpret_cast<uint8_t*>(out.data());
    write_le32(p, uint32_t(9 + data.size()));
    p[4] = type;
    write_be32(p + 8, client);
    write_be32(p + 12, sequence);
    return out + data;
}

void BM_RetrThroughChannel(benchmark::State& state)
{
    const auto root = bench_root();
    for (auto _ : state) {
        auto [near, far] = loopback_pair();
        plinth::CRefObj<VNRemotePluginFolderShare> plugin(new VNRemotePluginFolderShare);
        plinth::CRefObj<BenchChannel> channel(new BenchChannel(near));
        plugin->AddShareFolder("d", root.string().c_str(), false);
        plugin->AttachChannel(channel.get());
        std::thread runner([&] { plugin->RunChannel(); });
        const std::string start = message(1, 1, "") + message(0, 1, "RETR /d/big.bin");
        send_all(far, start.data(), start.size());
        uint64_t received = 0;
        uint8_t head[17];
        std::string body;
        for (;;) {
            if (!read_exact(far, head, 17))
                break;
            body.resize(read_le32(head) - 9);
            read_exact(far, reinterpret_cast<uint8_t*>(body.data()), body.size());
            if (head[4] != 4)
                continue;
            received += body.size();
            std::string count(4, '\0');
            write_be32(reinterpret_cast<uint8_t*>(count.data()), uint32_t(body.size()));
            const std::string ack = message(5, 1, count, read_be32(head + 12));
            send_all(far, ack.data(), ack.size());
            if (head[16])
                break;
        }
        shutdown(far, SHUT_RDWR);
        runner.join();
        plugin->StopChannel();
        close(far);
        close(near);
        state.counters["bytes"] = double(received);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 100 * 1000 * 1000);
}
BENCHMARK(BM_RetrThroughChannel)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_RawSocketCopy(benchmark::State& state)
{
    const auto file = bench_root() / "big.bin";
    std::vector<uint8_t> chunk(65536);
    for (auto _ : state) {
        auto [near, far] = loopback_pair();
        std::thread sender([&, near = near] {
            std::FILE* in = std::fopen(file.c_str(), "rb");
            std::vector<uint8_t> buffer(65536);
            size_t n;
            while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
                send_all(near, buffer.data(), n);
            std::fclose(in);
            shutdown(near, SHUT_WR);
        });
        ssize_t got;
        while ((got = recv(far, chunk.data(), chunk.size(), 0)) > 0)
            benchmark::DoNotOptimize(got);
        sender.join();
        close(near);
        close(far);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 100 * 1000 * 1000);
}
BENCHMARK(BM_RawSocketCopy)->UseRealTime()->Unit(benchmark::kMillisecond);

class NullSink final : public vftpd_filesystem::ilistener {
public:
    void on_send(uint32_t, uint8_t, plinth::CRefObj<plinth::IBuffer> data, uint32_t, bool) override
    {
        benchmark::DoNotOptimize(data.get());
    }
};

void BM_ListTenThousand(benchmark::State& state)
{
    vftpd_filesystem server;
    NullSink sink;
    server.set_listener(&sink);
    server.add_share("m", (bench_root() / "many").string(), false);
    server.client_connected(1);
    const std::string cwd = "CWD /m";
    server.client_command(1, cwd.data(), uint32_t(cwd.size()));
    for (auto _ : state)
        server.client_command(1, "LIST", 4);
}
BENCHMARK(BM_ListTenThousand)->Unit(benchmark::kMillisecond);

void BM_ReaddirTenThousand(benchmark::State& state)
{
    const std::string folder = (bench_root() / "many").string();
    for (auto _ : state) {
        DIR* dir = opendir(folder.c_str());
        size_t total = 0;
        while (dirent* entry = readdir(dir)) {
            struct stat st {};
            stat((folder + "/" + entry->d_name).c_str(), &st);
            total += size_t(st.st_size);
        }
        closedir(dir);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReaddirTenThousand)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return vn_bench::run_with_pairs(
        argc, argv,
        {{"RETR 100 MB vs raw socket copy", "BM_RetrThroughChannel/iterations:1/real_time", "BM_RawSocketCopy/real_time"},
         {"LIST 10000 vs readdir+stat", "BM_ListTenThousand", "BM_ReaddirTenThousand"}});
}
