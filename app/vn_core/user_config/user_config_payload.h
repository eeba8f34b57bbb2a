#pragma once

#include <QtCore/QList>

#include "config_module.h"

// The server-side user configuration: a list of modules.
class UserConfigPayload final {
 public:
  QList<ConfigModule> configurations;

  // A missing or null "configurations" is an empty list. Throws ArgumentError when the list or
  // one of its items is not what it must be, or a module is unsupported: the whole payload fails.
  static UserConfigPayload fromJson(const QCborMap& json);
  QCborMap toJson() const;
};
