// A 1920 x 1080 frame written into a texture until the painting side holds it, against a plain
// copy of the same bytes; from a malloc'd buffer and from a page-aligned one (as a shared-memory
// capture segment is).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "bench_pairs.h"
#include "vn_texture_registry.h"

namespace {

constexpr int kFrameWidth = 1920;
constexpr int kFrameHeight = 1080;
constexpr size_t kFrameBytes = size_t(kFrameWidth) * kFrameHeight * 4;
constexpr size_t kPage = 4096;

struct FreeBuffer {
  void operator()(uint8_t* buffer) const { std::free(buffer); }
};

// The source frame: malloc'd (`pageAligned` 0) or at the start of a page (1).
std::unique_ptr<uint8_t[], FreeBuffer> benchFrame(bool pageAligned) {
  void* buffer = pageAligned ? std::aligned_alloc(kPage, kFrameBytes) : std::malloc(kFrameBytes);
  std::memset(buffer, 0x7f, kFrameBytes);
  return std::unique_ptr<uint8_t[], FreeBuffer>(static_cast<uint8_t*>(buffer));
}

void BM_TextureWriteToPaint(benchmark::State& state) {
  const auto frame = benchFrame(state.range(0) != 0);
  const int64_t id = vn_texture_registry_create();
  for (auto _ : state) {
    vn_texture_registry_write(id, frame.get(), kFrameWidth, kFrameHeight, kFrameWidth * 4);
    const QImage painted = vn::toolkit::TextureRegistry::frame(id);
    benchmark::DoNotOptimize(painted.constBits());
  }
  vn_texture_registry_release(id);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrameBytes));
}
BENCHMARK(BM_TextureWriteToPaint)->ArgName("page_aligned")->Arg(0)->Arg(1);

// The copy at its best: into a buffer a cache line into a page, which is never just above a
// malloc'd or page-aligned source modulo a page (glibc's slow case).
void BM_PlainFrameCopy(benchmark::State& state) {
  const auto frame = benchFrame(state.range(0) != 0);
  const std::unique_ptr<uint8_t[], FreeBuffer> block(
      static_cast<uint8_t*>(std::aligned_alloc(kPage, kFrameBytes + kPage)));
  uint8_t* target = block.get() + 64;
  std::memset(target, 0, kFrameBytes);
  for (auto _ : state) {
    std::memcpy(target, frame.get(), kFrameBytes);
    benchmark::DoNotOptimize(target);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrameBytes));
}
BENCHMARK(BM_PlainFrameCopy)->ArgName("page_aligned")->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
  return vn_bench::run_with_pairs(argc, argv,
                                  {{"texture write vs memcpy", "BM_TextureWriteToPaint/page_aligned:0",
                                    "BM_PlainFrameCopy/page_aligned:0"},
                                   {"page-aligned write vs memcpy", "BM_TextureWriteToPaint/page_aligned:1",
                                    "BM_PlainFrameCopy/page_aligned:1"}});
}
