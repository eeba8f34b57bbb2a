#pragma once

#include <utility>
#include <vector>

// What the app knows of one started plug-in in the core.
struct PluginEntityInfo {
  int pluginId = 0;     // the core's plug-in id, as the core puts it in a message's header
  int connectorId = 0;  // the core connector the plug-in runs on
};

// The engine-wide map from the app's plug-in index to its plug-in in the core. Keeps insertion
// order: when two entries carry the same core id, the one added first answers getIndex.
// Used only on the engine's event loop.
class PluginEntityMap final {
 public:
  static PluginEntityMap& instance();

  // Sets the entry of `index`; replacing an entry keeps its place in the order.
  void add(int index, PluginEntityInfo info);
  void remove(int index);
  // The app index whose entry carries core plug-in id `corePluginId`; -2 when none does.
  int getIndex(int corePluginId) const;
  // The entry of `index`, or nullptr.
  const PluginEntityInfo* find(int index) const;

 private:
  PluginEntityMap() = default;

  std::vector<std::pair<int, PluginEntityInfo>> _entries;
};
