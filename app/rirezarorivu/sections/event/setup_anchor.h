#pragma once

#include <QtCore/QMetaType>

// A place in the settings window: the settings page and the anchor on it. The settings window
// scrolls there when a SetupLocationEvent or a tab change to the settings carries one.
enum class SetupNavigationHandlerType { general, account, safe, remote, upgrade, network, thisHost };
enum class SetupAnchorNames { none, account, locakAccessRestriction, appAuth };

struct SetupAnchor {
  SetupNavigationHandlerType navigation = SetupNavigationHandlerType::general;
  SetupAnchorNames anchor = SetupAnchorNames::none;

  bool operator==(const SetupAnchor&) const = default;
};

Q_DECLARE_METATYPE(SetupAnchor)
