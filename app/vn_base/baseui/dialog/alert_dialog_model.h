#pragma once

#include <QtGui/QColor>

#include <optional>

#include "icon/icon_style.h"

// What an alert is about: picks the header glyph and its colour.
enum class Level { info, error, warning, success };

// The header glyph and colour of `level`; no level gives dangerStyle.
inline IconStyle iconStyleOfLevel(std::optional<Level> level) {
  if (!level) return IconStyle::dangerStyle();
  switch (*level) {
    case Level::info:
      return IconStyle::infoStyle();
    case Level::error:
      return IconStyle::errorStyle();
    case Level::warning:
      return IconStyle::warningStyle();
    case Level::success:
      return IconStyle::successStyle();
  }
  return IconStyle::dangerStyle();
}
