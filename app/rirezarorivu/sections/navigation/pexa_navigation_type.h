#pragma once

#include <QtCore/QString>

// The rail's layout. `rail` (icon above label) is built but never shown: the navigation notifier
// turns every request for it into `pure`.
enum class PexaNavigationType {
  pure,    // collapsed, icons with tooltips, 66 wide
  rail,    // icon above label
  drawer,  // expanded, icon and label side by side, 180 wide; the default
};

// The key the layout preference stores: the member's name.
QString pexaNavigationTypeKey(PexaNavigationType type);
// A stored key back to its layout; anything but the three keys (also nothing) reads as `drawer`.
PexaNavigationType pexaNavigationTypeFromKey(const QString& key);
// Width of the rail in a layout: 180 expanded, 66 otherwise.
constexpr int pexaNavigationRailWidth(PexaNavigationType type) { return type == PexaNavigationType::drawer ? 180 : 66; }
