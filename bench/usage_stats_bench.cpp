// The analytics hot paths against plain baselines: handing a track call to
// the worker vs a locked deque push, and encoding a 30-record batch vs bare
// zlib compress2 at level 9.

#include "analytics_sender.h"
#include "sensors_datas.h"

#include "plinth/module_log.h"
#include "plinth/ref_obj.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <deque>
#include <mutex>
#include <string>

namespace {

void quiet_sink(uint32_t, const char*) {}

sensors_analytics::SensorsDatas* shared_stats()
{
    // Never released: the benchmark threads share it to the end of the process.
    static sensors_analytics::SensorsDatas* stats = [] {
        plinth::set_log_sink(&quiet_sink);
        auto* s = new sensors_analytics::SensorsDatas;
        s->AddRef();
        s->SetEnabled(true);
        return s;
    }();
    return stats;
}

void BM_TrackData(benchmark::State& state)
{
    // No analytics instance: the worker parses and drops each event, the caller only queues it.
    sensors_analytics::SensorsDatas* stats = shared_stats();
    for (auto _ : state)
        benchmark::DoNotOptimize(stats->Track("open_page", "{\"page\":\"home\"}"));
    state.SetItemsProcessed(state.iterations());
}
// Bounded: the worker drains far slower than callers queue.
BENCHMARK(BM_TrackData)->Threads(4)->Iterations(20000)->UseRealTime();

void BM_LockedDequePush(benchmark::State& state)
{
    static std::mutex lock;
    static std::deque<std::string> queue;
    for (auto _ : state) {
        std::lock_guard guard(lock);
        queue.emplace_back("open_page");
        if (queue.size() > 200)
            queue.pop_front();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LockedDequePush)->Threads(4)->Iterations(20000)->UseRealTime();

std::string batch_text()
{
    std::string text = "[";
    for (int i = 0; i < 30; ++i) {
        text += std::string(i ? "," : "") +
                "{\"distinct_id\":\"D1\",\"event\":\"open_page\",\"lib\":{\"$lib\":\"cpp\",\"$lib_method\":\"code\","
                "\"$lib_version\":\"0.3\"},\"properties\":{\"$is_login_id\":true,\"$lib\":\"cpp\",\"$lib_version\":"
                "\"0.3\",\"os\":\"windows\",\"page\":\"home" + std::to_string(i) + "\"},\"time\":1700000000000,"
                "\"type\":\"track\"}";
    }
    return text + "]";
}

void BM_EncodeBatch(benchmark::State& state)
{
    const std::string text = batch_text();
    sensors_analytics::AnalyticsSender sender("http://127.0.0.1:1/sa", "");
    std::string body;
    for (auto _ : state) {
        sender.BuildBody(text, body);
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_EncodeBatch);

void BM_Compress2Level9(benchmark::State& state)
{
    const std::string text = batch_text();
    std::string out(compressBound(static_cast<uLong>(text.size())), '\0');
    for (auto _ : state) {
        uLongf size = static_cast<uLongf>(out.size());
        compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
                  static_cast<uLong>(text.size()), 9);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_Compress2Level9);

} // namespace

BENCHMARK_MAIN();
