// The cost of the remote-desktop binding on the hottest input call: a pointer move through the
// binding (argument conversion and the text's native copy included) against a direct call of the
// resolved function with a text made once. Both call the stand-in core with its log off, in the
// same run, so the difference is the binding's own work.

#include <benchmark/benchmark.h>

#include <QtCore/QString>

#include <cstdint>
#include <cstdlib>

#include "dynamic_library.h"
#include "vn_core_link_control_desktop_interface.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using SendMouseMove = int32_t (*)(uint32_t, const char*, int, int, int16_t, uint8_t, uint8_t, uint8_t);

vn::c_adapter::DynamicLibraryPtr standinCore() {
  static const vn::c_adapter::DynamicLibraryPtr library = [] {
    // Without a folder the stand-in writes no call log.
    ::unsetenv("VN_CORE_STANDIN_DIR");
    return vn::c_adapter::DynamicLibrary::open(QString::fromUtf8(VN_CORE_STANDIN_PATH), true);
  }();
  return library;
}

void BM_MouseMoveThroughBinding(benchmark::State& state) {
  VNCoreLinkControlDesktopInterface binding(standinCore());
  const QString button = u"LBUTTON"_s;
  int x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(binding.control_desktop_send_mouse_move(5, button, x, 16383, 0, 0, 0));
    x = (x + 1) & 0x7FFF;
  }
}
BENCHMARK(BM_MouseMoveThroughBinding);

void BM_MouseMoveDirectCall(benchmark::State& state) {
  const auto send = reinterpret_cast<SendMouseMove>(standinCore()->lookup("control_desktop_send_mouse_move"));
  const char* button = "LBUTTON";
  int x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(send(5, button, x, 16383, 0, 0, 0, 0));
    x = (x + 1) & 0x7FFF;
  }
}
BENCHMARK(BM_MouseMoveDirectCall);

}  // namespace

BENCHMARK_MAIN();
