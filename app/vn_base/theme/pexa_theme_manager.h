#pragma once

#include <qcoro/qcorotask.h>

#include "pexa_theme_data.h"
#include "pexa_theme_mode.h"

class ThemeModeValue;

// What a window's theme holder offers to the code below it (PexaTheme::of(widget)).
class PexaThemeManager {
 public:
  virtual ~PexaThemeManager() = default;

  // The effective mode: the stored one once the main window's preference is loaded, else the
  // explicit one (always the explicit one in sub-windows).
  virtual PexaThemeMode mode() const = 0;
  // The look in effect: light or dark by mode; for system, by the platform's brightness now.
  virtual const PexaThemeData& theme() const = 0;
  // Tells when the chosen mode changes (not when the platform's brightness does).
  virtual ThemeModeValue& modeChangeNotifier() = 0;

  // True when the mode changed and was saved; false when it was already the stored mode or the
  // store did not take it.
  virtual QCoro::Task<bool> setThemeMode(PexaThemeMode mode) = 0;
  QCoro::Task<bool> setLight() { return setThemeMode(PexaThemeMode::light); }
  QCoro::Task<bool> setDark() { return setThemeMode(PexaThemeMode::dark); }
  QCoro::Task<bool> setSystem() { return setThemeMode(PexaThemeMode::system); }

  // The sub-window root's way to follow the main window: the mode, without any saving.
  virtual void setExplicitMode(PexaThemeMode mode) = 0;
};
