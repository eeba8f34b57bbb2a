// One full-reload notice (VNRcConfigKeys::all) reaching the shown security page, signed in, with
// every block it holds listening, against a relayout and repaint of the same page, same run. The
// notice makes each block read its settings again and redraw what changed; the relayout is what
// the window does on any resize, the floor a notice should stay near.

#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QScrollArea>

#include <memory>
#include <optional>
#include <variant>

#include "bench_pairs.h"
#include "bench_support.h"
#include "pexa_theme.h"
#include "platform_brightness.h"
#include "provider_scope.h"
#include "safe_pieces_services.h"
#include "safe_pieces_widgets.h"
#include "safe_setup_page_services.h"
#include "safe_setup_widget.h"
#include "setup_sections.h"
#include "theme_utils.h"
#include "vn_logger.h"
#include "vn_rc_config.h"
#include "vn_user_config_mgr.h"
#include "vnrc_config_model.h"
#include "config_rpc/vn_rc_config_rpc.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Nothing reaches the advertising engine, the binder or the wake lock.
VNRcConfigModel::Hooks quietHooks() {
  VNRcConfigModel::Hooks hooks;
  hooks.isBlockMarkingCampaign = []() -> QCoro::Task<std::optional<bool>> { co_return std::nullopt; };
  hooks.blockMarkingCampaign = [](bool) -> QCoro::Task<> { co_return; };
  hooks.applyPreventSleep = [](bool) {};
  hooks.markManualBind = [] {};
  hooks.bindClient = [](std::optional<bool> bindRes) -> QCoro::Task<std::variant<int, bool>> {
    co_return std::variant<int, bool>(bindRes.value_or(false));
  };
  hooks.unBindClient = [](bool, std::optional<bool>) -> QCoro::Task<bool> { co_return true; };
  hooks.unBindDeviceListLocally = [] { return true; };
  hooks.setHideDesktopWallpaper = [](bool) -> QCoro::Task<bool> { co_return true; };
  hooks.setShowClientApplicationList = [](bool) -> QCoro::Task<bool> { co_return true; };
  hooks.fileFlashTransferEnable = [] { return false; };
  hooks.setFileFlashTransferEnable = [](bool) -> QCoro::Task<> { co_return; };
  return hooks;
}

struct Fixture {
  vn::bench::QuietLogger quiet;
  vn::platform::PlatformBrightness brightness{u"unix:path=/nonexistent"_s};
  std::unique_ptr<ProviderScope> scope;
  VNRcConfigModel* model = nullptr;
  QWidget root;
  QScrollArea* scroll = nullptr;
  SafeSetupWidget* page = nullptr;

  Fixture() {
    VnLogger::setImpl(&quiet);
    new PexaTheme(&root, ThemeUtils::getLightTheme(), ThemeUtils::getDarkTheme(), PexaThemeMode::light, true, &brightness);
    auto owned = std::make_unique<VNRcConfigModel>(VNRcConfig::share(), VNRcConfigRpc::share(), VNUserConfigMgr::share(),
                                                   quietHooks());
    model = owned.get();
    auto* handed = owned.release();
    scope = std::make_unique<ProviderScope>(QList<ProviderEntry>{ProviderEntry::of<VNRcConfigModel>(
        u"VNRcConfigModel"_s, true, [handed] { return std::unique_ptr<VNRcConfigModel>(handed); })});
    SafePiecesServices& pieces = SafePiecesServices::current();
    pieces.signedIn = [] { return true; };
    pieces.track = [](const QString&, const QString&, const QString&) {};
    SafeSetupPageServices& services = SafeSetupPageServices::current();
    services.enableAssistance = [] { return true; };
    services.setEnableAssistance = [](bool) {};
    services.watchAssistance = [](QObject*, std::function<void()>) {};
    services.watchLogin = [](QObject*, std::function<void()>) {};
    services.isMainAccountMatched = [] { return true; };
    services.isInternational = [] { return false; };
    installSafePiecesSections();
    installSafeSetupSections();
    // Signed in and in the device list: the unattended block with its panel shows too.
    VNRcConfig::share()->callbackRpcVNRcConfigChange(VNRcConfigKeys::bindDevicelist,
                                                    {{vnRcConfigKeyName(VNRcConfigKeys::bindDevicelist), true}});
    scroll = new QScrollArea(&root);
    scroll->setWidgetResizable(true);
    page = new SafeSetupWidget(*model);
    scroll->setWidget(page);
    root.resize(1100, 900);
    scroll->setGeometry(0, 0, 1100, 900);
    root.show();
    settle();
  }

  // What the event loop does before the next frame: posted layout requests and deletions, then
  // the paint.
  void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    root.repaint();
  }
};

Fixture& fixture() {
  static Fixture* built = new Fixture;  // lives for the run
  return *built;
}

void BM_SecurityPageAllNotice(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    VNRcConfig::share()->callbackRpcVNRcConfigChange(VNRcConfigKeys::all, {});
    f.settle();
  }
}
BENCHMARK(BM_SecurityPageAllNotice)->Unit(benchmark::kMicrosecond);

void BM_SecurityPageRelayout(benchmark::State& state) {
  Fixture& f = fixture();
  bool wide = false;
  for (auto _ : state) {
    wide = !wide;
    f.scroll->resize(wide ? 1101 : 1100, 900);
    f.page->layout()->invalidate();
    f.settle();
  }
}
BENCHMARK(BM_SecurityPageRelayout)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return vn_bench::run_with_pairs(argc, argv,
                                  {{"security page: one full-reload notice vs one relayout", "BM_SecurityPageAllNotice",
                                    "BM_SecurityPageRelayout"}});
}
