#pragma once

#include <QtGui/QColor>

#include "icon/pexa_icon_data.h"

// A glyph with the colour it is shown in (the alert dialog's levels, say).
struct IconStyle {
  PexaIconData icon;
  QColor color;

  bool operator==(const IconStyle&) const = default;
};
