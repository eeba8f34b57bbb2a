#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

#include "config_ip_limit_type.h"

// The texts of the two IP-limit options, from the current UI text table.
class IpLimitTexts {
 public:
  virtual ~IpLimitTexts() = default;
  virtual QString blacklist() const = 0;
  virtual QString whitelist() const = 0;
};

// One choice of the IP-limit page. The label is looked up when shown, so it follows the language.
struct IpLimitTypeModel {
  std::function<QString(const IpLimitTexts&)> label;
  QString value;
  ConfigIpLimitType type = ConfigIpLimitType::blacklist;

  // The page's choices in their order: black list, then white list.
  static QList<IpLimitTypeModel> options();
};
