#include "login_services.h"

#include <QtCore/QTimer>
#include <QtCore/QUrl>

#include "app_window_manager.h"
#include "global.h"
#include "pexa_path_define.h"
#include "shared_preferences_utils.h"
#include "sub_window_store.h"
#include "vn_account.h"
#include "vn_client_utils.h"
#include "vn_config.h"
#include "vn_logger.h"
#include "vn_store.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The areas behind these hooks have not landed; the call is only logged.
std::function<void()> pendingStep(const QString& name) {
  return [name] { VnLogger::info(u"[login_services] ["_s + name + u"] not available yet"_s); };
}

QCoro::Task<QString> emptyText() { co_return QString(); }

QCoro::Task<QString> commonUrlDefault(QString url, QString theme) {
  // The web views' common parameters: theme and the server's code of the app's language.
  QString lang = LoginServices::get().localeName();
  const QChar separator = url.contains(u'?') ? u'&' : u'?';
  co_return url + separator + u"theme="_s + QString::fromUtf8(QUrl::toPercentEncoding(theme)) + u"&lang="_s +
      QString::fromUtf8(QUrl::toPercentEncoding(lang));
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

QCoro::Task<std::optional<ServiceLoginInfo>> noServiceLoginInfo() { co_return std::nullopt; }
QCoro::Task<> nothing() { co_return; }
QCoro::Task<bool> notConfirmed() { co_return false; }
QCoro::Task<QString> serviceConfigDefault(QString, QString, QString defaultValue) { co_return defaultValue; }

LoginServices defaults() {
  LoginServices s;
  s.themeValue = [](const QWidget*) { return u"light"_s; };
  s.localeName = [] { return u"en"_s; };
  s.commonUrl = commonUrlDefault;
  s.clientId = [] { return SubWindowStore::share().getClientId(); };
  s.deviceName = [] { return VnClientUtils::getDeviceName(); };
  s.macAddr = [] { return SubWindowStore::share().getMacAddr(); };
  s.channelName = [] { return SubWindowStore::share().getChannelName(); };
  s.refreshedToken = emptyText;
  s.sendToMain = [](QString method, QCborMap payload) {
    return AppWindowManager::share().sendMessageToMain(std::move(method), std::move(payload));
  };
  s.sendToSub = [](QString method, QString windowId, QCborMap payload) {
    return AppWindowManager::share().sendMessageToSub(std::move(method), std::move(windowId), std::move(payload));
  };
  s.windowId = [](QString rootType) { return AppWindowManager::share().getWindowId(std::move(rootType)); };
  s.mainWindows = mainWindowsDefault;
  s.loadFastCodeGroup = [](std::shared_ptr<VNAccount>) { pendingStep(u"loadFastCodeGroup"_s)(); };
  s.creditAfterLogin = pendingStep(u"creditAfterLogin"_s);
  s.setCreditBindAuto = pendingStep(u"setCreditBindAuto"_s);
  s.sdkSendLoginWhenLoggedIn = pendingStep(u"sdkSendLoginWhenLoggedIn"_s);
  s.adNotification = [](bool) { pendingStep(u"adNotification"_s)(); };
  s.resetAccountStore = pendingStep(u"resetAccountStore"_s);
  s.bindClient = [] { return VnClientUtils::bindClient(); };
  s.showAddHostFailed = [](std::variant<int, bool>) { pendingStep(u"showAddHostFailed"_s)(); };
  s.serviceConfig = serviceConfigDefault;
  s.reportClientApi = pendingStep(u"reportClientApi"_s);
  s.rpcConnected = [] { return false; };
  s.serviceLoginInfo = noServiceLoginInfo;
  s.setBindDeviceStatus = [](bool) { pendingStep(u"setBindDeviceStatus"_s)(); };
  s.curuserHavePwd = nothing;
  s.showUnattendedLimitDialog = notConfirmed;
  s.navigateToDeviceList = pendingStep(u"navigateToDeviceList"_s);
  s.isNetworkAvailable = [] { return true; };
  s.showUnattendedNetworkDialog = pendingStep(u"showUnattendedNetworkDialog"_s);
  s.showToast = [](QString) { pendingStep(u"showToast"_s)(); };
  s.disconnectPlugins = pendingStep(u"disconnectPlugins"_s);
  s.closeFlashTransferWindow = pendingStep(u"closeFlashTransferWindow"_s);
  s.closeAiConversationWindow = pendingStep(u"closeAiConversationWindow"_s);
  s.closeProjectionWindow = pendingStep(u"closeProjectionWindow"_s);
  s.sdkSendLogout = pendingStep(u"sdkSendLogout"_s);
  s.readPreference = readPreferenceDefault;
  s.writePreference = writePreferenceDefault;
  s.logTokenRefreshLogout = pendingStep(u"logTokenRefreshLogout"_s);
  s.globalAutoLogin = [] { return VNConfig::share().getAutoLogin(); };
  s.finalLoginAccName = [] { return VNStore::getFinalLoginAccName(); };
  s.loadLocalAccount = [](QString name) { return VNAccount::loadFromLocal(std::move(name)); };
  s.allAccountsDir = [] { return PPathDefine::getAllAccountsDir(); };
  s.isInternational = [] { return false; };
  s.loadRightAd = pendingStep(u"loadRightAd"_s);
  s.startLoginTimer = pendingStep(u"startLoginTimer"_s);
  s.uploadLoginSuccess = pendingStep(u"uploadLoginSuccess"_s);
  s.uploadLoginFail = [](QString) { pendingStep(u"uploadLoginFail"_s)(); };
  s.afterNextFrame = [](std::function<void()> callback) { QTimer::singleShot(0, std::move(callback)); };
  s.whenRpcOnline = [](std::function<void()>) { pendingStep(u"whenRpcOnline"_s)(); };
  s.checkAppUpgrade = [](QWidget*) { pendingStep(u"checkAppUpgrade"_s)(); };
  s.setAuthLogin = [](bool, QString) { pendingStep(u"setAuthLogin"_s)(); };
  s.appContext = [] { return Global::appContextOrNull(); };
  return s;
}

}  // namespace

LoginServices& LoginServices::get() {
  static LoginServices services = defaults();
  return services;
}

void LoginServices::reset() { get() = defaults(); }
