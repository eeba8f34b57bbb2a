#include "tray_services.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <exception>

#include "app_main_window_manager.h"
#include "remote_usbip_vm.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "account_helper.h"
#include "account_helper_services.h"
#include "account_request.h"
#include "box_store.h"
#include "common_helper.h"
#include "exception_text.h"
#include "file_drag_native.h"
#include "home_right_ad_manager.h"
#include "global.h"
#include "log_helper.h"
#include "log_logger.h"
#include "navigation_record.h"
#include "pending.h"
#include "upgrade_setup_view_model.h"
#include "navigator_notifier.h"
#include "pexa_router.h"
#include "plugin_manager_helper.h"
#include "rc_config_account.h"
#include "rpcclient_events.h"
#include "safe_setup_view_model.h"
#include "shell_helper.h"
#include "config_rpc/security_config_rpc.h"
#include "shell_events.h"
#include "track_log.h"
#include "tray_manager_service.h"
#include "ub_remote_create_manager.h"
#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_config.h"
#include "vn_event_bus.h"
#include "vn_logger.h"
#include "vn_rc_config.h"
#include "vn_rpc_helperclient_mgr.h"
#include "vn_rpcclient_mgr.h"
#include "window_management.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<TrayServices>& installed() {
  static std::shared_ptr<TrayServices> services;
  return services;
}

QWidget* mainWindow() { return vn::toolkit::WindowManagement::instance().window(); }

// Turns the window manager's close of the main window into the tray's close handling.
class CloseFilter final : public QObject {
 public:
  explicit CloseFilter(std::function<void()> onClose) : _onClose(std::move(onClose)) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    // Only the window manager's close is the user's: the app's own closes (its quit, a
    // termination signal) must still end the window, or the process would never end.
    if (event->type() != QEvent::Close || !event->spontaneous() || !watched->isWidgetType()) return false;
    event->ignore();
    if (_onClose) _onClose();
    return true;
  }

 private:
  std::function<void()> _onClose;
};

QPointer<CloseFilter>& closeFilter() {
  static QPointer<CloseFilter> filter;
  return filter;
}

void removeCloseFilter() {
  if (closeFilter()) delete closeFilter().data();
  vn::toolkit::WindowManagement::instance().setCloseRequestHandler({});
}

void detached(QCoro::Task<> task, QString label) {
  auto run = [](QCoro::Task<> work, QString tag) -> QCoro::Task<> {
    try {
      co_await std::move(work);
    } catch (...) {
      VnLogger::error(u"[tray_services] ["_s + tag + u"] "_s + vn::tool::exceptionText(std::current_exception()));
    }
  };
  run(std::move(task), std::move(label));
}

std::shared_ptr<VNRcConfig> rcConfig() {
  try {
    return VNRcConfig::share();
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

TrayServices& TrayServices::instance() {
  std::shared_ptr<TrayServices>& services = installed();
  if (!services) services = std::make_shared<TrayServices>();
  return *services;
}

void TrayServices::install(std::shared_ptr<TrayServices> services) { installed() = std::move(services); }

// The app's root context sits under the router, so the tray's dialogs and page pops find it; the
// bare window has no router above it. Before the root page is built only the window is there.
QWidget* TrayServices::rootContext() {
  if (QWidget* context = Global::appContextOrNull()) return context;
  return mainWindow();
}

void TrayServices::showMainWindow() {
  QWidget* window = mainWindow();
  if (window == nullptr) return;
  if (window->isMinimized()) {
    window->showNormal();
  } else {
    window->show();
  }
  window->raise();
  window->activateWindow();
}

void TrayServices::hideMainWindow() {
  if (QWidget* window = mainWindow()) window->hide();
}

void TrayServices::minimizeMainWindow() {
  if (QWidget* window = mainWindow()) window->showMinimized();
}

QCoro::Task<> TrayServices::setPreventClose(bool on, std::function<void()> onClose) {
  removeCloseFilter();
  if (!on) co_return;
  vn::toolkit::WindowManagement::instance().setCloseRequestHandler(onClose);
  if (QWidget* window = mainWindow()) {
    auto* filter = new CloseFilter(std::move(onClose));
    filter->setParent(window);
    window->installEventFilter(filter);
    closeFilter() = filter;
  }
}

void TrayServices::closeMainWindow() {
  removeCloseFilter();
  if (QWidget* window = mainWindow()) window->close();
}

void TrayServices::destroyMainWindow() {
  closeMainWindow();
  quitApplication();
}

bool TrayServices::rcConfigLock() {
  const std::shared_ptr<VNRcConfig> config = rcConfig();
  return config && config->boolField(VNRcConfigKeys::lock).value_or(false);
}

bool TrayServices::isRemotePlugin() { return Global::isRemotePlugin(); }

void TrayServices::track(const QString& page, const QString& action) {
  TrackLog::Event event;
  event.clientPage = page;
  event.action = action;
  TrackLog::sendDataAnalysisEvent(event);
}

void TrayServices::addListeners(std::shared_ptr<IVNRPCMsgListener> message, std::shared_ptr<IVNRPCStateListener> state,
                                std::shared_ptr<IVNRcConfigListener> config) {
  vNAddListener(message);
  vnAddStatusListener(state);
  if (const std::shared_ptr<VNRcConfig> settings = rcConfig()) settings->addListener(config);
}

void TrayServices::removeListeners(const IVNRPCMsgListener* message, const IVNRPCStateListener* state,
                                   const IVNRcConfigListener* config) {
  vnRemoveListener(message);
  vnRemoveStatusListener(state);
  if (const std::shared_ptr<VNRcConfig> settings = rcConfig()) settings->removeListener(config);
}

void TrayServices::openSetup(const QString&) {
  NavigatorNotifier::changeTab(rootContext(), DestinationHandlerType::setup);
}

void TrayServices::openLogPath() {
  detached([]() -> QCoro::Task<> {
    QCoro::Task<bool> opening = LogHelper::openLogPath();
    co_await std::move(opening);
  }(), u"openLogPath"_s);
}

void TrayServices::openAccountRcRules() { detached(CommonHelper::openAccountRcRules(), u"openAccountRcRules"_s); }

void TrayServices::openHistoryRules() {
  auto open = [](QPointer<QWidget> context) -> QCoro::Task<> {
    QCoro::Task<bool> opening = CommonHelper::openHistoryRules(context.data());
    co_await std::move(opening);
  };
  detached(open(QPointer<QWidget>(rootContext())), u"openHistoryRules"_s);
}

void TrayServices::lockAppHandler() { CommonHelper::lockAppHandler(rootContext()); }

bool TrayServices::upgradeEntryLocked() {
  const UpgradeSetupViewModel* vm = UpgradeSetupViewModel::instance();
  return vm != nullptr && vm->isEntryLocked();
}

void TrayServices::checkAppUpgrade() {
  if (UpgradeSetupViewModel* vm = UpgradeSetupViewModel::instance()) vm->checkAppUpgrade(rootContext(), true);
}

QCoro::Task<> TrayServices::popToFirstPages() {
  QWidget* context = rootContext();
  if (context == nullptr) co_return;
  PexaRouter::popUtil(context, [context](const PexaBasePage& page) { return PexaRouter::isFirst(context, page); });
  co_return;
}

void TrayServices::clearDialogGuards() { Global::isExitApp().setValue(false); }

void TrayServices::exitAccount(std::function<void(bool)> confirmed) {
  AccountHelper::exitAccount(rootContext(), false, std::move(confirmed));
}

QCoro::Task<> TrayServices::clearAccountControlInfo() {
  const std::shared_ptr<VNAccount> account = VNAccountMgr::share().currentAccount();
  QCoro::Task<> clearing = AccountHelperServices::instance().clearAccountControlInfo(account ? account->name() : QString());
  co_await std::move(clearing);
}

// The program's services hide the account's seamless shortcuts (tray_startup); these defaults
// have no seamless helper to ask.
void TrayServices::clearQuickDesktop() {
  VnLogger::info(u"[tray_services] [clearQuickDesktop] no seamless helper is installed"_s);
}

void TrayServices::publishSignOutRequests() {
  VNEventBus::publish(HostDetailExpandEvent(false, HostDetailExpandSource::none));
  VNEventBus::publish(LoginRequestEvent(rootContext(), LoginMode::login, LoginReqEventType::closeWindow, false));
}

QCoro::Task<> TrayServices::quitSeamlessSessions() {
  std::optional<QString> anyHost;
  QCoro::Task<QStringList> finding = PluginManagerHelper::findWindowIdListWithRemoteId(anyHost, PluginType::desktop);
  QStringList windows = co_await std::move(finding);
  if (windows.isEmpty()) {
    QCoro::Task<QStringList> watching =
        PluginManagerHelper::findWindowIdListWithRemoteId(anyHost, PluginType::desktopWatch);
    windows = co_await std::move(watching);
  }
  for (const QString& windowId : windows) {
    QString method = u"taskBarQuitSeamlessModel"_s;
    QCborMap payload{{u"quit"_s, true}};
    QCoro::Task<QCborValue> sending = AppWindowManager::share().sendMessageToSub(method, windowId, payload);
    co_await std::move(sending);
  }
  clearSeamlessMark();
}

void TrayServices::checkAppLockNow() { SafeSetupViewModel::checkAppLockNow(rootContext()); }

// The ad window beside the home page does not stay over a locked app: its ad is kept and shown
// again on unlock.
void TrayServices::saveAdInfoDisplayed() {
  [] () -> QCoro::Task<> {
    try {
      co_await HomeRightAdManager::instance().saveAdInfoDisplayed();
    } catch (const std::exception& error) {
      VnLogger::warning(u"[tray_services] [saveAdInfoDisplayed] "_s + QString::fromUtf8(error.what()));
    }
  }();
}

void TrayServices::restoreSavedAdInfo() {
  [] () -> QCoro::Task<> {
    try {
      co_await HomeRightAdManager::instance().restoreSavedAdInfo();
    } catch (const std::exception& error) {
      VnLogger::warning(u"[tray_services] [restoreSavedAdInfo] "_s + QString::fromUtf8(error.what()));
    }
  }();
}

// Before the USB window exists (the feature still connecting) there is nothing to end first.
bool TrayServices::usbipConnected() { return RemoteUsbipVM::liveInstance() && RemoteUsbipVM::pluginConnected(); }

void TrayServices::notifyUsbipWindowCloseFromTray() { RemoteUsbipVM::notifyWindowCloseFromTray(); }

void TrayServices::showExitDialog(bool isLoggedIn, std::function<void(bool)> confirmed) {
  CommonHelper::exitApp(rootContext(), isLoggedIn, std::move(confirmed));
}

void TrayServices::setServiceOff() { VNRpcHelperclientMgr::share().setService(false); }

QCoro::Task<> TrayServices::setAutoLoginOff() {
  QCoro::Task<> storing = VNConfig::share().setAutoLogin(false);
  co_await std::move(storing);
}

QCoro::Task<> TrayServices::clearLockPassword() {
  QString account = rc_config_account::lockAccountName();
  QString none;
  QCoro::Task<bool> clearing = SecurityConfigRpc::setLockPwd(account, none);
  co_await std::move(clearing);
}

QCoro::Task<> TrayServices::exitAppLogoutAccount() {
  QCoro::Task<> leaving = ::exitAppLogoutAccount();
  co_await std::move(leaving);
}

QCoro::Task<> TrayServices::deleteInitialNavigationType() {
  QCoro::Task<> deleting = NavigationRecord::_instance().deleteInitialNavigationType();
  co_await std::move(deleting);
}

// The app's tray services stop the companion agent: its owner sits above this library.
QCoro::Task<> TrayServices::stopNabbit() { co_return; }

QCoro::Task<> TrayServices::closePreCreateDesktopSubWindow() {
  QCoro::Task<> closing = UBRemoteCreateManager::share().closePreCreateDesktopSubWindow();
  co_await std::move(closing);
}

QList<TrayServices::SubWindowEntry> TrayServices::subWindowRegistry() {
  QList<SubWindowEntry> entries;
  for (const std::shared_ptr<AppWindowBaseModel>& entry : AppMainWindowManager::share().entries()) {
    if (entry) entries.append({entry->windowId, entry->rootType});
  }
  return entries;
}

QCoro::Task<> TrayServices::closeWindow(QString windowId) {
  QCoro::Task<> closing = AppWindowCreateManager::share().closeWindow(windowId);
  co_await std::move(closing);
}

QCoro::Task<> TrayServices::disconnectAndClosePluginConnect() {
  QCoro::Task<> closing = PluginManagerHelper::disconnectAndClosePluginConnect();
  co_await std::move(closing);
}

bool TrayServices::isServiceConnected() { return VNRpcclientMgr::share().isConnect(); }

void TrayServices::stopService() { VNRpcclientMgr::share().stopService(); }

void TrayServices::clearSeamlessMark() {
  // The seamless service clears its mark and then takes its entry off the tray menu.
  detached(TrayWindowManager::instance().trayMenuDelSeamless(), u"clearSeamlessMark"_s);
}

void TrayServices::uninitMainRpcClient() { VNRpcclientMgr::share().uninit(); }

void TrayServices::uninitHelperRpcClient() { VNRpcHelperclientMgr::share().uninit(); }

void TrayServices::unInitRpcClientLibrary() { VNRpcclientMgr::share().unInitRpcClient(); }

QCoro::Task<> TrayServices::releaseAppMutex() {
  try {
    co_await ShellHelper::appMutex(true);
  } catch (const std::exception& error) {
    VnLogger::error(u"[tray_services] [releaseAppMutex] releasing the app mutex failed: "_s +
                    QString::fromUtf8(error.what()));
  }
}

void TrayServices::setFileDragEnabled(bool enabled) {
  if (QWidget* window = mainWindow()) window->setAcceptDrops(enabled);
  vn::plugins::file_drag::setEnabled(enabled);
}

QCoro::Task<> TrayServices::sendAppWindowExit() {
  QString method = u"app_window_exit"_s;
  QCoro::Task<QCborValue> sending = AppWindowManager::share().sendMessageToMain(method, QCborMap());
  co_await std::move(sending);
}

void TrayServices::removeMainWindowFromMap() {
  // The window hub keeps no entry for the main window itself; nothing to remove.
}

// The log closes only once every box has: the box closes still write their own lines.
void TrayServices::closeStoresAndLog() {
  detached([]() -> QCoro::Task<> {
    QCoro::Task<> closing = BoxStore::share().closeAll();
    co_await std::move(closing);
    LogLogger::instance().closeIoSink();
  }(), u"closeStoresAndLog"_s);
}

void TrayServices::quitApplication() { QCoreApplication::exit(0); }
