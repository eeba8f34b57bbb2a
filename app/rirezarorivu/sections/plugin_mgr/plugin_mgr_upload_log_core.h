#pragma once

#include <memory>

#include "upload_log_property_helper.h"

class VNPluginMgr;
class VNCoreLinkRuntime;

// The session records' view of this engine's connections: the registry's connectors with their
// core entity and state, and the connection property records of the plug-in manager.
class PluginMgrUploadLogCore final : public IUploadLogCore {
 public:
  explicit PluginMgrUploadLogCore(std::weak_ptr<VNPluginMgr> manager);
  ~PluginMgrUploadLogCore() override;

  std::optional<qint64> connectorHandle(PluginType type, const QString& key) override;
  PluginState connectionState(PluginType type, const QString& remoteId) override;
  VN_PropertyParam_* getProperty(qint64 pluginId, qint64 nativeHandle) override;
  void releasePropertyparam(VN_PropertyParam_* record) override;

 private:
  std::weak_ptr<VNPluginMgr> _manager;
  std::unique_ptr<VNCoreLinkRuntime> _runtime;
};
