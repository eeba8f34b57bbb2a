// A key of a hooked session window on its way to the core, on the stand-in core: the window's
// keyboard hook hands it to its engine as a "keyboardEvent", the tab controller checks it against
// the window-level hot keys (the defaults, all on), and the selected session checks its own hot
// keys and sends it through the desktop connector; against the connector called directly with the
// same key codes. Both roads run to the core's call and back in the same run, with the stand-in's
// call log kept alike for both, so the difference is what the hook, the controller and the session
// add. The hook is handed the key events as the window system delivers them to a grabbing window.
// The paced pair injects keys at 1 kHz from the event loop, as a fast typist's or a macro tool's
// keys arrive, and reports the rate reached and each key's latency from its due time until its line
// is in the core's call log; against a bare Qt event loop handing the same keys to a plain widget.

#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <iterator>

#include "keyboard_hook.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "multiple_tab_menu_controller.h"
#include "pexa_keyboard_define.h"
#include "qt_bench_loop.h"
#include "vm_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

// The keys typed: letters and digits, each down and up, no hot key among them.
struct Key {
  Qt::Key qt;
  QString text;
};
const Key kKeys[] = {{Qt::Key_A, u"a"_s}, {Qt::Key_S, u"s"_s}, {Qt::Key_D, u"d"_s}, {Qt::Key_3, u"3"_s}};

struct Session {
  std::unique_ptr<QWidget> window;
  MultipleTabMenuController* tabs = nullptr;
  std::shared_ptr<RemoteDesktopVM> vm;
  bool reachesCore = false;
};

Session& session() {
  static Session made = [] {
    Session s;
    StandinHarness::instance();
    PluginManager::instance();
    auto services = std::make_shared<FakePluginMgrServices>();
    services->answerOnSuccess = desktopAnswer();
    VnPluginMgrServices::install(services);
    RemoteDesktopVMServices::install(std::make_shared<FakeVmServices>());
    vn::plugins::uikit_texture::install(nullptr);
    runTask(VNPluginMgr::share().connect(makeHost(u"KEYS"_s), PluginType::desktop, {}));
    spinUntil([] { return VNPluginMgr::share().state(PluginType::desktop, u"KEYS"_s) == PluginState::success; });
    s.window = std::make_unique<QWidget>();
    s.tabs = new MultipleTabMenuController(nullptr, u"tab"_s, {}, s.window.get());
    RemoteDesktopVM::Arguments arguments;
    arguments.remoteId = u"KEYS"_s;
    arguments.windowKeyCode = u"tab"_s;
    arguments.multipleTabController = s.tabs;
    s.vm = RemoteDesktopVM::create(std::move(arguments));
    spinUntil([&s] { return s.vm->isStartupDone; });
    s.tabs->setCallback(u"tab"_s, s.vm.get());
    // The default hot keys, switched on, as a user has them.
    s.tabs->hotkeyEnable = true;
    for (HotKey key : hot_key::all()) {
      const KeyLists lists = hot_key::getKeyList(hot_key::defaultValue(key));
      if (!lists.isEmpty()) s.tabs->hotKeyList[key] = lists;
    }
    // Once with the call log read: the hook's road does reach the core.
    const qint64 mark = StandinHarness::instance().mark();
    vn::toolkit::KeyboardHook& hook = vn::toolkit::KeyboardHook::of(*s.window);
    const QKeyEvent down(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, u"a"_s);
    const QKeyEvent up(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, u"a"_s);
    hook.reportKey(down);
    hook.reportKey(up);
    s.reachesCore = spinUntil(
        [mark] { return StandinHarness::instance().argsOf(mark, u"control_desktop_send_key_with_vkey"_s).size() == 2; },
        5000);
    return s;
  }();
  return made;
}

void BM_KeyThroughHookControllerAndSession(benchmark::State& state) {
  Session& s = session();
  if (!s.reachesCore) {
    state.SkipWithError("the hook's keys did not reach the core");
    return;
  }
  vn::toolkit::KeyboardHook& hook = vn::toolkit::KeyboardHook::of(*s.window);
  size_t n = 0;
  for (auto _ : state) {
    const Key& key = kKeys[n++ % std::size(kKeys)];
    const QKeyEvent down(QEvent::KeyPress, key.qt, Qt::NoModifier, key.text);
    const QKeyEvent up(QEvent::KeyRelease, key.qt, Qt::NoModifier, key.text);
    benchmark::DoNotOptimize(hook.reportKey(down));
    benchmark::DoNotOptimize(hook.reportKey(up));
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_KeyThroughHookControllerAndSession)->Unit(benchmark::kMicrosecond);

void BM_KeyThroughConnectorAlone(benchmark::State& state) {
  Session& s = session();
  const std::shared_ptr<VNPluginDesktopConnector> connector = s.vm->_interface();
  if (!connector) {
    state.SkipWithError("no desktop connector");
    return;
  }
  size_t n = 0;
  for (auto _ : state) {
    const Key& key = kKeys[n++ % std::size(kKeys)];
    const qint64 code = pexa_keyboard_define::getPexaKey(logical_key::fromCharacter(char32_t(key.text.at(0).unicode())));
    benchmark::DoNotOptimize(connector->_sendKeyboardEventWithVKey(false, code, 1));
    benchmark::DoNotOptimize(connector->_sendKeyboardEventWithVKey(true, code, 0));
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_KeyThroughConnectorAlone)->Unit(benchmark::kMicrosecond);

// Keys due every millisecond on a precise timer; `handle` takes key number n (its down and up).
// Counters: the keys per second reached and the latency from a key's due time until it was handled.
void pacedKeys(benchmark::State& state, const std::function<void(size_t)>& handle) {
  constexpr int kKeysPerRun = 250;
  constexpr qint64 kPeriodNs = 1'000'000;
  double latencySum = 0;
  double latencyMax = 0;
  double seconds = 0;
  qint64 handled = 0;
  for (auto _ : state) {
    QEventLoop loop;
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1);
    QElapsedTimer clock;
    int sent = 0;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
      // A late tick owes the keys that fell due meanwhile.
      while (sent < kKeysPerRun && clock.nsecsElapsed() >= sent * kPeriodNs) {
        const qint64 due = sent * kPeriodNs;
        handle(size_t(sent));
        const double latency = double(clock.nsecsElapsed() - due) / 1000.0;
        latencySum += latency;
        latencyMax = std::max(latencyMax, latency);
        ++sent;
      }
      if (sent == kKeysPerRun) loop.quit();
    });
    clock.start();
    timer.start();
    loop.exec();
    seconds += double(clock.nsecsElapsed()) / 1e9;
    handled += kKeysPerRun;
  }
  state.counters["keys_per_s"] = benchmark::Counter(double(handled) / std::max(seconds, 1e-9));
  state.counters["latency_mean_us"] = benchmark::Counter(latencySum / double(std::max<qint64>(handled, 1)));
  state.counters["latency_max_us"] = benchmark::Counter(latencyMax);
}

void BM_KeysAt1kHzThroughHookIntoTheCallLog(benchmark::State& state) {
  Session& s = session();
  if (!s.reachesCore) {
    state.SkipWithError("the hook's keys did not reach the core");
    return;
  }
  vn::toolkit::KeyboardHook& hook = vn::toolkit::KeyboardHook::of(*s.window);
  const qint64 mark = StandinHarness::instance().mark();
  pacedKeys(state, [&hook](size_t n) {
    const Key& key = kKeys[n % std::size(kKeys)];
    const QKeyEvent down(QEvent::KeyPress, key.qt, Qt::NoModifier, key.text);
    const QKeyEvent up(QEvent::KeyRelease, key.qt, Qt::NoModifier, key.text);
    hook.reportKey(down);
    hook.reportKey(up);
  });
  // The core is called on the way, so each key's line is in the log by the time it was handled.
  const qint64 logged = StandinHarness::instance().argsOf(mark, u"control_desktop_send_key_with_vkey"_s).size();
  if (logged < state.iterations() * 250 * 2) state.SkipWithError("keys are missing from the core's call log");
}
BENCHMARK(BM_KeysAt1kHzThroughHookIntoTheCallLog)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_KeysAt1kHzThroughBareQt(benchmark::State& state) {
  QWidget plain;
  qint64 seen = 0;
  struct Counter final : QObject {
    explicit Counter(qint64& count) : count(count) {}
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) ++count;
      return false;
    }
    qint64& count;
  } counter(seen);
  plain.installEventFilter(&counter);
  pacedKeys(state, [&plain](size_t n) {
    const Key& key = kKeys[n % std::size(kKeys)];
    QKeyEvent down(QEvent::KeyPress, key.qt, Qt::NoModifier, key.text);
    QKeyEvent up(QEvent::KeyRelease, key.qt, Qt::NoModifier, key.text);
    QCoreApplication::sendEvent(&plain, &down);
    QCoreApplication::sendEvent(&plain, &up);
  });
  benchmark::DoNotOptimize(seen);
}
BENCHMARK(BM_KeysAt1kHzThroughBareQt)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? qgetenv("QT_QPA_PLATFORM") : "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
