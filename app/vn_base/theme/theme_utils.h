#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "pexa_theme_data.h"

class QWidget;

// The four looks of the app's windows and the helpers around them. Each getter builds a new value.
//
// Qt has no "default dark theme"; the sub-window looks keep Qt's own palette for light and, for
// dark, the palette of the dark roles, since the sub-windows' page colours are the toolkit's and
// not the app's. The main-window looks set page and menu colours of their own.
class ThemeUtils final {
 public:
  ThemeUtils() = delete;

  static QString fontFamily();
  static QStringList fontFamilyFallback();
  // The looks' families as the application's default font, for what is measured or shown outside
  // a themed root (a widget before it joins one, a pop-up of its own). Without it that text took
  // the platform's default family, and Chinese text its fallback: on this desktop the Japanese face
  // of the CJK font, in Japanese glyph forms, beside the themed widgets' Simplified Chinese face.
  static void installApplicationFont();

  // Main window: white or 0xFF17171A pages, menus opening below their anchor.
  static PexaThemeData getLightTheme();
  static PexaThemeData getDarkTheme();
  // Sub-windows: the toolkit's page and menu colours with the app's palette object and fonts.
  static PexaThemeData getSubLightTheme();
  static PexaThemeData getSubDarkTheme();
  static PexaTooltipTheme getTooltipTheme(bool isDark);

  // Whether `widget` shows dark: the mode of the nearest PexaTheme (the engine's current mode when
  // there is none); for `system` whether the theme in effect there is dark (without a theme, whether
  // the widget's palette is dark).
  static bool isDarkMode(const QWidget* widget);
};
