// A session's diagnosis refresh on the stand-in core against the bare property reads it is made
// of, in one run: one refresh (about twenty reads of the core, the host record, the window's
// frame and screen, the new record handed to the view model) against as many reads of one channel
// property through the same connector. Items per second are refreshes, and reads; the refresh
// runs once a second while the panel is open, so it must stay far below a frame.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include "model/desktop/vn_plugin_desktop_connector.h"
#include "qt_bench_loop.h"
#include "vm_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

// The reads one refresh makes of the core: the display, 15 channel properties (iFps twice) and
// the connection's text.
constexpr int kReadsPerRefresh = 18;

struct Session {
  std::shared_ptr<RemoteDesktopVM> vm;
  std::shared_ptr<VNPluginDesktopConnector> connector;
};

void property(int number, const QJsonValue& value) {
  StandinHarness::instance().command(QJsonObject{{u"cmd"_s, u"property"_s},
                                                 {u"fn"_s, u"control_desktop_get_channel_property"_s},
                                                 {u"number"_s, number},
                                                 {u"value"_s, value}});
}
QJsonObject tagged(int tag, const QJsonValue& value) { return {{u"tag"_s, tag}, {u"value"_s, value}}; }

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
    vmServices->frame = QVariantMap{{u"width"_s, 1280}, {u"height"_s, 720}};
    vmServices->metrics = QVariantMap{{u"deviceWidth"_s, 2560}, {u"deviceHeight"_s, 1440}};
    RemoteDesktopVMServices::install(vmServices);
    vn::plugins::uikit_texture::install(nullptr);
    runTask(VNPluginMgr::share().connect(makeHost(u"DIAGBENCH"_s), PluginType::desktop, {}));
    spinUntil([] { return VNPluginMgr::share().state(PluginType::desktop, u"DIAGBENCH"_s) == PluginState::success; });
    RemoteDesktopVM::Arguments arguments;
    arguments.remoteId = u"DIAGBENCH"_s;
    s.vm = RemoteDesktopVM::create(arguments);
    spinUntil([&s] { return s.vm->isStartupDone; });
    s.connector = VNPluginMgr::share().desktopInterface(PluginType::desktop, u"DIAGBENCH"_s);
    using C = RChannelPropertyType;
    for (const auto& [number, value] : std::initializer_list<std::pair<C, QJsonValue>>{
             {C::iBandwidth, tagged(0, 800)}, {C::iFps, tagged(0, 60)}, {C::iMaxFps, tagged(0, 75)},
             {C::iRealtimeNetworkLatency, tagged(0, 10)}, {C::iNetworkLatency, tagged(0, 12)},
             {C::iEncodeAvgDelay, tagged(0, 1234)}, {C::iDecodeAvgDelay, tagged(0, 500)},
             {C::uRemoteCpuUsage, tagged(10, QJsonArray{37, 1})}, {C::uControlCpuUsage, tagged(10, QJsonArray{12, 1})},
             {C::uRemoteGpuUsage, tagged(10, QJsonArray{55, 1})}, {C::uControlGpuUsage, tagged(10, QJsonArray{8, 1})},
             {C::sGetCodecInfo, tagged(10, QJsonArray{3, 7 | (15 << 16)})}, {C::iCurrentStreamIsHdr, tagged(0, 0)},
             {C::iCaptureType, tagged(0, 5)}, {C::iNetworkState, tagged(0, 0)}}) {
      property(static_cast<int>(number), value);
    }
    return s;
  }();
  return made;
}

void BM_DiagnosisRefresh(benchmark::State& state) {
  Session& s = session();
  if (!s.connector) {
    state.SkipWithError("no desktop connection");
    return;
  }
  for (auto _ : state) {
    runTask([](std::shared_ptr<RemoteDesktopVM> vm) -> QCoro::Task<bool> {
      QCoro::Task<> refreshing = vm->getDiagnosisInfo(std::nullopt);
      co_await std::move(refreshing);
      co_return true;
    }(s.vm));
  }
  if (s.vm->rdDiagnosisData.bandwidthList.isEmpty()) state.SkipWithError("the refresh stored no record");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DiagnosisRefresh)->Unit(benchmark::kMicrosecond);

void BM_BarePropertyReads(benchmark::State& state) {
  Session& s = session();
  if (!s.connector) {
    state.SkipWithError("no desktop connection");
    return;
  }
  for (auto _ : state) {
    for (int i = 0; i < kReadsPerRefresh; ++i) {
      benchmark::DoNotOptimize(s.connector->_getChannelPropertyData(static_cast<int>(RChannelPropertyType::iBandwidth)));
    }
  }
  state.SetItemsProcessed(state.iterations() * kReadsPerRefresh);
}
BENCHMARK(BM_BarePropertyReads)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? qgetenv("QT_QPA_PLATFORM") : "offscreen");
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (session().vm) session().vm->dispose();
  const int outstanding = StandinHarness::instance().outstandingProperties();
  if (outstanding != 0) std::fprintf(stderr, "diagnosis_refresh_bench: %d property records not given back\n", outstanding);
  return outstanding == 0 ? 0 : 1;
}
