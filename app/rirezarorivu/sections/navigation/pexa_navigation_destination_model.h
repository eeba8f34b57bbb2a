#pragma once

#include <optional>

#include <QtCore/QString>

#include "destination_handler_type.h"
#include "icon/pexa_icon_data.h"

// One destination as plain data: what the view model offers, before the rail turns it into views.
struct PexaNavigationDestinationModel {
  PexaIconData icon;
  QString label;
  PexaIconData selectedIcon;  // equal to `icon` in every list the view model builds
  DestinationHandlerType handlerType = DestinationHandlerType::none;
  bool showDivider = false;  // a divider line follows the entry, which then gets no bottom gap
  std::optional<QString> tooltip;  // the collapsed rail's tooltip; absent in the expanded list

  bool operator==(const PexaNavigationDestinationModel&) const = default;
};

// One destination ready for the rail: texts and glyphs of the current language, and whether it
// shows. Made anew on every rebuild of the rail.
struct PexaNavigationDestination {
  PexaIconData icon;  // 16-pixel glyph
  QString label;
  std::optional<QString> subtitle;  // only the account block has one: the plan name
  PexaIconData selectedIcon;
  DestinationHandlerType handlerType = DestinationHandlerType::none;
  bool showDivider = false;
  std::optional<QString> tooltip;
  bool visible = true;  // always true for main destinations; computed for trailing entries
  int iconSize = 16;

  static PexaNavigationDestination fromModel(const PexaNavigationDestinationModel& model) {
    PexaNavigationDestination destination;
    destination.icon = model.icon;
    destination.label = model.label;
    destination.selectedIcon = model.selectedIcon;
    destination.handlerType = model.handlerType;
    destination.showDivider = model.showDivider;
    destination.tooltip = model.tooltip;
    return destination;
  }
};
