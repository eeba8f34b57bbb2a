#pragma once

#include <QtGui/QColor>

#include "icon/pexa_icon_data.h"

// A glyph with the colour it is shown in. The alert dialog's levels are the styles below.
struct IconStyle {
  PexaIconData icon;
  QColor color;

  static IconStyle infoStyle() { return {PexaIconData(59172), QColor::fromRgba(0xFF3773F5)}; }
  static IconStyle errorStyle() { return {PexaIconData(59171), QColor::fromRgba(0xFFDD3A5F)}; }
  static IconStyle warningStyle() { return {PexaIconData(59172), QColor::fromRgba(0xFFFF7D00)}; }
  static IconStyle successStyle() { return {PexaIconData(59168), QColor::fromRgba(0xFF00B42A)}; }
  // A glyph given without a level.
  static IconStyle dangerStyle() { return errorStyle(); }

  bool operator==(const IconStyle&) const = default;
};
