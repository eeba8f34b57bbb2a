#pragma once

#include <memory>
#include <optional>

#include "dynamic_library.h"
#include "plugin_type.h"

class ConnectorWrapper;
class VNHost;
class VNPluginConnector;

namespace vn::plugin_mgr {

// The connector of `type`'s class with its control interface made; nullptr for `unknown`.
std::shared_ptr<VNPluginConnector> makeConnector(PluginType type, std::shared_ptr<VNHost> host,
                                                 const vn::c_adapter::DynamicLibraryPtr& library,
                                                 std::shared_ptr<ConnectorWrapper> wrapper,
                                                 std::optional<qint64> pluginid = std::nullopt);

}  // namespace vn::plugin_mgr
