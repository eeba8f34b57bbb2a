/*
 * Forwards the session window's requests to the feature manager, locking the weak reference anew
 * in each call. Once the manager is gone, commands do nothing, the state reads as init and the
 * error text is empty. The connector count comes from the static registry and needs no manager.
 */
#include "plugin_mgr_window_services.h"

#include "vn_plugin_connector_mgr.h"
#include "vn_plugin_mgr.h"

void PluginMgrWindowServices::installFor(const std::shared_ptr<VNPluginMgr>& manager) {
  RemoteWindowServices::install(std::make_shared<PluginMgrWindowServices>(manager));
}

void PluginMgrWindowServices::uninstall() { RemoteWindowServices::install(nullptr); }

int PluginMgrWindowServices::countOfPluginConnectors() {
  return static_cast<int>(VnPluginConnectorMgr::getAllPluginConnectorList().size());
}

void PluginMgrWindowServices::disconnectWithHostCode(std::optional<PluginType> type, const QString& remoteId,
                                                     bool removePlugin, qint64 errorMsgType) {
  if (const auto manager = _manager.lock()) {
    // Without a type the id is dropped as well, so the manager gets neither. It takes the error
    // before removePlugin, the reverse of this method's order; bool and qint64 convert into each
    // other, so a mix-up would still compile.
    manager->disconnectWithHostCode(type, type ? std::optional(remoteId) : std::nullopt, errorMsgType, removePlugin);
  }
}

void PluginMgrWindowServices::disconnectAll(bool removePlugin, qint64 errorMsg) {
  if (const auto manager = _manager.lock()) manager->disconnectAll(errorMsg, removePlugin);
}

void PluginMgrWindowServices::disconnectWithPluginType(qint64 showErrorMsg, PluginType type, bool removePlugin) {
  if (const auto manager = _manager.lock()) manager->disconnectWithPluginType(showErrorMsg, type, removePlugin);
}

void PluginMgrWindowServices::uninit() {
  if (const auto manager = _manager.lock()) manager->uninit();
}

PluginState PluginMgrWindowServices::state(PluginType type, const QString& remoteId) {
  const auto manager = _manager.lock();
  return manager ? manager->state(type, remoteId) : PluginState::init;
}

QString PluginMgrWindowServices::errorText(PluginType type, const QString& remoteId) {
  const auto manager = _manager.lock();
  const std::optional<PluginError> error = manager ? manager->error(type, remoteId) : std::nullopt;
  // Empty both when there is no error and when the manager is gone.
  return error ? error->toString() : QString();
}

void PluginMgrWindowServices::sendCreditFirstAppToPlugin() {
  if (const auto manager = _manager.lock()) manager->sendCreditFirstAppToPlugin();
}
