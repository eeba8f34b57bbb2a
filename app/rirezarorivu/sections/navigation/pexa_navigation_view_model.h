#pragma once

#include <QtCore/QList>

#include "pexa_navigation_destination_model.h"

// What decides which destinations are offered, read at each call.
struct NavigationConditions {
  bool international = false;   // the international edition
  bool showNabbit = true;       // the companion agent: Windows 10 or later, not international
  bool showTarvelMCP = true;    // the MCP page: Windows 10 or later
  bool showPexaVorn = true;     // the activity page: not international

  // The running engine's answers.
  static NavigationConditions current();
};

// The rail's destination lists, in their fixed order, in the texts of the current language.
class PexaNavigationViewModel final {
 public:
  PexaNavigationViewModel() = delete;

  // Main destinations of the expanded rail: long labels, no tooltips.
  static QList<PexaNavigationDestinationModel> drawerDestinations();
  static QList<PexaNavigationDestinationModel> drawerDestinations(const NavigationConditions& conditions);
  // Main destinations of the collapsed and icon-above-label layouts: short labels, the long label
  // as tooltip.
  static QList<PexaNavigationDestinationModel> pureDestinations();
  static QList<PexaNavigationDestinationModel> pureDestinations(const NavigationConditions& conditions);
  // The foot of the rail: new version, enterprise edition, settings.
  static QList<PexaNavigationDestinationModel> trailingDestinations();
  static QList<PexaNavigationDestinationModel> trailingDestinations(const NavigationConditions& conditions);
};
