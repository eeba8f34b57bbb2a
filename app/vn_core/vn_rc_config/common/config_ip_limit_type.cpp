#include "config_ip_limit_type.h"

using namespace Qt::Literals::StringLiterals;

QString value(ConfigIpLimitType type) {
  return type == ConfigIpLimitType::whitelist ? u"1"_s : u"0"_s;
}

std::optional<ConfigIpLimitType> findTypeByValue(const QString& text) {
  for (const ConfigIpLimitType type : {ConfigIpLimitType::whitelist, ConfigIpLimitType::blacklist}) {
    if (value(type) == text) {
      return type;
    }
  }
  return std::nullopt;
}
