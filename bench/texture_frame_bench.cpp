// A 1920 x 1080 frame written into a texture until the painting side holds it, against a plain
// copy of the same bytes.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench_pairs.h"
#include "vn_texture_registry.h"

namespace {

constexpr int kFrameWidth = 1920;
constexpr int kFrameHeight = 1080;

std::vector<uint8_t> benchFrame() { return std::vector<uint8_t>(size_t(kFrameWidth) * kFrameHeight * 4, 0x7f); }

void BM_TextureWriteToPaint(benchmark::State& state) {
  const std::vector<uint8_t> frame = benchFrame();
  const int64_t id = vn_texture_registry_create();
  for (auto _ : state) {
    vn_texture_registry_write(id, frame.data(), kFrameWidth, kFrameHeight, kFrameWidth * 4);
    const QImage painted = vn::toolkit::TextureRegistry::frame(id);
    benchmark::DoNotOptimize(painted.constBits());
  }
  vn_texture_registry_release(id);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.size()));
}
BENCHMARK(BM_TextureWriteToPaint);

void BM_PlainFrameCopy(benchmark::State& state) {
  const std::vector<uint8_t> frame = benchFrame();
  std::vector<uint8_t> target(frame.size());
  for (auto _ : state) {
    std::memcpy(target.data(), frame.data(), frame.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(frame.size()));
}
BENCHMARK(BM_PlainFrameCopy);

}  // namespace

int main(int argc, char** argv) {
  return vn_bench::run_with_pairs(
      argc, argv, {{"1920x1080 texture write vs memcpy", "BM_TextureWriteToPaint", "BM_PlainFrameCopy"}});
}
