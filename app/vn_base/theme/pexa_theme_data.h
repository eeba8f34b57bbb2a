#pragma once

#include <QtCore/QMargins>
#include <QtCore/QPointF>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QPalette>

#include "pexa_theme_extension.h"

// How tooltips look in a theme.
struct PexaTooltipTheme {
  QColor fill;
  QColor borderColor;
  int borderWidth = 1;
  int cornerRadius = 4;
  QColor shadowColor;
  QPointF shadowOffset;
  double shadowBlurRadius = 4;
  QColor textColor;
  int fontPixelSize = 14;
  double lineHeightFactor = 1.375;
  QMargins padding;
  int verticalOffset = 16;
  bool preferBelow = false;

  bool operator==(const PexaTooltipTheme&) const = default;
};

// One complete look of a window: what Qt's palette and font carry, plus the app's palette object
// and the few component settings the kit reads (menus, tooltips). PexaTheme applies `palette` and
// `font()` to its window root; components read the rest from the theme in effect.
struct PexaThemeData {
  bool isDark = false;
  QPalette palette;
  // Invalid colours leave the value to the palette (Window, Base).
  QColor pageBackground;
  QColor popupMenuColor;
  QColor menuBackground;
  bool popupMenuBelowAnchor = false;
  QPointF menuVisualDensity;  // horizontal, vertical
  QColor splashColor;
  QColor appBarSurfaceTint;
  QString fontFamily;
  QStringList fontFamilyFallback;
  PexaThemeExtension extension;
  PexaTooltipTheme tooltip;

  // The family with its fallbacks, in that order, on the application's default size.
  QFont font() const;

  bool operator==(const PexaThemeData& other) const;
  bool operator!=(const PexaThemeData& other) const { return !(*this == other); }
};
