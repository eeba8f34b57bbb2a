// 1920 x 1080 frames written into the surface a remote-desktop view model bound on the stand-in
// core (where the core writes them), until the harness's texture view has painted each one,
// against painting the same frame as a bare image into the same size (an ARGB32, a premultiplied
// and an RGB32 image, and an RGB32 one copied first as the write copies). Manual time per frame:
// the reported time is the latency from write to painted, items per second the frame rate.

#include <QtCore/QElapsedTimer>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <cstring>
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

// The same frame painted as a bare image of the given format into an image of the window's own
// format (RGB32, as the backing store is for an opaque window); with `copy`, the frame is first
// copied once into the painted buffer, as a texture's write must do.
void BM_BareImagePaint(benchmark::State& state) {
  const auto format = QImage::Format(state.range(0));
  const bool copy = state.range(1) != 0;
  // Each buffer a cache line into a page, where glibc's row copies into the target are at their
  // fastest (a source just below the target modulo a page is many times slower).
  const size_t bytes = size_t(kWidth) * kHeight * 4;
  std::vector<uint8_t> blocks[3];
  uint8_t* placed[3] = {};
  for (int i = 0; i < 3; ++i) {
    blocks[i].resize(bytes + 8192);
    placed[i] = blocks[i].data() + (4096 - reinterpret_cast<uintptr_t>(blocks[i].data()) % 4096) + 64;
  }
  const std::vector<uint8_t> pixels[2] = {frameOf(10), frameOf(200)};
  std::memcpy(placed[0], pixels[0].data(), bytes);
  std::memcpy(placed[1], pixels[1].data(), bytes);
  uint8_t* painted = placed[2];
  const QImage frames[2] = {QImage(placed[0], kWidth, kHeight, kWidth * 4, format),
                            QImage(placed[1], kWidth, kHeight, kWidth * 4, format)};
  const QImage copied(painted, kWidth, kHeight, kWidth * 4, format);
  QImage target(kWidth, kHeight, QImage::Format_RGB32);
  int n = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    if (copy) std::memcpy(painted, placed[n % 2], bytes);
    {
      QPainter painter(&target);
      painter.drawImage(QRect(0, 0, kWidth, kHeight), copy ? copied : frames[n % 2]);
    }
    ++n;
    benchmark::DoNotOptimize(target.constBits());
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareImagePaint)
    ->ArgNames({"format", "copy"})
    ->Args({QImage::Format_ARGB32, 0})
    ->Args({QImage::Format_ARGB32_Premultiplied, 0})
    ->Args({QImage::Format_RGB32, 0})
    ->Args({QImage::Format_RGB32, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? qgetenv("QT_QPA_PLATFORM") : "offscreen");
  QApplication application(argc, argv);
  const int result = vn_bench::run_with_pairs(
      argc, argv,
      {{"bound paint vs bare ARGB32 paint", "BM_BoundTextureToHarnessPaint/manual_time",
        "BM_BareImagePaint/format:5/copy:0/manual_time"},
       {"bound paint vs bare premult. paint", "BM_BoundTextureToHarnessPaint/manual_time",
        "BM_BareImagePaint/format:6/copy:0/manual_time"},
       {"bound paint vs bare RGB32 paint", "BM_BoundTextureToHarnessPaint/manual_time",
        "BM_BareImagePaint/format:4/copy:0/manual_time"},
       {"bound paint vs copy + RGB32 paint", "BM_BoundTextureToHarnessPaint/manual_time",
        "BM_BareImagePaint/format:4/copy:1/manual_time"}});
  if (std::unique_ptr<BoundSurface>& surface = boundSurfaceSlot()) {
    if (surface->vm) surface->vm->dispose();
    surface.reset();
  }
  return result;
}
