#pragma once

#include <memory>

#include "module_config.h"

// Builds the configuration class of a module from its map.
class ModuleConfigFactory final {
 public:
  ModuleConfigFactory() = delete;

  static std::shared_ptr<ModuleConfig> fromJson(ModuleName module, const QCborMap& json);
};
