// The connect screen's blurred background: one repaint of a 3840 x 2160 picture from the cached
// snapshot (CachedBlur's frame) against blurring the picture live on every frame, in the same run.
// Both paint a 3840 x 2160 frame; the snapshot is taken once, before the timed loop, at the capture
// ratio of a 2x display (1.0) as the widget takes it.

#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include "cached_blur.h"

namespace {

const QSize kFrame(3840, 2160);

QImage makePicture() {
  QImage picture(kFrame, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&picture);
  QLinearGradient sky(0, 0, kFrame.width(), kFrame.height());
  sky.setColorAt(0, QColor(0x1E, 0x88, 0xE5));
  sky.setColorAt(1, QColor(0xF5, 0x7C, 0x00));
  painter.fillRect(picture.rect(), sky);
  for (int x = 0; x < kFrame.width(); x += 240) painter.fillRect(QRect(x, 0, 120, kFrame.height()), Qt::black);
  return picture;
}

void RepaintFromSnapshot(benchmark::State& state) {
  const QImage picture = makePicture();
  const double ratio = CachedBlur::captureRatio(2.0);
  const QImage snapshot = CachedBlur::gaussianBlur(CachedBlur::cover(picture, kFrame * ratio), CachedBlur::kSigma * ratio);
  QImage frame(kFrame, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    QPainter painter(&frame);
    CachedBlur::paintSnapshot(painter, snapshot, frame.rect());
    painter.end();
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.SetItemsProcessed(state.iterations());
}

void LiveBlurPerFrame(benchmark::State& state) {
  const QImage picture = makePicture();
  const double ratio = CachedBlur::captureRatio(2.0);
  QImage frame(kFrame, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    const QImage blurred =
        CachedBlur::gaussianBlur(CachedBlur::cover(picture, kFrame * ratio), CachedBlur::kSigma * ratio);
    QPainter painter(&frame);
    CachedBlur::paintSnapshot(painter, blurred, frame.rect());
    painter.end();
    benchmark::DoNotOptimize(frame.constBits());
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(RepaintFromSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(LiveBlurPerFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
