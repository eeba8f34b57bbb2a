/*
 * Turns a mode into its name, its stored number and its log text and back again; modeName alone
 * holds the names, and both fromString and toString go through it, so the forms cannot drift
 * apart.
 */
#include "pexa_theme_mode.h"

using namespace Qt::Literals::StringLiterals;

namespace PexaThemeModes {

QString modeName(PexaThemeMode mode) {
  switch (mode) {
    case PexaThemeMode::light:
      return u"light"_s;
    case PexaThemeMode::dark:
      return u"dark"_s;
    case PexaThemeMode::system:
      return u"system"_s;
  }
  return u"light"_s;
}

PexaThemeMode fromString(const QString& text) {
  for (const PexaThemeMode mode : {PexaThemeMode::light, PexaThemeMode::dark, PexaThemeMode::system}) {
    if (modeName(mode) == text) return mode;
  }
  return PexaThemeMode::light;
}

std::optional<PexaThemeMode> fromIndex(qint64 index) {
  // Checked while still 64 bits wide: narrowed to int first, a huge stored number could wrap into
  // 0 to 2.
  if (index < 0 || index > 2) return std::nullopt;
  return PexaThemeMode(int(index));
}

int index(PexaThemeMode mode) { return int(mode); }

QString toString(PexaThemeMode mode) { return u"PexaThemeMode."_s + modeName(mode); }

}  // namespace PexaThemeModes
