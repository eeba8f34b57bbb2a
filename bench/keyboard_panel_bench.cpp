// The on-screen keyboard's drawn area over a connected 1280 x 800 session on the stand-in core:
// one repaint of the area while a held key repeats (one repeat step sent to the core per frame),
// with the blur of the remote picture and the three tinted layers, against the same area with
// flat fills only, in the same run; and the blur redone every frame, as when the picture behind
// changes while the key repeats. Items per second are the frames the area keeps up with; a
// held key repeats 20 times a second.
#include <QtCore/QElapsedTimer>
#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

#include "qt_bench_loop.h"
#include "rd_backdrop_filter_wrapper_widget.h"
#include "rd_custom_keyboard_content_wrapper_widget.h"
#include "rd_keyboard_list_vm.h"
#include "rd_keyboard_widget.h"
#include "remote_desktop_widget.h"
#include "vm_fixture.h"

using namespace Qt::Literals::StringLiterals;
using namespace vn::test;

namespace {

struct Session {
  std::unique_ptr<QWidget> window;
  RemoteDesktopWidget* widget = nullptr;
  std::shared_ptr<RemoteDesktopVM> vm;
  RdCustomKeyboardContentWrapperWidget* area = nullptr;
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
    runTask(VNPluginMgr::share().connect(makeHost(u"KEYS"_s), PluginType::desktop, {}));
    spinUntil([] { return VNPluginMgr::share().state(PluginType::desktop, u"KEYS"_s) == PluginState::success; });
    s.window = std::make_unique<QWidget>();
    s.window->resize(1280, 832);
    auto* tabs = new MultipleTabMenuController(nullptr, u"tab"_s, {}, s.window.get());
    RemoteDesktopWidget::Params params;
    params.remoteId = u"KEYS"_s;
    params.multipleTabController = tabs;
    s.widget = new RemoteDesktopWidget(std::move(params), s.window.get());
    s.widget->setGeometry(0, 32, 1280, 800);
    s.window->show();
    s.vm = s.widget->viewModel();
    spinUntil([&s] { return s.vm->isStartupDone && s.vm->textureId > 0; });
    s.vm->setKeyboardType(KeyboardModeType::desktop);
    s.vm->_openKeyboard();
    auto* panel = s.widget->findChild<RdKeyboardWidget*>();
    spinUntil([&] { return panel && panel->keyboardArea() && panel->slideValue() >= 1.0; }, 5000);
    s.area = panel ? panel->keyboardArea() : nullptr;
    return s;
  }();
  return made;
}

void repaintWhileRepeating(benchmark::State& state, bool blur, bool newPicture = false) {
  Session& s = session();
  if (s.area == nullptr) {
    state.SkipWithError("the drawn area did not show");
    return;
  }
  s.area->setBlurEnabled(blur);
  const RdKeyboardKeyButtonModel key = RdKeyboardListVM::getKeyboardButton(65);
  for (auto _ : state) {
    QElapsedTimer timer;
    timer.start();
    s.vm->handleCombinationKeyEvent(key, false);
    if (newPicture) s.area->backdrop()->invalidate();
    s.area->repaint();
    state.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
  s.vm->handleCombinationKeyEvent(key, true);
  state.SetItemsProcessed(state.iterations());
}

void BM_DrawnAreaWithBlurAndLayers(benchmark::State& state) { repaintWhileRepeating(state, true); }
void BM_DrawnAreaWithFlatFills(benchmark::State& state) { repaintWhileRepeating(state, false); }
// The worst case: the remote picture behind changes every frame, so every repaint blurs again.
void BM_DrawnAreaBlurringANewPictureEachFrame(benchmark::State& state) { repaintWhileRepeating(state, true, true); }

BENCHMARK(BM_DrawnAreaWithBlurAndLayers)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawnAreaWithFlatFills)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawnAreaBlurringANewPictureEachFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
