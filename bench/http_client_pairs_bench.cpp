// The managed call path against libcurl's easy interface with one reused
// handle, on the same loopback peer in the same run: 100 keep-alive GETs of a
// 2-byte answer over HTTP and HTTPS, and a 64 MiB download over both. Both
// sides keep the body in memory, as a caller of either gets it. The keep-alive
// GETs run a second time on a loaded machine: as many busy threads as the
// process may use processors, and no spinning; and a third time on two
// allowed processors shared with one busy process, the calls' own rule
// deciding whether to spin.

#include "bench_pairs.h"
#include "loopback_http_server.h"

#include "http/http_callmgr.h"

#include "tidestream/reactor.h"
#include "tidestream/sock_stream.h"

#include "plinth/event.h"
#include "plinth/module_log.h"
#include "plinth/spin.h"
#include "plinth/task.h"

#include <curl/curl.h>

#include <dirent.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kRequests = 100;

void quietLog(uint32_t, const char*) {}

vn_bench::LoopbackHttpServer& server(bool tls)
{
    static vn_bench::LoopbackHttpServer plain(false);
    static vn_bench::LoopbackHttpServer secure(true);
    return tls ? secure : plain;
}

class BenchCall : public http::url_call {
public:
    explicit BenchCall(std::string url) : http::url_call(std::move(url)) {}
};

// One synchronous managed GET; false when it did not end with "ok".
bool managedGet(const std::string& url, std::size_t* bodySize)
{
    plinth::CRefObj<BenchCall> call(new BenchCall(url));
    call->async = false;
    call->verify_override = true;
    call->verify_value = false;
    http::call3(call.get(), nullptr);
    if (bodySize)
        *bodySize = call->content().size();
    return call->error_code(nullptr) == 0;
}

void BM_ManagedGets(benchmark::State& state)
{
    const bool tls = state.range(0) != 0;
    if (!server(tls).ok()) {
        state.SkipWithError("no loopback server");
        return;
    }
    plinth::set_log_sink(&quietLog);
    http::start_callmgr();
    const std::string url = server(tls).url("/ka");
    const uint64_t byCallerBefore = http::callmgr()->calls_started_by_caller();
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) {
            if (!managedGet(url, nullptr)) {
                state.SkipWithError("call failed");
                break;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
    // The share of calls whose request the caller wrote itself, without a hand-over to the reactor.
    state.counters["by_caller"] = static_cast<double>(http::callmgr()->calls_started_by_caller() - byCallerBefore) /
                                  static_cast<double>(std::max<int64_t>(1, state.iterations() * kRequests));
}
BENCHMARK(BM_ManagedGets)->ArgName("tls")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Counts ended calls and lets the benchmark thread wait for the last one.
class EndCounter final : public http::icall_receiver, public plinth::CReference {
public:
    void on_call_end() override
    {
        if (++m_ended == m_expected)
            plinth::event_set(m_done);
    }
    void expect(int count)
    {
        m_ended = 0;
        m_expected = count;
    }
    bool wait() { return plinth::event_wait(m_done, 30000) == 0; }

private:
    ~EndCounter() override { plinth::event_close(m_done); }
    plinth::event_handle m_done = plinth::event_create(false, false);
    std::atomic<int> m_ended{0};
    std::atomic<int> m_expected{0};
};

// The same 100 GETs handed over at once as asynchronous calls: they wait in
// the connection's queue and go out one after another, each after the
// answer before it, with no hand-over between caller and reactor per request.
void BM_ManagedQueuedGets(benchmark::State& state)
{
    const bool tls = state.range(0) != 0;
    if (!server(tls).ok()) {
        state.SkipWithError("no loopback server");
        return;
    }
    plinth::set_log_sink(&quietLog);
    http::start_callmgr();
    const std::string url = server(tls).url("/ka");
    managedGet(url, nullptr); // the connection exists before the first round, as for the other forms
    plinth::CRefObj<EndCounter> ends(new EndCounter);
    std::vector<plinth::CRefObj<BenchCall>> calls(kRequests);
    for (auto _ : state) {
        ends->expect(kRequests);
        for (auto& call : calls) {
            call = new BenchCall(url);
            call->verify_override = true;
            call->verify_value = false;
            http::call3(call.get(), ends.get());
        }
        if (!ends->wait() || calls.back()->error_code(nullptr) != 0) {
            state.SkipWithError("queued calls failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_ManagedQueuedGets)->ArgName("tls")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a synchronous call costs before any byte moves: a task handed to a
// reactor with one worker and an event set back, 100 times. The managed call
// path makes this round trip once per synchronous call.
class SetEvent final : public plinth::CUnknownTask2 {
public:
    explicit SetEvent(plinth::event_handle event) : m_event(event) {}
    void Run() override { plinth::event_set(m_event); }

private:
    plinth::event_handle m_event;
};

void BM_ReactorHandOver(benchmark::State& state)
{
    plinth::set_log_sink(&quietLog);
    tidestream::CReactor reactor;
    reactor.name = "bench";
    reactor.Start(1);
    // With a read outstanding on an idle socket, the worker sleeps in poll and
    // a hand-over wakes it through the wake-up socket, as between kept-alive calls.
    int pair[2] = {-1, -1};
    plinth::CRefObj<tidestream::CSockStream> idle;
    if (state.range(0) != 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, pair) == 0) {
        idle = new tidestream::CSockStream(1);
        idle->SetTracker(&reactor);
        idle->SetSocket(pair[0], true);
        idle->Receive(nullptr, 16, tidestream::kNoTimeout);
    }
    const plinth::event_handle done = plinth::event_create(false, false);
    plinth::CRefObj<SetEvent> task(new SetEvent(done));
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) {
            reactor.SetTimer(task.get(), 0, true);
            plinth::event_wait(done, plinth::kInfinite);
        }
    }
    reactor.Stop();
    plinth::event_close(done);
    if (pair[1] >= 0)
        ::close(pair[1]);
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_ReactorHandOver)->ArgName("idle_socket")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// While it lives, one busy thread per processor the process may run on, so
// every wake-up of either side waits for a processor as on a machine with
// more ready threads than processors. The spin is turned off as the load
// average would turn it off: that average follows busy threads only over a
// minute, longer than a run.
class MachineLoad {
public:
    MachineLoad()
    {
        plinth::force_spinning(0);
        cpu_set_t set;
        CPU_ZERO(&set);
        const int count = ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 2;
        for (int i = 0; i < count; ++i)
            m_threads.emplace_back([this] {
                uint64_t sink = 0;
                while (!m_stop.load(std::memory_order_relaxed))
                    sink = sink * 6364136223846793005ULL + 1;
                m_sink.fetch_add(sink, std::memory_order_relaxed);
            });
    }
    ~MachineLoad()
    {
        m_stop = true;
        for (auto& thread : m_threads)
            thread.join();
        plinth::force_spinning(-1);
    }
    MachineLoad(const MachineLoad&) = delete;
    MachineLoad& operator=(const MachineLoad&) = delete;

private:
    std::atomic<bool> m_stop{false};
    std::atomic<uint64_t> m_sink{0};
    std::vector<std::thread> m_threads;
};

void BM_ManagedGetsLoaded(benchmark::State& state)
{
    const MachineLoad load;
    BM_ManagedGets(state);
}
BENCHMARK(BM_ManagedGetsLoaded)->ArgName("tls")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// While it lives, every thread of this process runs on two processors (the
// first two it had), and a busy process of ours runs on the same two: a user
// whose process was given two processors, one of them taken by something else.
// The neighbour ends by itself after two minutes should this process die.
class TwoCoresBusyNeighbour {
public:
    TwoCoresBusyNeighbour()
    {
        CPU_ZERO(&m_before);
        CPU_ZERO(&m_two);
        if (::sched_getaffinity(0, sizeof m_before, &m_before) != 0)
            return;
        for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&m_two) < 2; ++cpu)
            if (CPU_ISSET(cpu, &m_before))
                CPU_SET(cpu, &m_two);
        if (CPU_COUNT(&m_two) < 2)
            return;
        pin_all(m_two);
        m_neighbour = ::fork();
        if (m_neighbour == 0) {
            ::alarm(120);
            volatile uint64_t sink = 0;
            for (;;)
                sink = sink * 6364136223846793005ULL + 1;
        }
        settle();
    }
    ~TwoCoresBusyNeighbour()
    {
        if (m_neighbour > 0) {
            ::kill(m_neighbour, SIGKILL);
            ::waitpid(m_neighbour, nullptr, 0);
        }
        if (CPU_COUNT(&m_two) == 2)
            pin_all(m_before);
        settle();
    }
    TwoCoresBusyNeighbour(const TwoCoresBusyNeighbour&) = delete;
    TwoCoresBusyNeighbour& operator=(const TwoCoresBusyNeighbour&) = delete;
    bool ok() const { return m_neighbour > 0; }

private:
    // The calls' rule looks at the processors once a second, over the second before: two looks
    // close together let the next benchmark start with what holds now, not with the setting before.
    static void settle()
    {
        plinth::force_spinning(-1);
        plinth::spinning_pays();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        plinth::force_spinning(-1);
        plinth::spinning_pays();
    }

    // The reactor's workers and the loopback servers' threads are running already.
    static void pin_all(const cpu_set_t& mask)
    {
        DIR* tasks = ::opendir("/proc/self/task");
        if (!tasks) {
            ::sched_setaffinity(0, sizeof mask, &mask);
            return;
        }
        while (const dirent* entry = ::readdir(tasks)) {
            const int tid = std::atoi(entry->d_name);
            if (tid > 0)
                ::sched_setaffinity(tid, sizeof mask, &mask);
        }
        ::closedir(tasks);
    }

    cpu_set_t m_before;
    cpu_set_t m_two;
    pid_t m_neighbour = -1;
};

void BM_ManagedGetsNeighbour(benchmark::State& state)
{
    const TwoCoresBusyNeighbour neighbour;
    if (!neighbour.ok()) {
        state.SkipWithError("no two processors or no neighbour");
        return;
    }
    BM_ManagedGets(state);
}
BENCHMARK(BM_ManagedGetsNeighbour)->ArgName("tls")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

size_t collect(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

struct CurlHandle {
    explicit CurlHandle(bool tls) : handle(curl_easy_init())
    {
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &collect);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
        if (tls) {
            curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 0L);
            curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 0L);
        }
    }
    ~CurlHandle() { curl_easy_cleanup(handle); }
    bool get(const std::string& url)
    {
        // A fresh body per request, as each managed call brings its own.
        std::string().swap(body);
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        long status = 0;
        return curl_easy_perform(handle) == CURLE_OK &&
               curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200;
    }
    CURL* handle;
    std::string body;
};

void BM_CurlGets(benchmark::State& state)
{
    const bool tls = state.range(0) != 0;
    if (!server(tls).ok()) {
        state.SkipWithError("no loopback server");
        return;
    }
    CurlHandle curl(tls);
    const std::string url = server(tls).url("/ka");
    for (auto _ : state) {
        for (int i = 0; i < kRequests; ++i) {
            if (!curl.get(url)) {
                state.SkipWithError("curl failed");
                break;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_CurlGets)->ArgName("tls")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlGetsLoaded(benchmark::State& state)
{
    const MachineLoad load;
    BM_CurlGets(state);
}
BENCHMARK(BM_CurlGetsLoaded)->ArgName("tls")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlGetsNeighbour(benchmark::State& state)
{
    const TwoCoresBusyNeighbour neighbour;
    if (!neighbour.ok()) {
        state.SkipWithError("no two processors or no neighbour");
        return;
    }
    BM_CurlGets(state);
}
BENCHMARK(BM_CurlGetsNeighbour)->ArgName("tls")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ManagedDownload(benchmark::State& state)
{
    const bool tls = state.range(0) != 0;
    if (!server(tls).ok()) {
        state.SkipWithError("no loopback server");
        return;
    }
    plinth::set_log_sink(&quietLog);
    http::start_callmgr();
    const std::string url = server(tls).url("/big");
    std::size_t total = 0;
    for (auto _ : state) {
        std::size_t size = 0;
        if (!managedGet(url, &size) || size != vn_bench::LoopbackHttpServer::kDefaultBig) {
            state.SkipWithError("download failed");
            break;
        }
        total += size;
    }
    state.SetBytesProcessed(static_cast<int64_t>(total));
}
BENCHMARK(BM_ManagedDownload)->ArgName("tls")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlDownload(benchmark::State& state)
{
    const bool tls = state.range(0) != 0;
    if (!server(tls).ok()) {
        state.SkipWithError("no loopback server");
        return;
    }
    CurlHandle curl(tls);
    const std::string url = server(tls).url("/big");
    std::size_t total = 0;
    for (auto _ : state) {
        if (!curl.get(url) || curl.body.size() != vn_bench::LoopbackHttpServer::kDefaultBig) {
            state.SkipWithError("curl failed");
            break;
        }
        total += curl.body.size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(total));
}
BENCHMARK(BM_CurlDownload)->ArgName("tls")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A multipart upload writes its request in parts (head, then file chunks);
// both sides upload the same 64 KiB file on a kept-alive connection.
const std::string& uploadFile()
{
    static const std::string path = [] {
        char pattern[] = "/tmp/vn-upload-bench-XXXXXX";
        const int fd = ::mkstemp(pattern);
        const std::string block(64 * 1024, 'u');
        if (fd >= 0) {
            const ssize_t written = ::write(fd, block.data(), block.size());
            (void)written;
            ::close(fd);
        }
        return std::string(pattern);
    }();
    return path;
}

void BM_ManagedMultipartPosts(benchmark::State& state)
{
    const bool tls = state.range(0) != 0;
    if (!server(tls).ok()) {
        state.SkipWithError("no loopback server");
        return;
    }
    plinth::set_log_sink(&quietLog);
    http::start_callmgr();
    const std::string url = server(tls).url("/up");
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) {
            plinth::CRefObj<BenchCall> call(new BenchCall(url));
            call->async = false;
            call->set_method(http::kPost);
            call->verify_override = true;
            call->verify_value = false;
            call->add_parameter("k", "v");
            call->params->add_file("f", uploadFile());
            http::call3(call.get(), nullptr);
            if (call->error_code(nullptr) != 0) {
                state.SkipWithError("upload failed");
                break;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_ManagedMultipartPosts)->ArgName("tls")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CurlMultipartPosts(benchmark::State& state)
{
    const bool tls = state.range(0) != 0;
    if (!server(tls).ok()) {
        state.SkipWithError("no loopback server");
        return;
    }
    CurlHandle curl(tls);
    const std::string url = server(tls).url("/up");
    // No "Expect: 100-continue" round: the managed path sends the body at once too.
    curl_slist* noExpect = curl_slist_append(nullptr, "Expect:");
    curl_easy_setopt(curl.handle, CURLOPT_HTTPHEADER, noExpect);
    for (auto _ : state) {
        for (int i = 0; i < 10; ++i) {
            curl_mime* form = curl_mime_init(curl.handle);
            curl_mimepart* field = curl_mime_addpart(form);
            curl_mime_name(field, "k");
            curl_mime_data(field, "v", CURL_ZERO_TERMINATED);
            curl_mimepart* file = curl_mime_addpart(form);
            curl_mime_name(file, "f");
            curl_mime_filedata(file, uploadFile().c_str());
            curl_easy_setopt(curl.handle, CURLOPT_MIMEPOST, form);
            const bool ok = curl.get(url);
            curl_easy_setopt(curl.handle, CURLOPT_MIMEPOST, nullptr);
            curl_mime_free(form);
            if (!ok) {
                state.SkipWithError("curl failed");
                break;
            }
        }
    }
    curl_easy_setopt(curl.handle, CURLOPT_HTTPHEADER, nullptr);
    curl_slist_free_all(noExpect);
    state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_CurlMultipartPosts)->ArgName("tls")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    const int result = vn_bench::run_with_pairs(
        argc, argv,
        {
            {"keep-alive GETs, HTTP", "BM_ManagedGets/tls:0/real_time", "BM_CurlGets/tls:0/real_time"},
            {"keep-alive GETs, HTTPS", "BM_ManagedGets/tls:1/real_time", "BM_CurlGets/tls:1/real_time"},
            {"keep-alive GETs, HTTP, loaded", "BM_ManagedGetsLoaded/tls:0/real_time",
             "BM_CurlGetsLoaded/tls:0/real_time"},
            {"keep-alive GETs, HTTPS, loaded", "BM_ManagedGetsLoaded/tls:1/real_time",
             "BM_CurlGetsLoaded/tls:1/real_time"},
            {"keep-alive GETs, HTTP, two allowed cores, one busy neighbour", "BM_ManagedGetsNeighbour/tls:0/real_time",
             "BM_CurlGetsNeighbour/tls:0/real_time"},
            {"keep-alive GETs, HTTPS, two allowed cores, one busy neighbour", "BM_ManagedGetsNeighbour/tls:1/real_time",
             "BM_CurlGetsNeighbour/tls:1/real_time"},
            {"queued keep-alive GETs, HTTP", "BM_ManagedQueuedGets/tls:0/real_time", "BM_CurlGets/tls:0/real_time"},
            {"queued keep-alive GETs, HTTPS", "BM_ManagedQueuedGets/tls:1/real_time", "BM_CurlGets/tls:1/real_time"},
            {"64 MiB download, HTTP", "BM_ManagedDownload/tls:0/real_time", "BM_CurlDownload/tls:0/real_time"},
            {"64 MiB download, HTTPS", "BM_ManagedDownload/tls:1/real_time", "BM_CurlDownload/tls:1/real_time"},
            {"multipart uploads, HTTP", "BM_ManagedMultipartPosts/tls:0/real_time",
             "BM_CurlMultipartPosts/tls:0/real_time"},
            {"multipart uploads, HTTPS", "BM_ManagedMultipartPosts/tls:1/real_time",
             "BM_CurlMultipartPosts/tls:1/real_time"},
        });
    http::stop_callmgr();
    plinth::set_log_sink(nullptr);
    curl_global_cleanup();
    return result;
}
