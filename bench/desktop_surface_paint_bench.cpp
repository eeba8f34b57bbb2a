// 1920 x 1080 frames written into the surface a remote-desktop view model bound on the stand-in
// core (where the core writes them), until the harness's texture view has painted each one,
// against painting the same frame as a bare image into the same size. Manual time per frame:
// the reported time is the latency from write to painted, items per second the frame rate.

#include <QtCore/QElapsedTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench_pairs.h"
#include "qt_bench_loop.h"
#include "texture_view.h"
#include "vm_fixture.h"
#include "vn_texture_registry.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

std::vector<uint8_t> frameOf(int n) {
  std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = uint8_t(n);
    pixels[i + 1] = uint8_t(i >> 12);
    pixels[i + 2] = uint8_t(255 - n);
    pixels[i + 3] = 255;
  }
  return pixels;
}

struct BoundSurface {
  std::shared_ptr<RemoteDesktopVM> vm;
  std::unique_ptr<QWidget> window;
  TextureView* view = nullptr;
};

// Made on first use, torn down in main while the application still exists: widgets outliving it
// crash the exit.
std::unique_ptr<BoundSurface>& boundSurfaceSlot() {
  static std::unique_ptr<BoundSurface> slot;
  return slot;
}

BoundSurface& boundSurface() {
  std::unique_ptr<BoundSurface>& slot = boundSurfaceSlot();
  if (slot) return *slot;
  slot = std::make_unique<BoundSurface>([] {
    BoundSurface made;
    StandinHarness::instance();
    PluginManager::instance();
    auto services = std::make_shared<FakePluginMgrServices>();
    services->answerOnSuccess = desktopAnswer();
    VnPluginMgrServices::install(services);
    RemoteDesktopVMServices::install(std::make_shared<FakeVmServices>());
    vn::plugins::uikit_texture::install(nullptr);
    // One texture the core writes and the view paints, as the product's own answer gives: no
    // second copy per frame that the product does not make.
    vn::plugins::uikit_texture::setCreateTextureAnswer(vn::plugins::uikit_texture::CreateTextureAnswer::same);
    runTask(VNPluginMgr::share().connect(makeHost(u"BENCH"_s), PluginType::desktop, {}));
    spinUntil([] { return VNPluginMgr::share().state(PluginType::desktop, u"BENCH"_s) == PluginState::success; });
    made.window = std::make_unique<QWidget>();
    made.window->resize(kWidth, kHeight);
    RemoteDesktopVM::Arguments arguments;
    arguments.context = made.window.get();
    arguments.remoteId = u"BENCH"_s;
    made.vm = RemoteDesktopVM::create(arguments);
    spinUntil([&made] { return made.vm->isStartupDone; });
    made.view = new TextureView(made.vm->textureId, made.window.get());
    made.view->setGeometry(0, 0, kWidth, kHeight);
    made.window->show();
    return made;
  }());
  return *slot;
}

void BM_BoundTextureToHarnessPaint(benchmark::State& state) {
  BoundSurface& surface = boundSurface();
  if (surface.vm->nativeViewId <= 0) {
    state.SkipWithError("no surface was bound");
    return;
  }
  const std::vector<uint8_t> frames[2] = {frameOf(10), frameOf(200)};
  int n = 0;
  for (auto _ : state) {
    const quint64 before = surface.view->paintedFrames();
    QElapsedTimer timer;
    timer.start();
    // Where the core writes: the view id bound to it, which feeds the texture the view paints.
    vn_texture_registry_write(surface.vm->nativeViewId, frames[n++ % 2].data(), kWidth, kHeight, kWidth * 4);
    spinUntil([&] { return surface.view->paintedFrames() > before; }, 2000);
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BoundTextureToHarnessPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BareImagePaint(benchmark::State& state) {
  const std::vector<uint8_t> pixels[2] = {frameOf(10), frameOf(200)};
  const QImage frames[2] = {QImage(pixels[0].data(), kWidth, kHeight, kWidth * 4, QImage::Format_ARGB32),
                            QImage(pixels[1].data(), kWidth, kHeight, kWidth * 4, QImage::Format_ARGB32)};
  QImage target(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
  int n = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    {
      QPainter painter(&target);
      painter.drawImage(QRect(0, 0, kWidth, kHeight), frames[n++ % 2]);
    }
    benchmark::DoNotOptimize(target.constBits());
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareImagePaint)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? qgetenv("QT_QPA_PLATFORM") : "offscreen");
  QApplication application(argc, argv);
  const int result = vn_bench::run_with_pairs(
      argc, argv,
      {{"bound surface paint vs bare drawImage", "BM_BoundTextureToHarnessPaint/manual_time",
        "BM_BareImagePaint/manual_time"}});
  if (std::unique_ptr<BoundSurface>& surface = boundSurfaceSlot()) {
    if (surface->vm) surface->vm->dispose();
    surface.reset();
  }
  return result;
}
