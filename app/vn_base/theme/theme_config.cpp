#include "theme_config.h"

namespace {
PexaThemeMode gCurrentThemeMode = PexaThemeMode::dark;
}  // namespace

PexaThemeMode PexaThemeConfig::currentThemeMode() { return gCurrentThemeMode; }

void PexaThemeConfig::setCurrentThemeMode(PexaThemeMode mode) { gCurrentThemeMode = mode; }
