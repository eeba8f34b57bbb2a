#include "module_config_factory.h"

#include "common_module_config.h"
#include "little_z_module_config.h"
#include "remote_template_module_config.h"

std::shared_ptr<ModuleConfig> ModuleConfigFactory::fromJson(ModuleName module,
                                                            const QCborMap& json) {
  switch (module) {
    case ModuleName::remoteTemplate:
      return std::make_shared<RemoteTemplateModuleConfig>(RemoteTemplateModuleConfig::fromJson(json));
    case ModuleName::littlez:
      return std::make_shared<LittleZModuleConfig>(LittleZModuleConfig::fromJson(json));
    case ModuleName::common:
      break;
  }
  return std::make_shared<CommonModuleConfig>(CommonModuleConfig::fromJson(json));
}
