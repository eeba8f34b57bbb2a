#pragma once

#include "pexa_theme_mode.h"

// The engine's current theme mode for code that has no widget at hand: the start data of new
// sub-windows, the main window's answer to "getCurrentThemeMode", ThemeUtils::isDarkMode without a
// theme. Dark until something sets it. Each engine (process) has its own.
class PexaThemeConfig final {
 public:
  PexaThemeConfig() = delete;

  static PexaThemeMode currentThemeMode();
  static void setCurrentThemeMode(PexaThemeMode mode);
};
