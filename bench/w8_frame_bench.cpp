// Frames per second from the simulated KVM box into the bound texture at 1920 × 1080 (the moving
// pattern, fed as fast as the loop turns), with the copies per frame, against a bare copy loop of
// the same frame size in the same run.
#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_support.h"
#include "uikit_w8.h"
#include "uikit_w8_native.h"
#include "vn_logger.h"
#include "vn_texture_registry.h"
#include "w8_box_server.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

void BM_BoxFramesIntoTexture(benchmark::State& state) {
  QTemporaryDir dir;
  qputenv("VN_W8_SOCKET", dir.filePath(u"w8.sock"_s).toUtf8());
  vn::w8_box::W8BoxServer server;
  if (!server.listen(dir.filePath(u"w8.sock"_s), dir.filePath(u"calls.jsonl"_s))) {
    state.SkipWithError("cannot serve the box");
    return;
  }
  server.setFrameIntervalMs(0);
  server.box().control(u"plug"_s, {});
  server.box().control(u"source"_s, {{u"kind"_s, u"pattern"_s}});
  vn::plugins::uikit_w8::install();
  UikitW8& w8 = w8Instance();
  vn::bench::runSync(w8.open(u"1080P"_s));
  const int64_t texture = vn::bench::runSync(w8.createTexture());
  vn::bench::runSync([](UikitW8& box, int64_t id) -> QCoro::Task<bool> {
    co_await box.bindTexture(id);
    co_return true;
  }(w8, texture));
  quint64 frames = 0;
  for (auto _ : state) {
    const quint64 before = vn::toolkit::TextureRegistry::frameCount(texture);
    while (vn::toolkit::TextureRegistry::frameCount(texture) == before) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    ++frames;
  }
  state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
  // The native side's one copy from the shared file into the texture.
  state.counters["copies_per_frame"] = 1;
  vn::plugins::uikit_w8::uninstall();
  vn_texture_registry_release(texture);
}
BENCHMARK(BM_BoxFramesIntoTexture)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BareSharedMemoryCopy(benchmark::State& state) {
  std::vector<unsigned char> source(size_t(kWidth) * kHeight * 4, 0x7f);
  std::vector<unsigned char> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareSharedMemoryCopy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  vn::bench::QuietLogger quiet;
  VnLogger::setImpl(&quiet);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
