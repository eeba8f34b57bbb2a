/*
 * Looks up connectors in the static registry, states in the weakly held manager and property
 * records in the plug-in manager singleton. Without a manager the state reads as init, yet records
 * can still be released.
 */
#include "plugin_mgr_upload_log_core.h"

#include "dl_open.h"
#include "plugin_manager.h"
#include "vn_core_link_runtime.h"
#include "vn_plugin_connector_mgr.h"
#include "vn_plugin_mgr.h"

PluginMgrUploadLogCore::PluginMgrUploadLogCore(std::weak_ptr<VNPluginMgr> manager) : _manager(std::move(manager)) {}

// Defined here because the header only declares VNCoreLinkRuntime, and the unique_ptr needs the
// complete type to delete it.
PluginMgrUploadLogCore::~PluginMgrUploadLogCore() = default;

std::optional<qint64> PluginMgrUploadLogCore::connectorHandle(PluginType type, const QString& key) {
  const std::shared_ptr<VNPluginConnector> connector = VnPluginConnectorMgr::getConnector(type, key);
  return connector ? connector->_pluginId() : std::nullopt;
}

PluginState PluginMgrUploadLogCore::connectionState(PluginType type, const QString& remoteId) {
  const std::shared_ptr<VNPluginMgr> manager = _manager.lock();
  return manager ? manager->state(type, remoteId) : PluginState::init;
}

VN_PropertyParam_* PluginMgrUploadLogCore::getProperty(qint64 pluginId, qint64 nativeHandle) {
  return PluginManager::instance().getProperty(static_cast<int>(pluginId), nativeHandle);
}

void PluginMgrUploadLogCore::releasePropertyparam(VN_PropertyParam_* record) {
  if (const std::shared_ptr<VNPluginMgr> manager = _manager.lock()) {
    // Made at the first release and then kept: over the manager's core library if the manager
    // lives at that time, else over the default one below.
    if (!_runtime) _runtime = std::make_unique<VNCoreLinkRuntime>(manager->coreLib());
  }
  if (!_runtime) _runtime = std::make_unique<VNCoreLinkRuntime>(vn::c_adapter::vnCoreLinkDynamicLib());
  _runtime->vn_core_link_release_propertyparam(record);
}
