#pragma once

#include <QtCore/QtGlobal>

#include <optional>

#include "plugin_item.h"

// What the desktop preview of the single-host view remembers while the view lives: the hover of
// the card and of its tiles, and the time of the last accepted tile tap. The view rebuilds the
// card on every device-list notice and host switch; the state outlives those rebuilds, so a
// second tap soon after the first is still dropped and a resting pointer keeps the card sharp.
struct SingleDevicePreviewState {
  bool hovered = false;
  std::optional<PluginItemType> hoveredItem;
  std::optional<qint64> lastTapMs;
};
