#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

#include "plugin_connector.h"
#include "plugin_type.h"

class VNPluginConnector;

// The engine's connectors by feature type and remote id, both levels in insertion order. Static;
// used on the engine's event loop only.
class VnPluginConnectorMgr final {
 public:
  VnPluginConnectorMgr() = delete;

  // Stores `connector` under the pair, replacing any earlier one without stopping it.
  static void addConnector(std::shared_ptr<VNPluginConnector> connector, PluginType type, const QString& remoteId);
  static std::shared_ptr<VNPluginConnector> getConnector(PluginType type, const QString& remoteId);
  // Removes the pair; a type left without connectors is removed too.
  static void removeConnector(PluginType type, const QString& remoteId);
  static void removeAllConnector();
  static QList<std::shared_ptr<VNPluginConnector>> getAllPluginConnectorList();
  static QList<std::shared_ptr<VNPluginConnector>> getVnPluginConnectorList(PluginType type);
  static bool isEmpty();
};
