#include "app_wrapper.h"

#include <QtCore/QByteArray>
#include <QtCore/QtGlobal>

#include "app_helper.h"
#include "cloud_record_startup.h"
#include "cloud_storage_startup.h"
#include "icon/pexa_icons.h"
#include "main_window.h"
#include "native_channel_services.h"
#include "native_helper.h"
#include "no_pass_login_sdk_downloader.h"
#include "notification_manager.h"
#include "pexa_material_page.h"
#include "pexa_root_router.h"
#include "pexa_router_delegate.h"
#include "pexa_router_view.h"
#include "root_page.h"
#include "sdk_bridge.h"
#include "shell_helper.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

namespace {

AppWrapper::PageFrame& pageFrame() {
  static AppWrapper::PageFrame frame;
  return frame;
}

QPointer<AppWrapper>& currentWrapper() {
  static QPointer<AppWrapper> wrapper;
  return wrapper;
}

void step(const QString& name) { VnLogger::info(u"[app_wrapper] [initData] "_s + name); }

// Started steps report their own failures and never stop the others.
void detachStep(QCoro::Task<> task, const QString& name) {
  AppHelper::startDetached(std::move(task), u"[app_wrapper] [initData] "_s + name + u" failed: "_s);
}

// Test seam: holds the steps after the window's own for a while, as a loaded machine can, so that
// a test meets the pages that are built meanwhile.
QCoro::Task<> holdForTest() {
  if (qgetenv("VN_WINDOW_TEST_SEAM") != "1") co_return;
  const int ms = qEnvironmentVariableIntValue("VN_TEST_START_HOLD_MS");
  if (ms <= 0) co_return;
  step(u"held for "_s + QString::number(ms) + u" ms"_s);
  co_await vn::toolkit::sleepFor(ms);
}

}  // namespace

void AppWrapper::setPageFrame(PageFrame frame) { pageFrame() = std::move(frame); }

AppWrapper* AppWrapper::current() { return currentWrapper(); }

AppWrapper::AppWrapper(QStringList args, MainWindow* window) : QObject(window), _args(std::move(args)), _window(window) {
  currentWrapper() = this;
  _rootDelegate = new PexaRouterDelegate(
      {std::make_shared<PexaMaterialPage>([](QWidget* parent) -> QWidget* { return new RootPage(parent); }, u"/root"_s)},
      u"rootDelegate"_s, this);
  if (_window != nullptr) {
    // The kit's window-wide components (time picker, feature guide) find the stacks through it.
    PexaRootRouter::install(_window, _rootDelegate);
    _window->setContentBuilder([this](QWidget* parent) { return buildContent(parent); });
  }
  // The runner's channels, before a fast-control start is handed over and comes back on one.
  installNativeChannelServices(_window);
  NativeHelper::handleAppTerminate();
  NativeHelper::handleWindowsEvent();
  if (_args.value(0) == u"--mod=fastcontrol"_s) {
    // Comes back as the fast-code channel's "onFastCodeControl" call.
    detachStep([](QStringList all) -> QCoro::Task<> { co_await ShellHelper::startFastCodeControl(all); }(_args),
           u"startFastCodeControl"_s);
  }
}

AppWrapper::~AppWrapper() {
  if (currentWrapper() == this) currentWrapper() = nullptr;
  SdkBridge::instance().unload();
}

QWidget* AppWrapper::buildContent(QWidget* parent) {
  QWidget* view = _rootDelegate->build(parent);
  return pageFrame() ? pageFrame()(view, parent) : view;
}

QCoro::Task<> AppWrapper::initData() {
  // The window (and this wrapper with it) may go while a step is awaited, when the app is ended
  // during its start; nothing of it is touched afterwards.
  const QPointer<AppWrapper> self(this);
  const QPointer<MainWindow> window = _window;
  const QString first = _args.value(0);
  const bool hidden = first == u"--mod=fastcontrol"_s || first == u"--cmd=autorun"_s;
  const bool remotePlugin = first == u"--mod=remote_plugin"_s;
  if (window.isNull()) co_return;
  step(u"initWindowManager"_s);
  co_await AppHelper::initWindowManager(window, hidden, remotePlugin);
  if (self.isNull()) co_return;
  co_await holdForTest();
  if (self.isNull()) co_return;
  step(u"initUserAgent"_s);
  co_await AppHelper::initUserAgent();
  if (self.isNull()) co_return;
  step(u"initFallback"_s);
  co_await AppHelper::initFallback();
  if (self.isNull()) co_return;
  step(u"initNotification"_s);
  co_await NotificationManager::instance().initialize();
  if (self.isNull()) co_return;
  step(u"initClientInfo"_s);
  detachStep(AppHelper::initClientInfo(), u"initClientInfo"_s);
  step(u"lunchClientAgent"_s);
  detachStep(AppHelper::lunchClientAgent(), u"lunchClientAgent"_s);
  step(u"initConfig"_s);
  AppHelper::initConfig();
  detachStep(PexaIcons::loadJsonData(), u"loadJsonData"_s);
  AppHelper::setFileDragEnabled(window, true);
  // Once per run: the service fetches the password-free sign-in library when its link is up.
  NoPassLoginSdkDownloader::instance().start();
  AppHelper::registerSubWindowDataListChangedListener();
  step(u"initLocale"_s);
  co_await AppHelper::initLocale();
  CloudStorageStartup::install();
  step(u"initCloudRecord"_s);
  detachStep(CloudRecordStartup::start(), u"initCloudRecord"_s);
  step(u"done"_s);
}

}  // namespace vn::app
