// 10,000 pointer moves from the KVM box's video window to XTest on a remote display: the moves go
// from W8DesktopView through the channel, the native side and the simulated box's socket, which
// injects them. Against XTest injection of the same moves straight from this process, same run.
// Rate, median and 95th-percentile latency (from the pointer event to the injection done).
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "bench_support.h"
#include "live_display_input.h"
#include "uikit_w8.h"
#include "uikit_w8_native.h"
#include "virtual_display.h"
#include "vn_logger.h"
#include "vn_texture_registry.h"
#include "w8_box_server.h"
#include "w8_desktop_vm.h"
#include "w8_texture_widget.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kMoves = 10000;

vn::test::VirtualDisplay& remoteDisplay() {
  static vn::test::VirtualDisplay display;
  return display;
}

void report(benchmark::State& state, std::vector<double>& latenciesUs, double seconds) {
  std::sort(latenciesUs.begin(), latenciesUs.end());
  state.counters["moves_per_s"] = double(latenciesUs.size()) / seconds;
  state.counters["median_us"] = latenciesUs[latenciesUs.size() / 2];
  state.counters["p95_us"] = latenciesUs[latenciesUs.size() * 95 / 100];
}

QPointF pointOf(int i) { return {double((i * 7) % 1223), double((i * 3) % 688)}; }

void BM_ViewMovesToXTest(benchmark::State& state) {
  if (remoteDisplay().display().isEmpty()) {
    state.SkipWithError("Xvfb did not start");
    return;
  }
  qputenv("VN_DEMO_REMOTE_DISPLAY", remoteDisplay().display().toUtf8());
  qunsetenv("VN_DEMO_REMOTE_XAUTHORITY");
  QTemporaryDir dir;
  qputenv("VN_W8_SOCKET", dir.filePath(u"w8.sock"_s).toUtf8());
  vn::w8_box::W8BoxServer server;
  if (!server.listen(dir.filePath(u"w8.sock"_s), dir.filePath(u"calls.jsonl"_s))) {
    state.SkipWithError("cannot serve the box");
    return;
  }
  server.box().control(u"plug"_s, {});
  vn::plugins::uikit_w8::install();
  vn::bench::runSync(w8Instance().initKmProxy());
  W8DesktopView view(vn_texture_registry_create());
  view.resize(1223, 688);
  for (auto _ : state) {
    std::vector<double> latencies;
    latencies.reserve(kMoves);
    QElapsedTimer whole;
    whole.start();
    for (int i = 0; i < kMoves; ++i) {
      const qint64 before = server.injectedInputs();
      QElapsedTimer one;
      one.start();
      QMouseEvent move(QEvent::MouseMove, pointOf(i), pointOf(i), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
      QCoreApplication::sendEvent(&view, &move);
      while (server.injectedInputs() == before) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      latencies.push_back(double(one.nsecsElapsed()) / 1000.0);
    }
    report(state, latencies, double(whole.nsecsElapsed()) / 1e9);
  }
  vn::plugins::uikit_w8::uninstall();
}
BENCHMARK(BM_ViewMovesToXTest)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_DirectXTestMoves(benchmark::State& state) {
  QString error;
  auto input = vn::core_standin::LiveInput::open({remoteDisplay().display().toUtf8(), QString()}, &error);
  if (!input) {
    state.SkipWithError(error.toStdString().c_str());
    return;
  }
  for (auto _ : state) {
    std::vector<double> latencies;
    latencies.reserve(kMoves);
    QElapsedTimer whole;
    whole.start();
    for (int i = 0; i < kMoves; ++i) {
      const QPoint remote = W8DesktopView::calculateRemotePoint(pointOf(i), {1223, 688});
      QElapsedTimer one;
      one.start();
      input->moveTo(remote.x(), remote.y(), false);
      latencies.push_back(double(one.nsecsElapsed()) / 1000.0);
    }
    report(state, latencies, double(whole.nsecsElapsed()) / 1e9);
  }
}
BENCHMARK(BM_DirectXTestMoves)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  vn::bench::QuietLogger quiet;
  VnLogger::setImpl(&quiet);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
