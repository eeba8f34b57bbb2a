#include "home_services.h"

#include "credit_app_auth_manager.h"
#include "extension_home_sub_window_view_model.h"
#include "home_fastcode_view_model.h"
#include "home_fc_history_view_model.h"
#include "home_view_model.h"
#include "home_tasks.h"

#include <QtCore/QCborMap>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QMap>
#include <QtCore/QPoint>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include <variant>

#include "vn_account.h"
#include "vn_account_mgr.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "config_rpc/security_config_rpc.h"
#include "vn_rpcclient_mgr.h"
#include "api_manager.h"
#include "auto_login_log.h"
#include "pexa_path_define.h"
#include "app_window_manager.h"
#include "client_features_store_manager.h"
#include "global.h"
#include "native_helper.h"
#include "account_mgr_model.h"
#include "app_account.h"
#include "host_manager_vm.h"
#include "provider_scope.h"
#include "navigator_notifier.h"
#include "pexa_router_delegate.h"
#include "toast/pexa_toast.h"
#include "shell_events.h"
#include "vn_event_bus.h"
#include "plugin_manager_helper.h"
#include "process_dialog.h"
#include "sub_window_utils.h"
#include "tray_manager_service.h"
#include "ub_remote_create_manager.h"
#include "shell_helper.h"
#include "track_log.h"
#include "vn_client_utils.h"
#include "upload_log_files_utils.h"
#include "vn_web_socket_mgr.h"

using namespace Qt::Literals::StringLiterals;
using vn::home::runDetached;

namespace {

std::shared_ptr<HomeServices>& installed() {
  static std::shared_ptr<HomeServices> services;
  return services;
}

// The app-wide flags other subsystems share with the home page, until their owners keep them.
bool gPendingBindAfterLink = false;
bool gShortcutLinkReady = false;

QHash<QString, std::function<void()>>& namedHandlers() {
  static QHash<QString, std::function<void()>> handlers;
  return handlers;
}

QHash<QString, std::function<void(const QVariantList&)>>& namedItemsHandlers() {
  static QHash<QString, std::function<void(const QVariantList&)>> handlers;
  return handlers;
}

void notLanded(const QString& what) {
  VnLogger::debug(u"[home_services] ["_s + what + u"] not available in this build"_s);
}

}  // namespace

HomeServices& HomeServices::instance() {
  static HomeServices defaults;
  const auto& services = installed();
  return services ? *services : defaults;
}

void HomeServices::install(std::shared_ptr<HomeServices> services) { installed() = std::move(services); }

bool HomeServices::rpcConnected() { return VNRpcclientMgr::share().isConnect(); }
std::optional<VnrcLoginInfo> HomeServices::loginInfo(bool update) {
  return VNRpcclientMgr::share().getRpcLoginInfo(update);
}
int HomeServices::serviceLoginStatus() { return VNRpcclientMgr::share().getServiceLoginStatus(); }

std::optional<QString> HomeServices::serviceProperty(int id, const QString& name) {
  const auto value = VNRpcclientMgr::share().getServiceProperty(id, name);
  if (!value) return std::nullopt;
  if (const auto* text = std::get_if<QString>(&*value)) return *text;
  if (const auto* number = std::get_if<qint64>(&*value)) return QString::number(*number);
  if (const auto* real = std::get_if<double>(&*value)) return QString::number(*real);
  return std::nullopt;
}

QString HomeServices::getConfig(const QString& section, const QString& key, const QString& defaultValue) {
  return VNRpcclientMgr::share().getConfig(section, key, defaultValue);
}
void HomeServices::setConfig(const QString& section, const QString& key, const QString& value) {
  VNRpcclientMgr::share().setConfig(section, key, value);
}
void HomeServices::updateFastcodeTemporaryControl(bool on) { VNRpcclientMgr::share().updateFastcodeTemporaryControl(on); }
void HomeServices::reLogin() { VNRpcclientMgr::share().reLogin(); }
void HomeServices::logoutNodisconnectplugin() { VNRpcclientMgr::share().logoutNodisconnectplugin(); }
void HomeServices::reloginControled() { VNRpcclientMgr::share().reloginControled(); }
void HomeServices::killOtherShell() { VNRpcclientMgr::share().killOtherShell(); }
void HomeServices::updatePrimaryScreen(int width, int height) { VNRpcclientMgr::share().updatePrimaryScreen(width, height); }
void HomeServices::uploadWallpaper(const QString& path) { VNRpcclientMgr::share().uploadWallpaper(path); }
void HomeServices::uploadLocalAppsInfo(const QString& path) { VNRpcclientMgr::share().uploadLocalAppsInfo(path); }
void HomeServices::setEnableAssistance(bool on) { VNRcConfigRpc::share().setEnableAssistance(on); }
void HomeServices::setBindDeviceListService() { VNRcConfigRpc::share().setBindDeviceListService(); }
bool HomeServices::useCustomPassword() { return SecurityConfigRpc::getUsecustomPassword(); }
QCoro::Task<> HomeServices::curuserHavePwd() { co_await SecurityConfigRpc::curuserHavePwd(); }
// The read, never SecurityConfigRpc::useAppAuth(): that one switches app authorisation off.
bool HomeServices::useAppAuth() { return SecurityConfigRpc::getUseAppAuth(); }
void HomeServices::initRpcServerClient() {
  if (VNRpcclientMgr::share().start()) VNRpcclientMgr::share().waitConnect();
}

QCoro::Task<std::optional<QString>> HomeServices::wallpaperPath(const QString& remoteId) {
  return ShellHelper::getWallerpaperPath(remoteId);
}
QCoro::Task<std::optional<QString>> HomeServices::installedAppsPath(const QString& remoteId) {
  return ShellHelper::getLocalAppsInfoPath(remoteId);
}
void HomeServices::quitMsgLoop() { runDetached(ShellHelper::quitMsgLoop(), u"[home_services] [quitMsgLoop] "_s); }

std::optional<QString> HomeServices::accountName() {
  const auto account = VNAccountMgr::share().currentAccount();
  if (!account || !VNAccountMgr::share().isLoginSuccess()) return std::nullopt;
  return account->name();
}
QString HomeServices::accountUserId() { return AppAccount::current().userId(); }
QCoro::Task<bool> HomeServices::syncAccountFileExists() {
  const QString folder = PPathDefine::getAllAccountsDir();
  if (folder.isEmpty()) throw std::runtime_error("no accounts folder");
  co_return QFileInfo(QDir(folder).filePath(u"finalLoginName"_s)).isFile();
}
void HomeServices::autoLoginTrace(const QString& step) {
  for (const AutoLoginStep known : {AutoLoginStep::rpcTriggerAutoLogin, AutoLoginStep::rpcSyncAccountFileNotFound}) {
    if (autoLoginStepName(known) == step) {
      AutoLoginLog::log(known);
      return;
    }
  }
  VnLogger::warning(u"[home_services] [autoLoginTrace] not a step of the service link: "_s + step);
}
void HomeServices::startAutoLogin(const QString& trigger) {
  runDetached(AccountMgrModel::tryAutoLogin(trigger), u"[home_services] [startAutoLogin] "_s);
}
void HomeServices::saveLocalRemoteId(const QString& account, const QString& remoteId) {
  QMap<QString, QString> map = VNAccountMgr::share().localRemoteIdMap();
  map.insert(account, remoteId);
  runDetached(VNAccountMgr::share().setLocalRemoteIdMap(std::move(map)), u"[home_services] [saveLocalRemoteId] "_s);
}
void HomeServices::signOutForLogout() {
  VNEventBus::publish(ExitAccountEvent(Global::appContextOrNull(), u"manual_exit"_s, false));
}

bool HomeServices::deviceListLoaded() { return VNHostMgr::share().isLoaded(); }
QList<std::shared_ptr<VNHost>> HomeServices::remoteHosts() { return VNHostMgr::share().remoteHosts(); }
std::shared_ptr<VNHost> HomeServices::hostByRemoteId(const QString& remoteId) {
  return VNHostMgr::share().hostGroupGetHost(remoteId);
}
void HomeServices::reloadRemotes() { runDetached(VNHostMgr::share().loadRemotes(), u"[home_services] "_s); }
void HomeServices::setWakeupStatus() {
  if (auto* hosts = ProviderScope::maybeRead<HostManagerVm>()) hosts->setWakeupStatus();
}
void HomeServices::updateIsDevicePage() {
  // Before the index page made the main area's router there is no page to tell of.
  PexaRouterDelegate* delegate = NavigatorNotifier::childDelegate();
  if (delegate == nullptr) return;
  if (auto* hosts = ProviderScope::maybeRead<HostManagerVm>()) hosts->setIsDevicePage(delegate->isCurrentPage(u"/device"_s));
}
void HomeServices::addLocalHost() {
  // The host list exists only in the main window's engine; elsewhere there is no list to add to.
  if (auto* hosts = ProviderScope::maybeRead<HostManagerVm>()) {
    runDetached(hosts->addLocalHost(), u"[home_services] [addLocalHost] "_s);
  }
}

void HomeServices::bindSuccess(const QString& remoteId) { runDetached(VNWebSocketMgr::share().bindSuccess(remoteId), u"[home_services] "_s); }

void HomeServices::bindClient() {
  runDetached(
      []() -> QCoro::Task<> {
        const std::variant<int, bool> outcome = co_await VnClientUtils::bindClient();
        ProcessDialog::showAddHostFailed(outcome);
      }(),
      u"[home_services] [bindClient] "_s);
}
void HomeServices::unBindClient() { runDetached(VnClientUtils::unBindClient(), u"[home_services] [unBindClient] "_s); }
void HomeServices::clearPendingBindCallback(bool keepPersonalCredit) {
  CreditAppAuthManager::_instance().clearPendingBindCallback(keepPersonalCredit);
}
void HomeServices::showFirstCreditAppAuthDialog() {
  // The dialog's owner sits above the home page; the program registers it by this name.
  if (const std::function<void()> handler = namedHandlers().value(u"CreditAppAuthModel.showFirstCreditAppAuthDialog"_s)) {
    handler();
    return;
  }
  notLanded(u"showFirstCreditAppAuthDialog"_s);
}
void HomeServices::addBindCallBack(std::function<void()> show) {
  if (!show) return;
  // The home page's dialogs open at their own place: the position only marks the slot as ready.
  CreditAppAuthManager::_instance().addBindCallBack([show = std::move(show)](QPoint) { show(); }, QPoint());
}
bool HomeServices::pendingBindAfterLink() { return gPendingBindAfterLink; }
void HomeServices::setPendingBindAfterLink(bool value) { gPendingBindAfterLink = value; }
void HomeServices::setShortcutLinkReady() { gShortcutLinkReady = true; }

void HomeServices::loadVerifyCode(HomeViewModel& vm) {
  runDetached(HomeFastCodeViewModel::getVerificationCode(vm), u"[home_services] [loadVerifyCode] "_s);
}
void HomeServices::loadFcHistory(HomeViewModel& vm) {
  runDetached(ExtensionHomeFcHistoryViewModel::getFcHistoryList(vm), u"[home_services] [loadFcHistory] "_s);
}
void HomeServices::refreshFcHistoryRemarks(HomeViewModel& vm) {
  ExtensionHomeFcHistoryViewModel::refreshHistoryRemark(vm, vm.fcHistoryList);
}
void HomeServices::refreshFcHistoryRemark(HomeViewModel& vm, std::shared_ptr<VNHost> host) {
  runDetached(ExtensionHomeFcHistoryViewModel::setFastcodeHistroyRemark(vm, std::move(host)),
              u"[home_services] [refreshFcHistoryRemark] "_s);
}
void HomeServices::publishPermissionChange() { VNEventBus::publish(HomePermissionEvent(1)); }

void HomeServices::sendToMain(const QString& method, const QVariantMap& args) {
  runDetached(AppWindowManager::share().sendMessageToMain(method, QCborMap::fromVariantMap(args)),
              u"[home_services] [sendToMain] "_s);
}
void HomeServices::sendToAllSubWindows(const QString& method, const QVariantMap& args) {
  SubWindowUtils::sendInfoToSubWindow(QCborMap::fromVariantMap(args), method);
}
void HomeServices::showDeviceTab() { NavigatorNotifier::changeTab(Global::appContextOrNull(), DestinationHandlerType::device); }
QCoro::Task<> HomeServices::closeControlledNoticeWindows() {
  return SubWindowUtils::rpcDisconnectCloseControlledAllWindows();
}
void HomeServices::preCreateDesktopSubWindow() {
  runDetached(UBRemoteCreateManager::share().preCreateDesktopSubWindow(),
              u"[home_services] [preCreateDesktopSubWindow] "_s);
}
void HomeServices::handleShortcutConnect() { NativeHelper::handleShortcutConnect(); }
void HomeServices::track(const QString& page, const QString& action, const QString& value) {
  TrackLog::Event event;
  event.clientPage = page;
  event.action = action;
  event.value = value;
  TrackLog::sendDataAnalysisEvent(event);
}
QSize HomeServices::primaryScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->size() : QSize();
}

QCoro::Task<> HomeServices::disconnectAndClosePluginConnect() {
  return PluginManagerHelper::disconnectAndClosePluginConnect();
}
QCoro::Task<> HomeServices::disposeTray() { return TrayWindowManager::instance().dispose(); }
QCoro::Task<> HomeServices::exitAppKeepService() { return TrayWindowManager::instance().exitApp(true); }

void HomeServices::runHandler(const QString& name, const QVariantList& items, bool withHeader) {
  if (ExtensionHomeSubWindowViewModel::runHandler(name, items, withHeader)) return;
  if (const std::function<void()> handler = namedHandlers().value(name)) {
    handler();
    return;
  }
  if (const std::function<void(const QVariantList&)> handler = namedItemsHandlers().value(name)) {
    handler(items);
    return;
  }
  notLanded(name);
}

void HomeServices::setNamedItemsHandler(const QString& name, std::function<void(const QVariantList&)> handler) {
  if (handler) {
    namedItemsHandlers().insert(name, std::move(handler));
  } else {
    namedItemsHandlers().remove(name);
  }
}

void HomeServices::setNamedHandler(const QString& name, std::function<void()> handler) {
  if (handler) {
    namedHandlers().insert(name, std::move(handler));
  } else {
    namedHandlers().remove(name);
  }
}

bool HomeServices::canUploadLog() {
  return !ClientFeaturesStoreManager::share().clientFeatures().logUploadApi.isEmpty();
}
bool HomeServices::internationalMode() { return ApiManager::isOverseas(); }
QCoro::Task<bool> HomeServices::uploadLogZipFile(const QString& trackPosition) {
  QCborMap params;
  params.insert(u"track_position"_s, trackPosition);
  const auto answer = co_await UploadLogFilesUtils::uploadLogZipFile(params);
  co_return answer.has_value();
}
void HomeServices::toastSuccessTop(const QString& text) {
  PexaToastOptions options;
  options.position = ToastPosition::top;
  options.topPosition = kTopToastOffset;
  PexaToast::showToast(Global::appContextOrNull(), text, options);
}
