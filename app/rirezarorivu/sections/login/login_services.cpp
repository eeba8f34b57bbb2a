#include "login_services.h"

#include <QtCore/QTimer>
#include <QtCore/QUrl>

#include "account_auth_log.h"
#include "account_store.h"
#include "ad/ad_engine.h"
#include "account_upload_log.h"
#include "app_window_manager.h"
#include "global.h"
#include "locale_settings_controller.h"
#include "login_utils.h"
#include "main_window_listener.h"
#include "network_utils.h"
#include "pexa_path_define.h"
#include "toast/pexa_toast.h"
#include "rpc_info_report_helper.h"
#include "rpc_status_helper.h"
#include "config_rpc/security_config_rpc.h"
#include "credit_app_auth_model.h"
#include "projection_handlers.h"
#include "service_config_file.h"
#include "shared_preferences_utils.h"
#include "sub_window_store.h"
#include "token_refresh_utils.h"
#include "vn_account.h"
#include "vn_client_utils.h"
#include "vn_config.h"
#include "config_rpc/vn_rc_config_rpc.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"
#include "upgrade_setup_view_model.h"
#include "vn_account_mgr.h"
#include "vn_rpcclient_mgr.h"
#include "vn_store.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A hook whose owner sits above the sign-in flows; the program installs it, and a test or tool
// without it only logs the call.
std::function<void()> pendingStep(const QString& name) {
  return [name] { VnLogger::info(u"[login_services] ["_s + name + u"] not installed"_s); };
}

QCoro::Task<QString> commonUrlDefault(QString url, QString theme) {
  // The web views' common parameters: theme and the server's code of the app's language.
  const QString lang = LoginServices::get().localeName();
  co_return LoginUtils::addQueryParameters(url, {u"theme="_s + QString::fromUtf8(QUrl::toPercentEncoding(theme)),
                                                 u"lang="_s + QString::fromUtf8(QUrl::toPercentEncoding(lang))});
}

// Runs a step that nobody waits for; its failure is only logged.
QCoro::Task<> detached(QCoro::Task<> task, QString name) {
  try {
    co_await std::move(task);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[login_services] ["_s + name + u"] failed: "_s + QString::fromUtf8(error.what()));
  } catch (...) {
    VnLogger::warning(u"[login_services] ["_s + name + u"] failed"_s);
  }
}

QCoro::Task<> setAuthLoginDefault(bool autoLogin, QString name) {
  co_await VNRcConfigRpc::share().setAuthLogin(autoLogin, name);
}

QCoro::Task<QList<QPair<QString, QString>>> mainWindowsDefault() {
  const WindowDataList windows = co_await AppWindowManager::share().getMainWindowsData();
  QList<QPair<QString, QString>> result;
  for (const auto& entry : windows) result.append({entry.first, entry.second.windowId});
  co_return result;
}

QCoro::Task<QVariant> readPreferenceDefault(QString key) {
  QVariant value = co_await SharedPreferencesUtils::getData(key);
  co_return value;
}

QCoro::Task<> writePreferenceDefault(QString key, QVariant value) {
  co_await SharedPreferencesUtils::setData(key, value);
}

QCoro::Task<std::optional<ServiceLoginInfo>> serviceLoginInfoDefault() {
  const std::optional<VnrcLoginInfo> info = VNRpcclientMgr::share().getRpcLoginInfo();
  if (!info) co_return std::nullopt;
  co_return ServiceLoginInfo{info->account, info->remoteid};
}

QCoro::Task<> curuserHavePwdDefault() { co_await SecurityConfigRpc::curuserHavePwd(); }
QCoro::Task<bool> unattendedLimitDialogPending() {
  pendingStep(u"showUnattendedLimitDialog"_s)();
  co_return false;
}
QCoro::Task<QString> serviceConfigDefault(QString section, QString key, QString defaultValue) {
  co_return getConfigFromService(key, section, defaultValue);
}

LoginServices defaults() {
  LoginServices s;
  s.themeValue = [](const QWidget*) {
    pendingStep(u"themeValue"_s)();
    return u"light"_s;
  };
  s.localeName = [] { return LocaleSettingsController::sharedInstance()->getServiceLocaleName(); };
  s.commonUrl = commonUrlDefault;
  s.clientId = [] { return SubWindowStore::share().getClientId(); };
  s.deviceName = [] { return VnClientUtils::getDeviceName(); };
  s.macAddr = [] { return SubWindowStore::share().getMacAddr(); };
  s.channelName = [] { return SubWindowStore::share().getChannelName(); };
  s.refreshedToken = [] { return TokenRefreshUtils::getAndRefreshToken(); };
  s.sendToMain = [](QString method, QCborMap payload) {
    return AppWindowManager::share().sendMessageToMain(std::move(method), std::move(payload));
  };
  s.sendToSub = [](QString method, QString windowId, QCborMap payload) {
    return AppWindowManager::share().sendMessageToSub(std::move(method), std::move(windowId), std::move(payload));
  };
  s.windowId = [](QString rootType) { return AppWindowManager::share().getWindowId(std::move(rootType)); };
  s.mainWindows = mainWindowsDefault;
  s.loadFastCodeGroup = [](std::shared_ptr<VNAccount>) {
    detached(VNHostMgr::share().loadFastCodeGroup(), u"loadFastCodeGroup"_s);
  };
  s.creditAfterLogin = pendingStep(u"creditAfterLogin"_s);
  // The authorisation dialogs that this sign-in's bind of the PC opens say why they opened.
  s.setCreditBindAuto = [] { CreditAppAuthModel::_instance().bindAction = PersonalCreditBindAction::personalCreditBindAuto; };
  s.sdkSendLoginWhenLoggedIn = pendingStep(u"sdkSendLoginWhenLoggedIn"_s);
  s.adNotification = [](bool logined) { AdverListenMgr::getInstance().sendNotification(logined); };
  s.resetAccountStore = [] { AccountStore::share().setNeedResetApi(true); };
  s.bindClient = [] { return VnClientUtils::bindClient(); };
  s.showAddHostFailed = [](std::variant<int, bool>) { pendingStep(u"showAddHostFailed"_s)(); };
  s.serviceConfig = serviceConfigDefault;
  s.reportClientApi = [] { detached(RpcInfoReportHelper::reportClientApi(), u"reportClientApi"_s); };
  s.rpcConnected = [] { return VNRpcclientMgr::share().isConnect(); };
  s.serviceLoginInfo = serviceLoginInfoDefault;
  s.setBindDeviceStatus = [](bool bound) {
    VnLogger::info(u"[login_services] [setBindDeviceStatus] device list binding: "_s + (bound ? u"true"_s : u"false"_s));
    VNRcConfigRpc::share().notifyListeners(VNRcConfigKeys::bindDevicelist, bound);
  };
  s.curuserHavePwd = curuserHavePwdDefault;
  s.showUnattendedLimitDialog = unattendedLimitDialogPending;
  s.navigateToDeviceList = pendingStep(u"navigateToDeviceList"_s);
  s.isNetworkAvailable = [] { return NetworkUtils::isNetworkAvailable(); };
  s.showUnattendedNetworkDialog = pendingStep(u"showUnattendedNetworkDialog"_s);
  s.showToast = [](QString text) {
    if (QWidget* context = Global::appContextOrNull()) PexaToast::showToast(context, text);
  };
  s.disconnectPlugins = pendingStep(u"disconnectPlugins"_s);
  s.closeFlashTransferWindow = [] {
    [](QCoro::Task<> closing) -> QCoro::Task<> {
      try {
        co_await std::move(closing);
      } catch (const std::exception& error) {
        VnLogger::warning(u"[login_services] [closeFlashTransferWindow] "_s + QString::fromUtf8(error.what()));
      }
    }(MainWindowListener::sendCloseFileFlashTransferWindow());
  };
  s.closeAiConversationWindow = pendingStep(u"closeAiConversationWindow"_s);
  s.closeProjectionWindow = [] {
    detached(ProjectionWindow::closeProjectionIndexWindow(), u"closeProjectionWindow"_s);
  };
  s.sdkSendLogout = pendingStep(u"sdkSendLogout"_s);
  s.readPreference = readPreferenceDefault;
  s.writePreference = writePreferenceDefault;
  s.logTokenRefreshLogout = [] { AccountAuthLog::logTokenRefreshLogoutEvent(); };
  s.globalAutoLogin = [] { return VNConfig::share().getAutoLogin(); };
  s.finalLoginAccName = [] { return VNStore::getFinalLoginAccName(); };
  s.loadLocalAccount = [](QString name) { return VNAccount::loadFromLocal(std::move(name)); };
  s.allAccountsDir = [] { return PPathDefine::getAllAccountsDir(); };
  s.isInternational = [] { return false; };
  // The shell wires the right-side ad window's manager; without it there is no such window.
  s.loadRightAd = [] {};
  s.startLoginTimer = [] { AccountUploadLog::startLoginTimer(); };
  s.uploadLoginSuccess = [] { detached(AccountUploadLog::uploadLoginSuccess(), u"uploadLoginSuccess"_s); };
  s.uploadLoginFail = [](QString desc) { detached(AccountUploadLog::uploadLoginFail(desc), u"uploadLoginFail"_s); };
  s.afterNextFrame = [](std::function<void()> callback) { QTimer::singleShot(0, std::move(callback)); };
  s.whenRpcOnline = [](std::function<void()> onOnline) {
    RpcStatusHelper::share().checkRpcStatusIsOnline([onOnline = std::move(onOnline)] {
      RpcStatusHelper::share().closeCheckRpcStatusIsOnline();
      onOnline();
    });
  };
  s.checkAppUpgrade = [](QWidget* context) {
    if (UpgradeSetupViewModel* vm = UpgradeSetupViewModel::instance()) vm->checkAppUpgrade(context);
  };
  s.setAuthLogin = [](bool autoLogin, QString name) {
    detached(setAuthLoginDefault(autoLogin, name), u"setAuthLogin"_s);
  };
  s.appContext = [] { return Global::appContextOrNull(); };
  return s;
}

}  // namespace

LoginServices& LoginServices::get() {
  static LoginServices services = defaults();
  return services;
}

void LoginServices::reset() { get() = defaults(); }
