// Pen samples and gamepad events on their way to the core: each event is handed over through the
// Qt event loop (as the tablet bridge's stream and the controller source deliver them), read or
// folded into the pad's state, and sent through the desktop connector to the stand-in core, whose
// call log is on. The reference is a bare Qt event loop handling the same events, same run.
// Counters: events per second and the mean latency from the hand-over to the handled event.

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>

#include <cstdlib>
#include <memory>

#include "bench_pairs.h"
#include "dynamic_library.h"
#include "gamepad_data_builder.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kPluginId = 5;
constexpr int kEventsPerBatch = 1000;  // one second of a 1 kHz device

vn::c_adapter::DynamicLibraryPtr standinCore() {
  static QTemporaryDir logFolder;
  static const vn::c_adapter::DynamicLibraryPtr library = [] {
    ::setenv("VN_CORE_STANDIN_DIR", logFolder.path().toUtf8().constData(), 1);
    return vn::c_adapter::DynamicLibrary::open(QString::fromUtf8(VN_CORE_STANDIN_PATH), true);
  }();
  return library;
}

std::shared_ptr<VNPluginDesktopConnector> connector() {
  static const auto made = [] {
    auto host = VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, u"B1"_s}});
    auto created = std::make_shared<VNPluginDesktopConnector>(host, PluginType::desktop, nullptr, kPluginId);
    created->createInterfaceFromLib(standinCore());
    return created;
  }();
  return made;
}

QByteArray penRecord(int i) {
  QByteArray bytes(DigiPenData::kWireSize, '\0');
  bytes[0] = char(i & 0xFF);
  bytes[4] = 1;
  bytes[23] = char(i & 0x7F);
  return bytes;
}

// Hands `count` events over through the loop and runs it until each was handled.
template <typename Handle>
void throughLoop(benchmark::State& state, Handle handle) {
  QObject receiver;
  QElapsedTimer clock;
  clock.start();
  double latencyNs = 0;
  qint64 events = 0;
  for (auto _ : state) {
    for (int i = 0; i < kEventsPerBatch; ++i) {
      const qint64 posted = clock.nsecsElapsed();
      QMetaObject::invokeMethod(&receiver, [&, i, posted] {
        handle(i);
        latencyNs += double(clock.nsecsElapsed() - posted);
      }, Qt::QueuedConnection);
    }
    QCoreApplication::processEvents();
    events += kEventsPerBatch;
  }
  state.SetItemsProcessed(events);
  state.counters["latency_us"] = benchmark::Counter(events > 0 ? latencyNs / double(events) / 1000.0 : 0);
}

void BM_PenSamplesToTheCore(benchmark::State& state) {
  const auto desktop = connector();
  throughLoop(state, [&desktop](int i) {
    DigiPenData pen = DigiPenData::fromBytes(penRecord(i));
    benchmark::DoNotOptimize(desktop->sendTabletEvent(0, pen));
  });
}
BENCHMARK(BM_PenSamplesToTheCore)->UseRealTime();

void BM_GamepadEventsToTheCore(benchmark::State& state) {
  const auto desktop = connector();
  GamepadDataBuilder builder;
  throughLoop(state, [&desktop, &builder](int i) {
    builder.applyEvent({u"0"_s, GamepadEvent::Kind::analog, u"AXIS_X"_s, (i % 200) / 100.0 - 1.0});
    benchmark::DoNotOptimize(desktop->sendGamepadEvent(0, 1, builder.snapshot(), 0));
  });
}
BENCHMARK(BM_GamepadEventsToTheCore)->UseRealTime();

void BM_BareEventLoopReference(benchmark::State& state) {
  throughLoop(state, [](int i) {
    const QByteArray bytes = penRecord(i);
    benchmark::DoNotOptimize(bytes);
  });
}
BENCHMARK(BM_BareEventLoopReference)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication application(argc, argv);
  return vn_bench::run_with_pairs(
      argc, argv,
      {{"pen samples vs bare loop", "BM_PenSamplesToTheCore/real_time", "BM_BareEventLoopReference/real_time"},
       {"gamepad events vs bare loop", "BM_GamepadEventsToTheCore/real_time", "BM_BareEventLoopReference/real_time"}},
      3);
}
