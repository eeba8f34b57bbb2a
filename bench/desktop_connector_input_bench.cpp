// The desktop connector's own cost on the hottest input call: a pointer move through the connector
// (plug-in id read, button text chosen, the binding's native text copy and call) against the
// binding called with a resolved plug-in id and a ready text. Both reach the stand-in core with
// its log off, in the same run, so the difference is the connector's work.

#include <benchmark/benchmark.h>

#include <QtCore/QString>

#include <cstdlib>
#include <memory>

#include "dynamic_library.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "vn_core_link_control_desktop_interface.h"
#include "vn_host.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kPluginId = 5;

vn::c_adapter::DynamicLibraryPtr standinCore() {
  static const vn::c_adapter::DynamicLibraryPtr library = [] {
    // Without a folder the stand-in writes no call log.
    ::unsetenv("VN_CORE_STANDIN_DIR");
    return vn::c_adapter::DynamicLibrary::open(QString::fromUtf8(VN_CORE_STANDIN_PATH), true);
  }();
  return library;
}

void BM_MouseMoveThroughConnector(benchmark::State& state) {
  auto host = VNHost::fromRemotesJson(QCborMap{{u"remote_id"_s, u"B1"_s}});
  auto connector = std::make_shared<VNPluginDesktopConnector>(host, PluginType::desktop, nullptr, kPluginId);
  connector->createInterfaceFromLib(standinCore());
  int x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(connector->sendMouseMove(x, 16383, VNMouseType::left));
    x = (x + 1) & 0x7FFF;
  }
}
BENCHMARK(BM_MouseMoveThroughConnector);

void BM_MouseMoveThroughBindingAlone(benchmark::State& state) {
  VNCoreLinkControlDesktopInterface binding(standinCore());
  const QString button = u"LBUTTON"_s;
  int x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(binding.control_desktop_send_mouse_move(kPluginId, button, x, 16383, 0, 0, 0));
    x = (x + 1) & 0x7FFF;
  }
}
BENCHMARK(BM_MouseMoveThroughBindingAlone);

}  // namespace

BENCHMARK_MAIN();
