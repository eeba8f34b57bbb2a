#include "pexa_theme_data.h"

#include <QtGui/QGuiApplication>

QFont PexaThemeData::font() const {
  QFont result = QGuiApplication::font();
  QStringList families{fontFamily};
  families << fontFamilyFallback;
  families.removeAll(QString());
  result.setFamilies(families);
  return result;
}

bool PexaThemeData::operator==(const PexaThemeData& other) const {
  return isDark == other.isDark && palette == other.palette &&
         pageBackground == other.pageBackground && popupMenuColor == other.popupMenuColor &&
         menuBackground == other.menuBackground &&
         popupMenuBelowAnchor == other.popupMenuBelowAnchor &&
         menuVisualDensity == other.menuVisualDensity && splashColor == other.splashColor &&
         appBarSurfaceTint == other.appBarSurfaceTint && fontFamily == other.fontFamily &&
         fontFamilyFallback == other.fontFamilyFallback && extension == other.extension &&
         tooltip == other.tooltip;
}
