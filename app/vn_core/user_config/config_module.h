#pragma once

#include <memory>

#include "config_module_type.h"
#include "module_config.h"

// One module of the server-side user configuration: its type and its configuration.
class ConfigModule final {
 public:
  ConfigModule(std::shared_ptr<const ModuleConfig> configData,
               ConfigModuleType type = ConfigModuleType::user);

  // Throws ArgumentError for a missing or unsupported "module".
  static ConfigModule fromJson(const QCborMap& json);
  // {"type", "module", "config_data"} in this order.
  QCborMap toJson() const;

  ModuleName module() const { return _configData->module(); }
  ConfigModuleType type() const { return _type; }
  const ModuleConfig& configData() const { return *_configData; }
  // The configuration as its class, or null when it is of another class.
  template <typename Config>
  const Config* configAs() const {
    return dynamic_cast<const Config*>(_configData.get());
  }

 private:
  ConfigModuleType _type;
  std::shared_ptr<const ModuleConfig> _configData;
};
