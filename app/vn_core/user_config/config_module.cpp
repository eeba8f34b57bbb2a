#include "config_module.h"

#include <stdexcept>

#include "config_map_reader.h"
#include "module_config_factory.h"

using namespace Qt::Literals::StringLiterals;

ConfigModule::ConfigModule(std::shared_ptr<const ModuleConfig> configData, ConfigModuleType type)
    : _type(type), _configData(std::move(configData)) {
  if (!_configData) {
    throw std::invalid_argument("a configuration module needs its configuration");
  }
}

ConfigModule ConfigModule::fromJson(const QCborMap& json) {
  const ModuleName module =
      fromWireName(config_map_reader::nullableString(json, u"module"_s).value_or(QString()));
  const ConfigModuleType type = configModuleTypeFromName(
      config_map_reader::nullableString(json, u"type"_s).value_or(QString()));
  const QCborValue data = json.value(u"config_data"_s);
  return ConfigModule(ModuleConfigFactory::fromJson(module, data.isMap() ? data.toMap() : QCborMap()),
                      type);
}

QCborMap ConfigModule::toJson() const {
  QCborMap json;
  json.insert(u"type"_s, name(_type));
  json.insert(u"module"_s, wireName(module()));
  json.insert(u"config_data"_s, _configData->toJson());
  return json;
}
