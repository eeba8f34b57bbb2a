#pragma once

#include <QtCore/QString>

#include <functional>
#include <optional>

#include "plugin_type.h"

// An item of a host's feature grid.
enum class PluginItemType : int {
  control = 0,
  watch = 1,
  camera = 2,
  file = 3,
  cmd = 4,
  ssh = 5,
  rdp = 6,
  portforward = 7,
  extendScreen = 8,
  log = 9,
  domainVisit = 10,
  screenWall = 11,
  restart = 12,
  powerOff = 13,
};

// "PluginItemType.<value>".
QString toString(PluginItemType type);
// The action text of the usage event a tap on the item sends, when it sends one.
std::optional<QString> usageAction(PluginItemType type);
// The panel sorts its items by this, ascending.
int sortOrder(PluginItemType type);
// The feature an item stands for in the support check; none for items that are not features.
std::optional<PluginType> supportedPluginType(PluginItemType type);

// One item of the feature grid; the panel builds and draws it.
struct PluginItemModel {
  // Whether this build supports a feature kind (the home page's feature-support check).
  using FeatureSupportCheck = std::function<bool(PluginType)>;

  // A glyph of the app's icon font, by code point.
  int iconData = 0;
  QString title;
  // The tile shows disabled and ignores taps.
  bool isDisabled = false;
  PluginItemType type = PluginItemType::control;
  // The web address an extension opens; empty for features.
  QString linkUrl;
  // The tooltip; empty for none.
  QString tips;

  // True for extendScreen; the support check's answer for the feature items; false otherwise.
  bool isSupportPlugin(const FeatureSupportCheck& supportCheck) const;
};
