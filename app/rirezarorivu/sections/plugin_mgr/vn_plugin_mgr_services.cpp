#include "vn_plugin_mgr_services.h"

#include "app_sub_window_manger.h"
#include "app_window_manager.h"
#include "extension_express_on_vn_host.h"
#include "global.h"
#include "host_store.h"
#include "mult_tab_controller.h"
#include "remote_time_local_storage_utils.h"
#include "i_main_window_messenger.h"
#include "safe_shared_preferences_utils.h"
#include "shared_preferences_message_utils.h"
#include "shared_preferences_utils.h"
#include "sub_store_provider.h"
#include "usbip_login_info.h"
#include "user_agent_utils.h"
#include "vn_host.h"
#include "vn_window_info.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<VnPluginMgrServices>& pluginMgrServicesSlot() {
  static std::shared_ptr<VnPluginMgrServices> services;
  return services;
}

}  // namespace

std::shared_ptr<VnPluginMgrServices> makeDefaultPluginMgrServices() {
  return std::shared_ptr<VnPluginMgrServices>(new VnPluginMgrServices());
}

VnPluginMgrServices& VnPluginMgrServices::instance() {
  if (!pluginMgrServicesSlot()) pluginMgrServicesSlot() = makeDefaultPluginMgrServices();
  return *pluginMgrServicesSlot();
}

void VnPluginMgrServices::install(std::shared_ptr<VnPluginMgrServices> services) {
  pluginMgrServicesSlot() = std::move(services);
}

QCoro::Task<QCborValue> VnPluginMgrServices::sendMessageToMain(QString method, QCborMap payload) {
  co_return co_await AppWindowManager::share().sendMessageToMain(std::move(method), std::move(payload));
}

bool VnPluginMgrServices::isHelperMode() { return Global::isRemotePlugin(); }

QString VnPluginMgrServices::helperLoginValue(const QString& key) {
  const QJsonValue value = UsbIpLoginInfo::current().values.value(key);
  return value.isString() ? value.toString() : value.isDouble() ? QString::number(value.toInteger()) : QString();
}

QCoro::Task<std::optional<QString>> VnPluginMgrServices::installConfigValue(QString key) {
  co_return co_await HostStore::readAccountFromInstallConfig(std::move(key));
}

std::optional<QString> VnPluginMgrServices::windowIdText() { return AppSubWindowManger::share().windowId(); }

// The record keeps 0 for numbers that were never handed over.
std::optional<qint64> VnPluginMgrServices::splitDataFirst() {
  const AppSubWindowManger& record = AppSubWindowManger::share();
  if (record.pluginId() == 0 && record.channelId() == 0) return std::nullopt;
  return record.pluginId();
}

std::optional<qint64> VnPluginMgrServices::splitDataSecond() {
  const AppSubWindowManger& record = AppSubWindowManger::share();
  if (record.pluginId() == 0 && record.channelId() == 0) return std::nullopt;
  return record.channelId();
}

QString VnPluginMgrServices::localFastcode() { return SubStoreProvider::getLocalFastCode(); }

QCoro::Task<QString> VnPluginMgrServices::refreshChangeControlCode(QString fastcode) {
  co_return co_await SubStoreProvider::refreshChangeControlCode(std::move(fastcode));
}

QString VnPluginMgrServices::signedInAccountName() { return VNWindowInfo::share().name; }

QString VnPluginMgrServices::signedInUserId() { return VNWindowInfo::share().userId; }

QString VnPluginMgrServices::appVersion() { return UserAgentUtils::appVersion(); }

// A session window has no preference box of its own: it reads and writes the main window's.
QCoro::Task<QVariant> VnPluginMgrServices::preference(QString key, QVariant defaultValue) {
  co_return co_await SafeSharedPreferencesUtils::getData(std::move(key), std::move(defaultValue));
}

QCoro::Task<bool> VnPluginMgrServices::setPreference(QString key, QVariant value) {
  const IMainWindowMessenger* messenger = SharedPreferencesMessageUtils::messenger();
  if (messenger != nullptr && messenger->isSubWindow()) {
    co_await SharedPreferencesMessageUtils::setData(std::move(key), std::move(value));
    co_return true;
  }
  co_return co_await SharedPreferencesUtils::setData(std::move(key), std::move(value));
}

QCoro::Task<std::optional<ExpressError>> VnPluginMgrServices::expressLogin(std::shared_ptr<VNHost> host,
                                                                           ExpressLoginInputs inputs) {
  co_return co_await ExtensionExpressOnVNHost::loadExpressLogin2(std::move(host), std::move(inputs));
}

QCoro::Task<std::optional<ExpressError>> VnPluginMgrServices::sessionLogin(
    std::shared_ptr<VNHost> host, ExpressSessionLoginInputs inputs) {
  co_return co_await ExtensionExpressOnVNHost::loadExpressLoginBySession2(std::move(host), std::move(inputs));
}

QCoro::Task<std::optional<ExpressError>> VnPluginMgrServices::refreshSession(
    std::shared_ptr<VNHost> host, ExpressSessionLoginInputs inputs, bool isForward) {
  co_return co_await ExtensionExpressOnVNHost::refreshSession2(std::move(host), std::move(inputs), isForward);
}

// A restart or shutdown through the host's CGI sign-in, with the partner ID, credit and captcha
// inputs the connector gathered.
QCoro::Task<std::optional<ExpressError>> VnPluginMgrServices::powerLogin(std::shared_ptr<VNHost> host,
                                                                         PowerLoginInputs inputs) {
  CgiLoginInputs in;
  in.account = std::move(inputs.account);
  in.captchaVerifyParam = std::move(inputs.captchaVerifyParam);
  in.creditParams = std::move(inputs.creditParams);
  in.isCreditPwd = inputs.isCreditPwd;
  if (!inputs.localFastcode.isEmpty()) in.localFastcode = std::move(inputs.localFastcode);
  in.macAddr = std::move(inputs.macAddr);
  in.action = std::move(inputs.action);
  in.sceneId = std::move(inputs.sceneId);
  in.sid = std::move(inputs.sid);
  in.sysName = std::move(inputs.sysName);
  in.sysPwd = std::move(inputs.sysPwd);
  in.userid = std::move(inputs.userid);
  auto login = ExtensionExpressOnVNHost::loadPowerByCgiLogin2(std::move(host), std::move(in));
  const std::optional<ExpressError> failure = co_await std::move(login);
  co_return failure;
}

void VnPluginMgrServices::cancelRequest(const VNHost& host) { ExtensionExpressOnVNHost::cancelRequest(host); }

// The host list's store of session times, in the app's preferences.
void VnPluginMgrServices::saveStartRemoteTime(const QString& remoteId, qint64 timeMs, PluginType type) {
  RemoteTimeLocalStorageUtils::saveStartRemoteTimeLocal(remoteId, RemoteTimeStamp::fromMSecsSinceEpoch(timeMs), type);
}

void VnPluginMgrServices::saveFinishRemoteTime(const QString& remoteId, qint64 timeMs, PluginType type) {
  RemoteTimeLocalStorageUtils::saveFinishRemoteTimeLocal(remoteId, RemoteTimeStamp::fromMSecsSinceEpoch(timeMs), type);
}

void VnPluginMgrServices::markTabClosing() { MultTabController::instance().tabDisconnected = true; }

bool VnPluginMgrServices::withOutTab() { return MultTabController::instance().withOutTab(); }
