#pragma once

#include <QtCore/QString>

// A destination of the main window: a page the rail switches to, or an action an entry starts.
enum class DestinationHandlerType {
  none,  // the rail's account block; never chosen
  home,
  device,
  hardware,
  projection,
  toolkit,
  nabbit,  // starts the companion agent, shows no page
  tarvelMCP,
  pexaActivityVorn,
  navigationProfile,  // opens or closes the account panel
  newVersionFound,
  enterprise,
  setup,
  profile,
  message,
  login,
  benefit,
  // Offered by no list of this build: the assistant persona's entry (choosing it does nothing)
  // and the maker's other products (each opens its web page).
  assistantPersona,
  makerProductDesk,
  makerProductBox,
  makerProductLink,
};

// The action text of the analytics event sent when the destination is chosen; empty for the two
// that never reach the event (`none`, `navigationProfile`).
QString destinationAnalyticsLabel(DestinationHandlerType type);

// The member's name, for log lines and test output.
QString destinationHandlerTypeName(DestinationHandlerType type);
