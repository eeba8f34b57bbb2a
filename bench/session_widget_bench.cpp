// The session widget of a connected desktop on the stand-in core at 1920 x 1080: frames written
// where the core writes them until the session's picture has painted each one, against painting
// the same frame as a bare image; and pointer moves sent into the session's input area until the
// core's call log has them, against the same moves into a bare widget. Manual time per frame and
// per move: items per second are the frame rate and the moves the session keeps up with (a mouse
// reports up to 1000 a second).

#include <QtCore/QElapsedTimer>
#include <QtGui/QImage>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <vector>

#include "qt_bench_loop.h"
#include "remote_desktop_widget.h"
#include "remote_desktop_widget_surface_view_pc.h"
#include "subview/r_desktop_surface_widget.h"
#include "subview/rd_pan_zoom_widget.h"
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

struct Session {
  std::unique_ptr<QWidget> window;
  RemoteDesktopWidget* widget = nullptr;
  std::shared_ptr<RemoteDesktopVM> vm;
};

Session& session() {
  static Session made = [] {
    Session s;
    StandinHarness::instance();
    PluginManager::instance();
    auto services = std::make_shared<FakePluginMgrServices>();
    services->answerOnSuccess = desktopAnswer();
    VnPluginMgrServices::install(services);
    auto vmServices = std::make_shared<FakeVmServices>();
    vmServices->ratio = 1.0;
    RemoteDesktopVMServices::install(vmServices);
    vn::plugins::uikit_texture::install(nullptr);
    vn::plugins::uikit_texture::setCreateTextureAnswer(vn::plugins::uikit_texture::CreateTextureAnswer::two);
    runTask(VNPluginMgr::share().connect(makeHost(u"BENCH"_s), PluginType::desktop, {}));
    spinUntil([] { return VNPluginMgr::share().state(PluginType::desktop, u"BENCH"_s) == PluginState::success; });
    s.window = std::make_unique<QWidget>();
    s.window->resize(kWidth, kHeight + 32);
    auto* tabs = new MultipleTabMenuController(nullptr, u"tab"_s, {}, s.window.get());
    RemoteDesktopWidget::Params params;
    params.remoteId = u"BENCH"_s;
    params.multipleTabController = tabs;
    s.widget = new RemoteDesktopWidget(std::move(params), s.window.get());
    s.widget->setGeometry(0, 32, kWidth, kHeight);
    s.window->show();
    s.vm = s.widget->viewModel();
    spinUntil([&s] { return s.vm->isStartupDone && s.vm->textureId > 0; });
    s.vm->remoteImageWidth = kWidth;
    s.vm->remoteImageHeight = kHeight;
    s.vm->propertyData.splitScreenEnable = true;
    s.vm->surfaceViewSize = QSizeF(kWidth, kHeight);
    s.vm->_notifyListeners();
    spinUntil([&s] {
      auto* view = qobject_cast<TextureView*>(s.widget->surfaceView()->surface()->picture());
      return view != nullptr && view->width() == kWidth;
    });
    return s;
  }();
  return made;
}

void BM_SessionWidgetPaint(benchmark::State& state) {
  Session& s = session();
  auto* view = qobject_cast<TextureView*>(s.widget->surfaceView()->surface()->picture());
  if (view == nullptr || s.vm->nativeViewId <= 0) {
    state.SkipWithError("no picture was bound");
    return;
  }
  const std::vector<uint8_t> frames[2] = {frameOf(10), frameOf(200)};
  int n = 0;
  for (auto _ : state) {
    const quint64 before = view->paintedFrames();
    QElapsedTimer timer;
    timer.start();
    vn_texture_registry_write(s.vm->nativeViewId, frames[n++ % 2].data(), kWidth, kHeight, kWidth * 4);
    spinUntil([&] { return view->paintedFrames() > before; }, 2000);
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SessionWidgetPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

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

void sendMove(QWidget* target, int n) {
  const QPointF at(100 + n % 800, 100 + n % 500);
  QMouseEvent move(QEvent::MouseMove, at, target->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &move);
}

void BM_PointerMovesIntoTheCoreCallLog(benchmark::State& state) {
  Session& s = session();
  RdPanZoomWidget* area = s.widget->surfaceView()->inputArea();
  int n = 0;
  for (auto _ : state) {
    const qint64 mark = StandinHarness::instance().mark();
    QElapsedTimer timer;
    timer.start();
    sendMove(area, n++);
    // The move is in the core's call log when the stand-in has logged it.
    spinUntil([&] { return !StandinHarness::instance().argsOf(mark, u"control_desktop_send_mouse_move"_s).isEmpty(); },
              2000);
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PointerMovesIntoTheCoreCallLog)->UseManualTime()->Unit(benchmark::kMicrosecond);

class CountingWidget final : public QWidget {
 public:
  int moves = 0;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override {
    ++moves;
    event->accept();
  }
};

void BM_PointerMovesIntoABareWidget(benchmark::State& state) {
  CountingWidget widget;
  widget.setMouseTracking(true);
  widget.resize(kWidth, kHeight);
  widget.show();
  int n = 0;
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    sendMove(&widget, n++);
    QCoreApplication::processEvents();
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
  benchmark::DoNotOptimize(widget.moves);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PointerMovesIntoABareWidget)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? qgetenv("QT_QPA_PLATFORM") : "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (session().widget) delete session().widget;
  return 0;
}
