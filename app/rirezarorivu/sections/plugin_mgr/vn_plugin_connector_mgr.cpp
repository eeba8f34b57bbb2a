#include "vn_plugin_connector_mgr.h"

#include <utility>
#include <vector>

#include "vn_plugin_connector.h"

namespace {

using Holder = PluginConnector<VNPluginConnector>;
using RemoteMap = std::vector<std::pair<QString, Holder>>;
using TypeMap = std::vector<std::pair<PluginType, RemoteMap>>;

TypeMap& connectorMap() {
  static TypeMap map;
  return map;
}

RemoteMap* findType(PluginType type) {
  for (auto& [kept, remotes] : connectorMap()) {
    if (kept == type) return &remotes;
  }
  return nullptr;
}

}  // namespace

void VnPluginConnectorMgr::addConnector(std::shared_ptr<VNPluginConnector> connector, PluginType type,
                                        const QString& remoteId) {
  RemoteMap* remotes = findType(type);
  if (remotes == nullptr) {
    connectorMap().emplace_back(type, RemoteMap());
    remotes = &connectorMap().back().second;
  }
  for (auto& [kept, holder] : *remotes) {
    if (kept == remoteId) {
      holder.connector = std::move(connector);
      return;
    }
  }
  remotes->emplace_back(remoteId, Holder{std::move(connector)});
}

std::shared_ptr<VNPluginConnector> VnPluginConnectorMgr::getConnector(PluginType type, const QString& remoteId) {
  if (const RemoteMap* remotes = findType(type)) {
    for (const auto& [kept, holder] : *remotes) {
      if (kept == remoteId) return holder.connector;
    }
  }
  return nullptr;
}

void VnPluginConnectorMgr::removeConnector(PluginType type, const QString& remoteId) {
  TypeMap& map = connectorMap();
  for (auto typeIt = map.begin(); typeIt != map.end(); ++typeIt) {
    if (typeIt->first != type) continue;
    RemoteMap& remotes = typeIt->second;
    std::erase_if(remotes, [&remoteId](const auto& entry) { return entry.first == remoteId; });
    if (remotes.empty()) map.erase(typeIt);
    return;
  }
}

void VnPluginConnectorMgr::removeAllConnector() { connectorMap().clear(); }

QList<std::shared_ptr<VNPluginConnector>> VnPluginConnectorMgr::getAllPluginConnectorList() {
  QList<std::shared_ptr<VNPluginConnector>> all;
  for (const auto& [type, remotes] : connectorMap()) {
    for (const auto& [remoteId, holder] : remotes) all.append(holder.connector);
  }
  return all;
}

QList<std::shared_ptr<VNPluginConnector>> VnPluginConnectorMgr::getVnPluginConnectorList(PluginType type) {
  QList<std::shared_ptr<VNPluginConnector>> list;
  if (const RemoteMap* remotes = findType(type)) {
    for (const auto& [remoteId, holder] : *remotes) list.append(holder.connector);
  }
  return list;
}

bool VnPluginConnectorMgr::isEmpty() { return connectorMap().empty(); }
