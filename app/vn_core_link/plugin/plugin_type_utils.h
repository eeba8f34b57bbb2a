#pragma once

#include <QtCore/QString>

#include <optional>

#include "plugin_type.h"

// Conversions between feature names, feature kinds and fast-code control kinds.
class PluginTypeUtils final {
 public:
  PluginTypeUtils() = delete;

  // Exact, case-sensitive match of the accepted names; anything else is `unknown`.
  static PluginType getPluginType(const QString& name);
  // The control-kind index of a PluginType index; 0 for an index outside 0 to 19 and for a type
  // without a control kind.
  static int getCtrlTypeIndex(int pluginTypeIndex);
  // The first type of the mapping table whose control kind has `ctrlIndex`; `desktop` when none.
  static PluginType getPluginTypeByCtrlIndex(int ctrlIndex);
  // The control kind of `type`, when it has one.
  static std::optional<ConnectControlType> controlType(PluginType type);
};
