#include "main_start.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>

#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "account_feature_services.h"
#include "account_mgr_seams.h"
#include "home_history_startup.h"
#include "app_helper.h"
#include "app_wrapper.h"
#include "auto_idle_frame_manager.h"
#include "eventbus.h"
#include "exception_text.h"
#include "global.h"
#include "hardware_mgr_host_source.h"
#include "host_account_source.h"
#include "build_land_space.h"
#include "connectivity_info.h"
#include "ctrl_status_bar_startup.h"
#include "index_page.h"
#include "log_logger.h"
#include "login_app_account.h"
#include "main_window.h"
#include "main_window_test_seam.h"
#include "pexa_router_view.h"
#include "pexa_ssl_cert.h"
#include "plugin_opener_startup.h"
#include "provider_register.h"
#include "provider_scope.h"
#include "push_startup.h"
#include "root_page.h"
#include "router_kit_bridge.h"
#include "router_register.h"
#include "shell_services.h"
#include "switchapp_syncdata.h"
#include "seamless_startup.h"
#include "tray_startup.h"
#include "lock_app_startup.h"
#include "device_entry_startup.h"
#include "account_centre_startup.h"
#include "tool_server_startup.h"
#include "upgrade_startup.h"
#include "version_switch_startup.h"
#include "w8_box_startup.h"
#include "ubw_device_const.h"
#include "usbip_helper_start.h"
#include "usbip_login_info.h"
#include "vn_account_mgr.h"
#include "vn_core_link_base_interface.h"
#include "vn_core_link_runtime.h"
#include "vn_host_view_model_extension.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

namespace {

struct Owned {
  // Set when the loop ended while the start was still on its way: the rest is dropped.
  bool finished = false;
  std::unique_ptr<ProviderScope> scope;
  std::unique_ptr<MainWindow> window;
  bool warmupStarted = false;
  std::unique_ptr<vn::toolkit::Timer> warmupTimer;
  std::vector<std::function<void()>> afterFirstFrame;
};

Owned& owned() {
  static Owned state;
  return state;
}

// The core's warm-up loads the core library and its plug-ins on a pool thread, holding the dynamic
// loader's lock while it does; the first frame's own loads (the image and icon plug-ins, fonts)
// would wait for it. So it starts once the window has painted, or after a while for a window
// that stays hidden.
constexpr qint64 kWarmupLatestMs = 2000;

void startWarmupOnce() {
  Owned& state = owned();
  if (state.warmupStarted || state.finished) return;
  state.warmupStarted = true;
  // Before the warm-up takes the loader's lock: the network backend's plug-ins load here, and the
  // work that waited for the first frame starts.
  vn::toolkit::ConnectivityInfo::instance().release();
  const std::vector<std::function<void()>> waiting = std::move(state.afterFirstFrame);
  state.afterFirstFrame.clear();
  for (const std::function<void()>& task : waiting) task();
  startWarmupPluginModules();
}

void startWarmupAfterFirstFrame(MainWindow* window) {
  QObject::connect(window, &MainWindow::firstFramePainted, window, [] {
    QMetaObject::invokeMethod(QCoreApplication::instance(), &startWarmupOnce, Qt::QueuedConnection);
  });
  owned().warmupTimer = vn::toolkit::timeSource()->singleShot(kWarmupLatestMs, &startWarmupOnce);
}

}  // namespace

MainWindow* MainStart::window() { return owned().window.get(); }

void MainStart::afterFirstFrame(std::function<void()> task) {
  Owned& state = owned();
  if (state.window == nullptr || state.warmupStarted) {
    task();
    return;
  }
  if (!state.finished) state.afterFirstFrame.push_back(std::move(task));
}

QCoro::Task<bool> MainStart::run(QStringList args) {
  // The guarded start: an error that ends it is logged and reported, and the engine stays as far
  // as it got.
  try {
    co_return co_await runSteps(std::move(args));
  } catch (...) {
    AppHelper::reportStartError(std::current_exception());
  }
  co_return false;
}

QCoro::Task<bool> MainStart::runSteps(QStringList args) {
  // The roots' parse, some 12 ms on one core, runs beside the start's steps.
  PexaSslCert::parseRootsAhead();
  AutoIdleFrameManager::instance().init();
  const bool goOn = co_await AppHelper::startupCheck(args);
  if (!goOn || owned().finished) co_return false;

  if (args.value(0) == u"--mod=remote_plugin"_s) {
    Global::setRemotePlugin(true);
    // The service passes the host's identity enciphered for the controlled side.
    UsbIpLoginInfo::parse(args, [](const QString& text) { return ExtensionEncryptOnString::decrypt(text, true); });
    UsbIpHelperStart::switchOffAppStores();
    LogLogger::instance().setUsbIpMode(true);
  }
  PushStartup::init();
  AppHelper::initSoftConfig();
  // The helper's hand-over file lives in the application-support folder, known from here on.
  if (Global::isRemotePlugin()) {
    UsbIpLoginInfo::loadHandOverFile();
    UsbIpHelperStart::applyThemeMode(UsbIpLoginInfo::current());
  }
  co_await AppHelper::initLogger();
  if (owned().finished) co_return false;
  // Not awaited: the first window needs no root, and what connects before the parse ends waits
  // for the roots where it reads the default configuration.
  PexaSslCert::beginDefaultTrust();
  AppHelper::handleError();
  if (owned().finished) co_return false;
  RouterRegister::init();
  UbwDeviceConst::init();
  const bool handedOver = co_await SwitchappSyncdata::syncConfigData();
  if (owned().finished) co_return false;
  VnLogger::info(u"[main_start] [run] classic client hand-over: "_s + (handedOver ? u"true"_s : u"false"_s));

  // Before the first page or dialog: the router shows the kit's routes and alert card.
  RouterKitBridge::install();
  installShellServices();
  installAccountFeatureServices();
  installHomeHistoryServices();
  installPluginOpenerServices();
  installTrayServices();
  installLockAppServices();
  installSeamlessServices();
  installVersionSwitchServices();
  installUpgradeServices();
  installToolServerServices();
  installDeviceEntryServices();
  installAccountCentreServices();
  // The home page takes its controllers' bar from this when it is built, and a loaded machine can
  // build it while the wrapper's first steps are still awaited; a page built without the bar is
  // never built again and shows no controller for the whole run.
  installCtrlStatusBar();
  // What the first page's view models, a restored sign-in and the host list's first load read
  // the account and the devices through, and the bus the pages' sign-in requests go out on. A
  // loaded machine builds the page while the wrapper's first steps are still awaited: a view
  // model made before the seams never hears the account manager, and a request published before
  // its subscription is heard by nobody.
  initAppEventBus();
  // Only the main window owns an account manager; sub-windows ask it by window message.
  account_mgr_seams::install();
  // The host list finds the smart device bound to each host in the hardware manager.
  host_sources::setHardwareSource(std::make_shared<HardwareMgrHostSource>());
  // The host list marks the signed-in account's flash-transfer host.
  VNHostViewModelExtension::setFileFlashRemoteIdSource(
      [] { return VNAccountMgr::share().getFileFlashTransferRemoteId(); });
  LoginAppAccount::installForMainWindow();
  RootPage::setIndexPageBuilder([](QWidget* parent) -> QWidget* { return new IndexPage(parent); });
  BuildLandSpace::install();
  // The network checker made with the providers starts the connectivity watch, whose backend
  // loads some 3 ms of plug-ins the first frame does not need; it begins with the warm-up.
  vn::toolkit::ConnectivityInfo::instance().hold();
  owned().scope = std::make_unique<ProviderScope>(ProviderRegister::offerProvider());
  // Where the stores answer at once (a returning user's), the index page builds its destinations
  // before the first frame; those it does not show (the settings, the casting page and the rest,
  // some 28 ms of a 50 ms start) come once the window has painted, as they do on a first start.
  PexaRouterView::setHiddenStacksDefer(
      [](std::function<void()> build) { MainStart::afterFirstFrame(std::move(build)); });
  owned().window = std::make_unique<MainWindow>();
  MainWindow* window = owned().window.get();
  startWarmupAfterFirstFrame(window);
  AppHelper::initSubWindowManager(window);
  // The box is watched from the start, whichever page the window opens on.
  if (!Global::isRemotePlugin()) W8BoxStartup::start();
  MainWindowTestSeam::registerIfEnabled(window);
  auto* wrapper = new AppWrapper(args, window);
  // A failing awaited step ends the rest of the start; the window is set up by then.
  co_await wrapper->initData();
  co_return true;
}

void MainStart::finish() {
  owned().finished = true;
  owned().warmupTimer.reset();
  W8BoxStartup::finish();
  owned().window.reset();
  owned().scope.reset();
}

}  // namespace vn::app
