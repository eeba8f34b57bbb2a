#pragma once

#include <QtGui/QColor>

#include <optional>

#include "icon/pexa_icon_data.h"

// What an alert is about: picks the header glyph and its colour.
enum class Level { info, error, warning, success };

// A header glyph of the alert dialog with its colour.
struct IconStyle {
  PexaIconData icon;
  QColor color;

  static IconStyle infoStyle() { return {PexaIconData(59172), QColor::fromRgba(0xFF3773F5)}; }
  static IconStyle errorStyle() { return {PexaIconData(59171), QColor::fromRgba(0xFFDD3A5F)}; }
  static IconStyle warningStyle() { return {PexaIconData(59172), QColor::fromRgba(0xFFFF7D00)}; }
  static IconStyle successStyle() { return {PexaIconData(59168), QColor::fromRgba(0xFF00B42A)}; }
  // A glyph given without a level.
  static IconStyle dangerStyle() { return errorStyle(); }

  // The style of `level`; no level gives dangerStyle.
  static IconStyle ofLevel(std::optional<Level> level) {
    if (!level) return dangerStyle();
    switch (*level) {
      case Level::info:
        return infoStyle();
      case Level::error:
        return errorStyle();
      case Level::warning:
        return warningStyle();
      case Level::success:
        return successStyle();
    }
    return dangerStyle();
  }
};
