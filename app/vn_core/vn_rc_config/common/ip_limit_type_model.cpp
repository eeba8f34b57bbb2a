#include "ip_limit_type_model.h"

QList<IpLimitTypeModel> IpLimitTypeModel::options() {
  return {
      {[](const IpLimitTexts& texts) { return texts.blacklist(); },
       ::value(ConfigIpLimitType::blacklist), ConfigIpLimitType::blacklist},
      {[](const IpLimitTexts& texts) { return texts.whitelist(); },
       ::value(ConfigIpLimitType::whitelist), ConfigIpLimitType::whitelist},
  };
}
