#include "plugin_store_services.h"

#include "app_main_window_manager.h"
#include "app_window_create_manager.h"
#include "channel_mgr_utils.h"
#include "local_mgr.h"
#include "pending.h"
#include "vn_rc_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {

std::shared_ptr<PluginStoreServices>& installedStoreServices() {
  static std::shared_ptr<PluginStoreServices> services = std::make_shared<PluginStoreServices>();
  return services;
}

}  // namespace

PluginStoreServices& PluginStoreServices::instance() { return *installedStoreServices(); }

void PluginStoreServices::install(std::shared_ptr<PluginStoreServices> services) {
  installedStoreServices() = services ? std::move(services) : std::make_shared<PluginStoreServices>();
}

std::optional<bool> PluginStoreServices::settingFlag(VNRcConfigKeys key) {
  if (key == VNRcConfigKeys::all) return std::nullopt;
  return VNRcConfig::share()->boolField(key);
}

QString PluginStoreServices::settingText(VNRcConfigKeys key) { return VNRcConfig::share()->textField(key); }

std::map<HotKey, KeyLists> PluginStoreServices::hotKeyMap() { return VNRcConfig::share()->hotKeyMap(); }

std::map<KeyboardMapType, KeyboardMapType> PluginStoreServices::keyboardMap() {
  return VNRcConfig::share()->keyboardMap();
}

QString PluginStoreServices::creditPublicKey(const QString&) { return {}; }
QString PluginStoreServices::creditSignature() { return {}; }
void PluginStoreServices::saveCreditPublicKey(const QMap<QString, QString>&) {}
void PluginStoreServices::saveCreditSignature(const QString&) {}
QCoro::Task<> PluginStoreServices::openCreditControlAuthPage() { co_return; }
QCoro::Task<> PluginStoreServices::deleteCreditApplying(qint64, const QString&) { co_return; }
void PluginStoreServices::disconnectPlugin(const QString& id, PluginType type) {
  ChannelMgrUtils::disConnectPluginImpl(type, id);
}
// AddFastcodeHandler.handleDisconnect: one more finished connection in the local list, not
// awaited. The handler lives above this store, so the store reaches the list itself.
void PluginStoreServices::resetFastcodeConnectCounter(const QString& fastCode) {
  QCoro::Task<> counting = LocalMgr::share().updataLocFastCode(FsModel{fastCode, {}, {}, 0, 3}, HandType::updataConTimes);
  Q_UNUSED(counting);
}
QCoro::Task<> PluginStoreServices::closeMasterChatWindow(const QString& id) {
  const auto entry = AppMainWindowManager::share().entry(u"badgeMasterChat_"_s + id);
  if (!entry) co_return;
  const QString windowId = entry->windowId;
  co_await AppWindowCreateManager::share().closeWindow(windowId);
}
QCoro::Task<bool> PluginStoreServices::recordFastcodeControl(const QString&, qint64, const QString&) {
  co_return false;
}
QCoro::Task<> PluginStoreServices::releaseBottomRightPlace(const QString&) { co_return; }
