#include "app_helper.h"

#include "control_utils.h"

#include "shell_events.h"
#include "vn_account_mgr.h"
#include "vn_event_bus.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QEventLoop>

#include <exception>
#include <memory>

#include "exception_text.h"
#include "global.h"
#include "usbip_login_info.h"
#include "account_auth_log_observer.h"
#include "app_main_window_manager.h"
#include "app_main_window_message_dispatch.h"
#include "app_path_provider.h"
#include "box_store.h"
#include "cloud_record_startup.h"
#include "device_info.h"
#include "log_folder_service_listener.h"
#include "log_logger.h"
#include "interceptor_services.h"
#include "locale_settings_controller.h"
#include "main_window.h"
#include "main_window_host.h"
#include "package_info.h"
#include "pexa_path_define.h"
#include "plugin_manager_helper.h"
#include "shared_preferences_utils.h"
#include "store_folder_provider.h"
#include "store_io_queue.h"
#include "time_source.h"
#include "ub_remote_create_manager.h"
#include "vn_config.h"
#include "vn_logger.h"
#include "vn_rc_config.h"
#include "vn_store.h"
#include "vncc_default_config_init.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::app {

namespace {

std::unique_ptr<vn::toolkit::Timer>& delayedLoggerError() {
  static std::unique_ptr<vn::toolkit::Timer> timer;
  return timer;
}

std::unique_ptr<vn::toolkit::Timer>& delayedRcConfigError() {
  static std::unique_ptr<vn::toolkit::Timer> timer;
  return timer;
}

// The registration key of the registry listener.
const char& subWindowListListener() {
  static const char key = 0;
  return key;
}

// Runs `task` to its end on a local event loop (exit, after the main loop has returned).
void runToCompletion(QCoro::Task<> task) {
  QEventLoop loop;
  bool done = false;
  auto finish = [](QCoro::Task<> work, bool* finished, QEventLoop* owner) -> QCoro::Task<> {
    try {
      co_await work;
    } catch (...) {
      VnLogger::error(u"[app_helper] [exitMainWindow] closing failed: "_s +
                      vn::tool::exceptionText(std::current_exception()));
    }
    *finished = true;
    owner->quit();
  };
  QCoro::Task<> running = finish(std::move(task), &done, &loop);
  if (!done) loop.exec();
}

}  // namespace

void AppHelper::initSoftConfig(PathRoots roots) {
  PPathDefine::initSoftData(SoftType::personal);
  VnPathProvider::init(std::move(roots));
  VnPathProvider::install(std::make_shared<AppPathProvider>());
  StoreFolderProvider::set([] { return PPathDefine::getUserAppSupport(); });
  VNStore::setAccountsFolder(PPathDefine::getAllAccountsDir());
}

bool AppHelper::initSubWindowManager(QWidget* mainWindow) {
  QString error;
  if (startMainWindowHost(mainWindow, &AppMainWindowMessageDispatch::initListener, &error)) {
    setWindowEndedHandler([](qint64 windowId, const QList<std::shared_ptr<AppWindowBaseModel>>& entries) {
      UBRemoteCreateManager::share().sessionWindowEnded(windowId, entries);
    });
    return true;
  }
  VnLogger::error(u"[app_helper] [initSubWindowManager] window hub failed, running without sub-windows: "_s +
                  error);
  return false;
}

QCoro::Task<QString> AppHelper::initLogger() {
  QString folder;
  try {
    // The preferences box opens beside the "config" store, so that store opens first.
    QCoro::Task<> opening = VNConfig::share().init();
    co_await opening;
    // The settings model's folder comes first; the preference is its fallback.
    try {
      VNRcConfig::share()->init();
      folder = VNRcConfig::share()->logPath();
    } catch (...) {
      // Without the service library the settings model cannot start; the log still opens, in the
      // preference's folder or the default one.
      const QString error = vn::tool::exceptionText(std::current_exception());
      delayedRcConfigError() = vn::toolkit::singleShot(2000, [error] {
        VnLogger::error(u"[app_helper] [initLogger] remote-control settings unavailable, error: "_s + error);
      });
    }
    if (folder.trimmed().isEmpty()) {
      QCoro::Task<QVariant> reading = SharedPreferencesUtils::getData(u"logpath"_s, u""_s);
      const QVariant stored = co_await reading;
      folder = stored.typeId() == QMetaType::QString ? stored.toString() : QString();
    }
  } catch (...) {
    const QString error = vn::tool::exceptionText(std::current_exception());
    // Logged once the file log is in place.
    delayedLoggerError() = vn::toolkit::singleShot(2000, [error] {
      VnLogger::error(
          u"[app_helper] [initLogger] failed to initialize shared preferences for logger configuration, error: "_s +
          error);
    });
  }
  if (Global::isRemotePlugin()) {
    // The helper process logs where the main window that started it said.
    if (const std::optional<QString> helperFolder = UsbIpLoginInfo::current().logPath()) folder = *helperFolder;
  }
  if (folder.trimmed().isEmpty()) {
    QCoro::Task<QString> defaultFolder = PPathDefine::getLogDir();
    folder = co_await defaultFolder;
  }
  LogLogger& logger = LogLogger::instance();
  logger.setHeadProvider([] { return LogHeadInfo{packageInfo(), vn::platform::deviceInfo()}; });
  logger.setFallbackFolderProvider(
      [] { return QDir(PPathDefine::getUserAppSupport()).filePath(u"log"_s); });
  logger.init(folder);
  logger.setIsDebug();
  LogFolderServiceListener::install();
  VnLogger::setImpl(&logger);
  registerAccountAuthObserver();
  VnLogger::info(u"[app_helper] [initLogger] logging to "_s + folder);
  co_return folder;
}

void AppHelper::registerAccountAuthObserver() {
  // A malformed refreshed token marks the account failed and asks for the forced sign-out; only
  // the main window refreshes, so a sub-window never reaches these hooks.
  ::registerAccountAuthObserver(
      {[] { VNAccountMgr::share().setState(LoginState::failure); },
       [] { VNEventBus::publish(TokenRefreshLogout{}); }});
}

QCoro::Task<> AppHelper::initLocale() {
  InterceptorServices::hooks().currentLocale = []() -> std::optional<QLocale> {
    const std::optional<vn::l10n::Locale> locale = LocaleSettingsController::instance().currentLocaleIfSet();
    if (!locale) return std::nullopt;
    return QLocale(locale->toString());
  };
  co_await LocaleSettingsController::instance().init();
}

void AppHelper::registerSubWindowDataListChangedListener() {
  AppMainWindowManager::share().registerWindowDataListChangedListener(
      &subWindowListListener(), [] {
        PluginManagerHelper::pruneInstanceSeq();
        // Whether this PC is controlled, or controls another, may have changed with the windows.
        startDetached(ControlUtils::syncControlStatus(), u"[app_helper] [syncControlStatus] "_s);
      });
}

void AppHelper::unRegisterSubWindowDataListChangedListener() {
  AppMainWindowManager::share().unregisterWindowDataListChangedListener(&subWindowListListener());
}

void AppHelper::exitMainWindow() {
  // The hidden pre-created session engine is a process of its own that nothing else would end:
  // it is closed while the hub can still reach it, and no new one may be scheduled meanwhile.
  UBRemoteCreateManager::share().reset();
  runToCompletion(UBRemoteCreateManager::share().closePreCreateDesktopSubWindow());
  // The close itself is posted to the next turn of the loop.
  QCoreApplication::processEvents();
  stopMainWindowHost();
  runToCompletion(CloudRecordStartup::stop());
  runToCompletion(BoxStore::share().closeAll());
  StoreIoQueue::share().waitForIdle();
  LogLogger& logger = LogLogger::instance();
  logger.closeIoSink();
  // The file closes last; waiting keeps the process from ending before the queue has drained.
  logger.waitForIdle();
  VnLogger::setImpl(nullptr);
}

}  // namespace vn::app
