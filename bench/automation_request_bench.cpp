// The tool server's automation requests into a session on the stand-in core, on the manual clock
// so the specified pauses (50 ms between clicks, drag steps and key events) cost no waiting: one
// iteration is one click series of two clicks, a three-point drag and a ctrl+alt+del press. The
// reference is the same sequence of connector events sent straight to the desktop connector, in
// the same run; the difference is what decoding, projection and the pauses' scheduling cost.

#include <QtCore/QCborArray>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <benchmark/benchmark.h>

#include <memory>

#include "bench_pairs.h"
#include "extension_htpp_request_on_rdvm.h"
#include "manual_time_source.h"
#include "ui_event_bus.h"
#include "vm_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

struct Session {
  std::shared_ptr<vn::toolkit::ManualTimeSource> clock = std::make_shared<vn::toolkit::ManualTimeSource>();
  std::unique_ptr<vn::toolkit::ScopedTimeSource> guard;
  std::unique_ptr<QWidget> window;
  std::shared_ptr<RemoteDesktopVM> vm;

  Session() {
    StandinHarness::instance();
    PluginManager::instance();
    auto services = std::make_shared<FakePluginMgrServices>();
    services->answerOnSuccess = desktopAnswer();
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
    vm->closeSmartZTimer();
    guard = std::make_unique<vn::toolkit::ScopedTimeSource>(clock);
  }
};

Session& session() {
  static Session instance;
  return instance;
}

QCborMap point(double x, double y) { return QCborMap{{u"x"_s, x}, {u"y"_s, y}}; }

void run(Session& s, VNUIEventType type, const QCborMap& payload, qint64 pausesMs) {
  auto completer = std::make_shared<UIEventCompleter>();
  QCoro::Task<> handling = ExtensionHtppRequestOnRdvm::handleRequest(s.vm, type, QCborValue(payload), completer);
  s.clock->advance(pausesMs);
  benchmark::DoNotOptimize(completer->isDone());
}

void BM_AutomationRequests(benchmark::State& state) {
  Session& s = session();
  const QCborMap click{{u"coordinates"_s, point(0.5, 0.5)}, {u"button"_s, 0}, {u"clicks"_s, 2}};
  const QCborMap drag{{u"button"_s, 0},
                      {u"eventType"_s, 4},
                      {u"session_id"_s, u"r=BENCH;p=desktop;t=desktop;h=remoteId;"_s},
                      {u"paths"_s, QCborArray{point(0.1, 0.1), point(0.5, 0.5), point(0.9, 0.9)}}};
  const QCborMap press{{u"keys"_s, u"ctrl, alt, del"_s}, {u"press"_s, 2}};
  for (auto _ : state) {
    run(s, VNUIEventType::remote_mouse_click, click, 100);
    run(s, VNUIEventType::remote_mouse_drag, drag, 150);
    run(s, VNUIEventType::remote_press_keys, press, 300);
  }
  state.counters["events_per_iteration"] = 4 + 4 + 6;
}
BENCHMARK(BM_AutomationRequests)->Unit(benchmark::kMicrosecond);

// The same fourteen connector events sent straight to the connector.
void BM_DirectConnector(benchmark::State& state) {
  Session& s = session();
  const auto connector = s.vm->_interface();
  for (auto _ : state) {
    for (int i = 0; i < 2; ++i) {
      connector->sendMouseDown(16384, 16384, VNMouseType::left);
      connector->sendMouseUp(16384, 16384, VNMouseType::left);
    }
    connector->sendMouseDown(3277, 3277, VNMouseType::left);
    connector->sendMouseMove(16384, 16384, VNMouseType::left);
    connector->sendMouseMove(29490, 29490, VNMouseType::left);
    connector->sendMouseUp(29490, 29490, VNMouseType::left);
    for (const bool up : {false, true}) {
      for (const QString& key : {u"ctrl"_s, u"alt"_s, u"del"_s}) connector->_sendKeyboardEventWithName(up, key);
    }
  }
}
BENCHMARK(BM_DirectConnector)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? qgetenv("QT_QPA_PLATFORM") : "offscreen");
  QApplication application(argc, argv);
  return vn_bench::run_with_pairs(
      argc, argv, {{"automation requests vs the same events sent straight", "BM_AutomationRequests", "BM_DirectConnector"}});
}
