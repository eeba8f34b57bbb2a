// Milliseconds per frame (the Time column) of the camera's frame conversion against libyuv's own scale-and-convert
// chains on the same frames: NV12 1920x1080 to YUY2 640x480 and to I420 1280x720.
#include "frame_converter.h"

#include <benchmark/benchmark.h>
#include <libyuv/convert.h>
#include <libyuv/convert_from.h>
#include <libyuv/scale.h>
#include <libyuv/scale_uv.h>

#include <vector>

namespace {

constexpr int kSrcW = 1920, kSrcH = 1080;

const std::vector<uint8_t>& sourceFrame() {
  static const std::vector<uint8_t> frame = [] {
    std::vector<uint8_t> f(static_cast<size_t>(kSrcW) * kSrcH * 3 / 2);
    for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<uint8_t>((i * 31) ^ (i >> 9));
    return f;
  }();
  return frame;
}

void BM_FrameConverter_Yuy2_640x480(benchmark::State& state) {
  FrameConverter converter;
  converter.Init(FrameConverter::kYuy2, 640, 480, kSrcW, kSrcH);
  std::vector<uint8_t> out(converter.OutputSize());
  for (auto _ : state) {
    converter.Convert(out.data(), sourceFrame().data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_FrameConverter_Yuy2_640x480)->Unit(benchmark::kMillisecond);

// libyuv: fit with NV12Scale into 640x360, then into YUY2 in the middle of a barred frame. This
// libyuv has no NV12ToYUY2, so the packing goes through NV12ToI420 and I420ToYUY2.
void BM_Libyuv_Yuy2_640x480(benchmark::State& state) {
  const uint8_t* src = sourceFrame().data();
  std::vector<uint8_t> scaled(640 * 360 * 3 / 2);
  std::vector<uint8_t> planar(640 * 360 * 3 / 2);
  std::vector<uint8_t> out(640 * 480 * 2);
  uint8_t* pu = planar.data() + 640 * 360;
  uint8_t* pv = pu + 640 * 360 / 4;
  for (auto _ : state) {
    libyuv::NV12Scale(src, kSrcW, src + kSrcW * kSrcH, kSrcW, kSrcW, kSrcH, scaled.data(), 640,
                      scaled.data() + 640 * 360, 640, 640, 360, libyuv::kFilterNone);
    libyuv::NV12ToI420(scaled.data(), 640, scaled.data() + 640 * 360, 640, planar.data(), 640, pu, 320, pv, 320, 640, 360);
    libyuv::I420ToYUY2(planar.data(), 640, pu, 320, pv, 320, out.data() + 60 * 1280, 1280, 640, 360);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Libyuv_Yuy2_640x480)->Unit(benchmark::kMillisecond);

void BM_FrameConverter_I420_1280x720(benchmark::State& state) {
  FrameConverter converter;
  converter.Init(FrameConverter::kI420, 1280, 720, kSrcW, kSrcH);
  std::vector<uint8_t> out(converter.OutputSize());
  for (auto _ : state) {
    converter.Convert(out.data(), sourceFrame().data());
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_FrameConverter_I420_1280x720)->Unit(benchmark::kMillisecond);

// libyuv: NV12ToI420 at the source size, then I420Scale down.
void BM_Libyuv_I420_1280x720(benchmark::State& state) {
  const uint8_t* src = sourceFrame().data();
  std::vector<uint8_t> full(static_cast<size_t>(kSrcW) * kSrcH * 3 / 2);
  std::vector<uint8_t> out(1280 * 720 * 3 / 2);
  uint8_t* fu = full.data() + kSrcW * kSrcH;
  uint8_t* fv = fu + kSrcW * kSrcH / 4;
  uint8_t* ou = out.data() + 1280 * 720;
  uint8_t* ov = ou + 1280 * 720 / 4;
  for (auto _ : state) {
    libyuv::NV12ToI420(src, kSrcW, src + kSrcW * kSrcH, kSrcW, full.data(), kSrcW, fu, kSrcW / 2, fv, kSrcW / 2, kSrcW,
                       kSrcH);
    libyuv::I420Scale(full.data(), kSrcW, fu, kSrcW / 2, fv, kSrcW / 2, kSrcW, kSrcH, out.data(), 1280, ou, 640, ov, 640,
                      1280, 720, libyuv::kFilterNone);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_Libyuv_I420_1280x720)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
