#pragma once

#include <QtCore/QCborMap>

#include "module_name.h"

// One module's settings. JSON maps are QCborMap, which keeps the keys in insertion order.
class ModuleConfig {
 public:
  virtual ~ModuleConfig() = default;

  virtual ModuleName module() const = 0;
  virtual QCborMap toJson() const = 0;
};
