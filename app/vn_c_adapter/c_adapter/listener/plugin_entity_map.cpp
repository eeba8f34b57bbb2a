#include "plugin_entity_map.h"

#include <algorithm>

PluginEntityMap& PluginEntityMap::instance() {
  static PluginEntityMap map;
  return map;
}

void PluginEntityMap::add(int index, PluginEntityInfo info) {
  for (auto& entry : _entries) {
    if (entry.first == index) {
      entry.second = info;
      return;
    }
  }
  _entries.emplace_back(index, info);
}

void PluginEntityMap::remove(int index) {
  std::erase_if(_entries, [index](const auto& entry) { return entry.first == index; });
}

int PluginEntityMap::getIndex(int corePluginId) const {
  for (const auto& entry : _entries) {
    if (entry.second.pluginId == corePluginId) {
      return entry.first;
    }
  }
  return -2;
}

const PluginEntityInfo* PluginEntityMap::find(int index) const {
  for (const auto& entry : _entries) {
    if (entry.first == index) {
      return &entry.second;
    }
  }
  return nullptr;
}
