#include "pexa_theme_function.h"

#include "pexa_theme.h"
#include "theme_config.h"
#include "theme_utils.h"

namespace PexaThemeFunction {

const PexaThemeExtension& theme(const QWidget* widget) { return PexaTheme::of(widget).theme().extension; }

const PexaThemeExtension& currentTheme() {
  if (const PexaTheme* theme = PexaTheme::current()) return theme->theme().extension;
  static const PexaThemeExtension light = PexaThemeExtension::light();
  static const PexaThemeExtension dark = PexaThemeExtension::dark();
  return PexaThemeConfig::currentThemeMode() == PexaThemeMode::light ? light : dark;
}

ThemeModeValue& modeChangeNotifier(const QWidget* widget) { return PexaTheme::of(widget).modeChangeNotifier(); }
QCoro::Task<bool> setLight(const QWidget* widget) { return PexaTheme::of(widget).setLight(); }
QCoro::Task<bool> setDark(const QWidget* widget) { return PexaTheme::of(widget).setDark(); }
QCoro::Task<bool> setSystem(const QWidget* widget) { return PexaTheme::of(widget).setSystem(); }

}  // namespace PexaThemeFunction
