#pragma once

#include <QtCore/QString>

#include "plugin_type.h"

class AppLocalizations;

// The title of a feature's window or tab: the host's name with the feature's word in front.
class PluginTitleTool final {
 public:
  PluginTitleTool() = delete;

  static QString getTitle(const AppLocalizations& texts, const QString& name, PluginType feature);
};
