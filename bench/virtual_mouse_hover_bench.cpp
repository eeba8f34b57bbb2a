// The virtual mouse's pointer moves at 1 kHz through the hover throttle of a session on the
// stand-in core (its call log on): one iteration is a simulated second of 1000 moves 1 ms apart.
// Counters: the sends that reached the core's log per second (40: in every 50 ms one at once and
// the newest of the burst after it) and
// the wall time of one move. The reference is a bare Qt event loop handling the same 1000 events
// per iteration, in the same run.

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <benchmark/benchmark.h>

#include <memory>

#include "bench_pairs.h"
#include "manual_time_source.h"
#include "vm_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

constexpr int kMovesPerSecond = 1000;

struct Session {
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  std::unique_ptr<vn::toolkit::ScopedTimeSource> guard;
  std::unique_ptr<QWidget> window;
  QWidget surface;
  std::shared_ptr<RemoteDesktopVM> vm;

  Session() {
    StandinHarness::instance();
    PluginManager::instance();
    auto services = std::make_shared<FakePluginMgrServices>();
    services->answerOnSuccess = desktopAnswer();
    services->answers.insert(u"getMainInfo"_s, QCborMap{{u"name"_s, u"main-account"_s}, {u"userId"_s, u"main-user"_s}});
    VnPluginMgrServices::install(services);
    RemoteDesktopVMServices::install(std::make_shared<FakeVmServices>());
    vn::plugins::uikit_texture::install(nullptr);
    window = std::make_unique<QWidget>();
    const QString remoteId = u"BENCH"_s;
    awaitTask(VNPluginMgr::share().connect(makeHost(remoteId), PluginType::desktop, {}));
    StandinHarness::waitFor(
        [&] { return VNPluginMgr::share().state(PluginType::desktop, remoteId) == PluginState::success; });
    RemoteDesktopVM::Arguments arguments;
    arguments.context = window.get();
    arguments.remoteId = remoteId;
    arguments.multipleTabController = new MultipleTabMenuController(nullptr, u"tab"_s, {}, window.get());
    vm = RemoteDesktopVM::create(arguments);
    StandinHarness::waitFor([&] { return vm->isStartupDone; });
    vm->enableControl = true;
    surface.resize(1280, 800);
    vm->fitViewBox = &surface;
    vm->originViewBox = &surface;
    // The throttle runs on the manual clock from here on, so a simulated second takes no waiting.
    guard = std::make_unique<vn::toolkit::ScopedTimeSource>(clock);
  }
};

Session& session() {
  static Session instance;
  return instance;
}

void BM_VirtualMouseHoverThrottle(benchmark::State& state) {
  Session& s = session();
  qint64 sends = 0;
  qint64 seconds = 0;
  for (auto _ : state) {
    const qint64 mark = StandinHarness::instance().mark();
    for (int i = 0; i < kMovesPerSecond; ++i) {
      s.vm->sendVirtualMouseHover(QPointF(i % 1280, 400));
      s.clock->advance(1);
    }
    state.PauseTiming();
    sends += StandinHarness::instance().argsOf(mark, u"control_desktop_send_mouse_move"_s).size();
    ++seconds;
    state.ResumeTiming();
  }
  state.counters["sends_per_s"] = benchmark::Counter(double(sends) / double(std::max<qint64>(seconds, 1)));
  state.counters["us_per_move"] =
      benchmark::Counter(double(seconds) * kMovesPerSecond, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_VirtualMouseHoverThrottle)->Unit(benchmark::kMillisecond);

// The same 1000 pointer events through a bare event loop: posted, then delivered to a receiver.
class Receiver final : public QObject {
 public:
  qint64 handled = 0;
  bool event(QEvent* event) override {
    if (event->type() != QEvent::User) return QObject::event(event);
    ++handled;
    return true;
  }
};

void BM_BareEventLoop(benchmark::State& state) {
  Receiver receiver;
  for (auto _ : state) {
    for (int i = 0; i < kMovesPerSecond; ++i) {
      QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
      QCoreApplication::sendPostedEvents(&receiver, QEvent::User);
    }
  }
  benchmark::DoNotOptimize(receiver.handled);
}
BENCHMARK(BM_BareEventLoop)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? qgetenv("QT_QPA_PLATFORM") : "offscreen");
  QApplication application(argc, argv);
  return vn_bench::run_with_pairs(
      argc, argv, {{"throttled hovers vs bare event loop", "BM_VirtualMouseHoverThrottle", "BM_BareEventLoop"}});
}
