// The native HTTP client against libcurl on the same nginx in the same run: sequential
// kept-alive GETs of a 1 KiB file, and the download of a 64 MiB file. Prints native/libcurl
// ratios of both figures at the end (above 1: the native client is faster).

#include "http/http_callmgr.h"

#include "plinth/module_log.h"

#include "nginx_peer.h"
#include "test_pki.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <map>
#include <tuple>
#include <string>

namespace {

// Benchmark functions receive only their State, so the server reaches them through this pointer.
// It refers to a local of main and is set before the benchmarks run.
vn::test::peers::NginxPeer* g_nginx = nullptr;

void quiet(uint32_t, const char*) {}

std::string url(const char* path, bool tls) { return g_nginx->url(path, tls); }

class Call : public http::call_class {
public:
    explicit Call(std::string url) : m_url(std::move(url)) {}
    const char* url() override { return m_url.c_str(); }

private:
    // Owns the text that url() points into, so that pointer is good only while this object lives.
    std::string m_url;
};

// One synchronous managed call; its body size, 0 on failure.
std::size_t nativeGet(const std::string& target)
{
    plinth::CRefObj<Call> call(new Call(target));
    // With a synchronous call the error code and the content can be read as soon as call3 returns.
    call->async = false;
    call->timeout = 60000;
    http::call3(call.get(), nullptr);
    return call->error_code(nullptr) == 0 ? call->content().size() : 0;
}

std::size_t countBytes(char*, std::size_t size, std::size_t count, void* total)
{
    *static_cast<std::size_t*>(total) += size * count;
    // libcurl aborts the transfer when the callback returns anything but the number of bytes it
    // was given. The data itself is counted and dropped.
    return size * count;
}

// One handle for the whole benchmark, so libcurl keeps its one connection alive.
struct CurlHandle {
    CurlHandle(bool tls)
    {
        handle = curl_easy_init();
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, countBytes);
        // libcurl keeps the address of this member, so the object must stay where it was
        // constructed.
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &received);
        // Peer verification is on by default in libcurl, so the test authority has to be named for
        // HTTPS to succeed.
        if (tls)
            curl_easy_setopt(handle, CURLOPT_CAINFO, vn::test::peers::TestPki::instance().caPem().c_str());
    }
    ~CurlHandle() { curl_easy_cleanup(handle); }
    std::size_t get(const std::string& target)
    {
        received = 0;
        curl_easy_setopt(handle, CURLOPT_URL, target.c_str());
        // An HTTP error status still gives CURLE_OK, as CURLOPT_FAILONERROR is not set; the
        // callers catch it by comparing the size.
        return curl_easy_perform(handle) == CURLE_OK ? received : 0;
    }
    CURL* handle;
    std::size_t received = 0;
};

void BM_NativeGet1KiB(benchmark::State& state)
{
    // The argument is 0 for HTTP and 1 for HTTPS. The address is built before the loop, so this is
    // not timed.
    const std::string target = url("/files/1k.bin", state.range(0) != 0);
    for (auto _ : state)
        if (nativeGet(target) != 1024)
            state.SkipWithError("native GET failed");
    state.SetItemsProcessed(state.iterations());
}

void BM_CurlGet1KiB(benchmark::State& state)
{
    // Creating the handle is outside the timing, but connecting, and the handshake under TLS,
    // falls into the first iteration.
    CurlHandle curl(state.range(0) != 0);
    const std::string target = url("/files/1k.bin", state.range(0) != 0);
    for (auto _ : state)
        if (curl.get(target) != 1024)
            state.SkipWithError("libcurl GET failed");
    state.SetItemsProcessed(state.iterations());
}

void BM_NativeDownload64MiB(benchmark::State& state)
{
    const std::string target = url("/files/64m.bin", state.range(0) != 0);
    for (auto _ : state)
        if (nativeGet(target) != 64u << 20)
            state.SkipWithError("native download failed");
    // Computed in 64 bits: 8 iterations make 536,870,912 bytes.
    state.SetBytesProcessed(state.iterations() * (int64_t{64} << 20));
}

void BM_CurlDownload64MiB(benchmark::State& state)
{
    CurlHandle curl(state.range(0) != 0);
    const std::string target = url("/files/64m.bin", state.range(0) != 0);
    for (auto _ : state)
        if (curl.get(target) != 64u << 20)
            state.SkipWithError("libcurl download failed");
    state.SetBytesProcessed(state.iterations() * (int64_t{64} << 20));
}

// ArgName puts "tls:0" or "tls:1" into the run name, which main searches for. Real time includes
// waiting for the server, which the CPU time of this thread would not show.
BENCHMARK(BM_NativeGet1KiB)->ArgName("tls")->Arg(0)->Arg(1)->UseRealTime();
BENCHMARK(BM_CurlGet1KiB)->ArgName("tls")->Arg(0)->Arg(1)->UseRealTime();
// The fixed count bounds each run to 512 MiB and gives both clients the same amount of data.
BENCHMARK(BM_NativeDownload64MiB)->ArgName("tls")->Arg(0)->Arg(1)->UseRealTime()->Iterations(8);
BENCHMARK(BM_CurlDownload64MiB)->ArgName("tls")->Arg(0)->Arg(1)->UseRealTime()->Iterations(8);

// Keeps each run's rate, so main can print the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // The GET benchmarks set items and the downloads set bytes, so one rate is found for each.
    // When a name is reported again, as with repetitions, the later value replaces the earlier
    // one.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const auto items = run.counters.find("items_per_second");
            const auto bytes = run.counters.find("bytes_per_second");
            if (items != run.counters.end())
                rates[run.benchmark_name()] = items->second.value;
            else if (bytes != run.counters.end())
                rates[run.benchmark_name()] = bytes->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> rates;
};

} // namespace

int main(int argc, char** argv)
{
    plinth::set_log_sink(quiet);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    vn::test::peers::NginxPeer nginx;
    // The sizes must match those the benchmarks compare with, or every request counts as failed.
    nginx.writeFile("files/1k.bin", std::string(1024, 'k'));
    nginx.writeFile("files/64m.bin", std::string(64u << 20, 'm'));
    if (!nginx.start()) {
        std::fprintf(stderr, "nginx did not start:\n%s\n", nginx.process().log().c_str());
        return 1;
    }
    g_nginx = &nginx;
    if (!http::start_callmgr())
        return 1;
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Run names are "<benchmark>/tls:<0|1>/..." (the rest depends on the options).
    const auto rate = [&reporter](const std::string& prefix) {
        // rfind with position 0 tests only whether the name starts with the prefix. A benchmark
        // left out by a filter has no entry and yields 0.
        for (const auto& [name, value] : reporter.rates)
            if (name.rfind(prefix, 0) == 0)
                return value;
        return 0.0;
    };
    for (const char* tls : {"0", "1"}) {
        for (const auto& [native, curl, what] :
             {std::tuple{"BM_NativeGet1KiB", "BM_CurlGet1KiB", "request rate"},
              std::tuple{"BM_NativeDownload64MiB", "BM_CurlDownload64MiB", "download throughput"}}) {
            // For HTTPS the prefix becomes "BM_NativeGet1KiB/tls:1/", which matches
            // "BM_NativeGet1KiB/tls:1/real_time".
            const std::string suffix = std::string("/tls:") + tls + "/";
            const double n = rate(native + suffix);
            const double c = rate(curl + suffix);
            // Both rates are needed, which also rules out dividing by zero. At 30,000 native and
            // 20,000 libcurl requests per second it prints 1.50.
            if (n > 0 && c > 0)
                std::printf("native/libcurl %s over %s: %.2f\n", what, *tls == '1' ? "HTTPS" : "HTTP", n / c);
        }
    }
    // Both clients shut down while nginx is still running, since its object is destroyed only when
    // main returns.
    http::stop_callmgr();
    curl_global_cleanup();
    return 0;
}
