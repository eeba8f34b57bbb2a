// 1920 x 1080 camera frames at 15 a second written into the texture the camera window shows,
// until its picture area has painted each one, against writing the same frames into a texture
// that no page shows, in the same run. Manual time per frame: the time from the write to the
// paint (or to the write's end), paced at the camera's 15 frames a second.

#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "qt_bench_loop.h"
#include "remote_camera_page.h"
#include "remote_camera_vm.h"
#include "remote_camera_vm_services.h"
#include "vn_texture_registry.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
// Integer division gives 66 ms, so the pacing runs a little faster than 15 frames a second.
constexpr int kFrameGapMs = 1000 / 15;

// Only the low byte of n counts. It sets the first and third byte of each pixel, so frameOf(10)
// holds 10 and 245 there and frameOf(200) holds 200 and 55: consecutive frames differ in every
// pixel. The second byte steps once per 4096 bytes, which is 1024 pixels, and wraps after 1 MiB.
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

// A host camera that answers every read with its default; the page only shows the texture.
class QuietCamera final : public RemoteCameraControl {
 public:
  bool exists() override { return false; }
  std::shared_ptr<VNHost> host() override { return nullptr; }
  qint64 pluginId() override { return 0; }
  PluginType pluginType() override { return PluginType::camera; }
  void setListener(const std::shared_ptr<ControlCameraListener>&) override {}
  qint64 currentDeviceId() override { return 0; }
  qint64 count() override { return 1; }
  CameraProperty videoProperty(qint64, qint64) override { return {}; }
  std::optional<quint32> currentFormat() override { return std::nullopt; }
  qint64 formatCount(qint64) override { return -2; }
  void bindView(const QString&) override {}
  void unbindView(const QString&, quint32) override {}
  void updateView(quint32) override {}
  void connect(qint64, qint64, qint64, qint64) override {}
  void closeCamera(qint64) override {}
  void disconnect() override {}
  void setResolutionType(qint64, qint64) override {}
  void startRecord(const QString&) override {}
  void stopRecord() override {}
};

struct ShownCamera {
  std::unique_ptr<RemoteCameraPage> page;
  int64_t texture = 0;
};

// Built on the first call and kept for the process's life, so repeated runs share one page and one
// texture. The service hooks are set before the page is constructed, and the spin at the end keeps
// frames from being written before the page has finished its setup.
ShownCamera& shownCamera() {
  static ShownCamera shown = [] {
    ShownCamera made;
    made.texture = vn_texture_registry_create();
    RemoteCameraVMServices& services = RemoteCameraVMServices::instance();
    services.control = [](const QString&) -> std::shared_ptr<RemoteCameraControl> {
      return std::make_shared<QuietCamera>();
    };
    // Whatever size is asked for, the answer is the texture created above, for both ids, so the
    // benchmark can write straight into what the page shows. The id is captured by value because
    // the hook outlives this initializer.
    services.createTexture = [texture = made.texture](qint64, qint64) -> QCoro::Task<std::optional<TextureIds>> {
      std::optional<TextureIds> ids = TextureIds{texture, texture};
      co_return ids;
    };
    services.releaseTexture = [](qint64) {};
    services.disconnectFeature = [](PluginType, const QString&) {};
    made.page = std::make_unique<RemoteCameraPage>(u"BENCH"_s, RemoteCameraPage::CloseRegistration{}, nullptr);
    made.page->resize(kWidth / 2, kHeight / 2);
    made.page->show();
    spinUntil([&made] { return made.page->viewModel()->isInitDone(); });
    return made;
  }();
  return shown;
}

void BM_FramesThroughTheCameraPage(benchmark::State& state) {
  ShownCamera& shown = shownCamera();
  const std::vector<uint8_t> frames[2] = {frameOf(10), frameOf(200)};
  int n = 0;
  for (auto _ : state) {
    // Read before the write, so that only a later paint can end the wait below.
    const quint64 before = shown.page->pictureArea()->paintedFrames();
    QElapsedTimer timer;
    timer.start();
    vn_texture_registry_write(shown.texture, frames[n++ % 2].data(), kWidth, kHeight, kWidth * 4);
    spinUntil([&] { return shown.page->pictureArea()->paintedFrames() > before; }, 2000);
    // Recorded before the sleep, so the pacing stays out of the reported time.
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    // The gap counts from the start of the write: a frame done in 20 ms sleeps 46 ms, one that
    // took 66 ms or more does not sleep. Without the check a negative rest would turn into an
    // enormous unsigned sleep.
    const qint64 rest = kFrameGapMs - timer.elapsed();
    if (rest > 0) QThread::msleep(quint64(rest));
  }
  state.SetItemsProcessed(state.iterations());
}
// The count is fixed because the library would otherwise choose it from the short manual times,
// while each iteration really lasts at least 66 ms; 90 of them take about 6 seconds.
BENCHMARK(BM_FramesThroughTheCameraPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(90);

// The baseline uses a texture of its own, so its time ends when the write returns, with no event
// loop run in between. Frames and pacing match the page's benchmark.
void BM_FramesIntoAnUnshownTexture(benchmark::State& state) {
  const int64_t texture = vn_texture_registry_create();
  const std::vector<uint8_t> frames[2] = {frameOf(10), frameOf(200)};
  int n = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    vn_texture_registry_write(texture, frames[n++ % 2].data(), kWidth, kHeight, kWidth * 4);
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
    const qint64 rest = kFrameGapMs - timer.elapsed();
    if (rest > 0) QThread::msleep(quint64(rest));
  }
  vn_texture_registry_release(texture);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FramesIntoAnUnshownTexture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(90);

}  // namespace

int main(int argc, char** argv) {
  // Set before QApplication is constructed, since the platform plugin is chosen there; a value
  // from the environment wins.
  qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? qgetenv("QT_QPA_PLATFORM") : "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The holder is a static that outlives the application object, so the widget has to be destroyed
  // here, and before the service hooks are reset. If a filter skipped the page's benchmark, this
  // call builds the page first.
  shownCamera().page.reset();
  RemoteCameraVMServices::reset();
  return 0;
}
