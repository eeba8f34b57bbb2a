#include "theme_utils.h"

#include <QtGui/QGuiApplication>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include "k_color.h"
#include "pexa_theme.h"
#include "theme_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QColor opaque(QRgb value) { return QColor::fromRgba(value); }

// Qt's palette for light; the dark roles for dark (Qt 6.4 has no dark default).
QPalette basePalette(const PexaThemeExtension& e, bool dark) {
  if (!dark) return QGuiApplication::palette();
  QPalette palette;
  for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base}) palette.setColor(role, e.bg1);
  palette.setColor(QPalette::Light, e.bg4);
  return palette;
}

// The roles on top of a base palette, so plain Qt widgets agree with the kit.
QPalette themedPalette(QPalette palette, const PexaThemeExtension& e, const PexaTooltipTheme& tooltip,
                       const QColor& page) {
  if (page.isValid()) {
    palette.setColor(QPalette::Window, page);
    palette.setColor(QPalette::Base, page);
  }
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    palette.setColor(role, e.text1);
    palette.setColor(QPalette::Disabled, role, e.text5);
  }
  palette.setColor(QPalette::PlaceholderText, e.text4);
  palette.setColor(QPalette::Button, e.bg3);
  palette.setColor(QPalette::Disabled, QPalette::Button, e.disable);
  palette.setColor(QPalette::AlternateBase, e.fill1);
  palette.setColor(QPalette::Highlight, e.primary);
  palette.setColor(QPalette::HighlightedText, e.whiteFixed);
  palette.setColor(QPalette::Link, e.primary);
  palette.setColor(QPalette::LinkVisited, e.primary);
  palette.setColor(QPalette::Midlight, e.border1);
  palette.setColor(QPalette::Mid, e.border2);
  palette.setColor(QPalette::Dark, e.border3);
  palette.setColor(QPalette::ToolTipBase, tooltip.fill);
  palette.setColor(QPalette::ToolTipText, tooltip.textColor);
  return palette;
}

PexaThemeData subTheme(bool dark) {
  PexaThemeData data;
  data.isDark = dark;
  data.extension = dark ? PexaThemeExtension::dark() : PexaThemeExtension::light();
  data.fontFamily = ThemeUtils::fontFamily();
  data.fontFamilyFallback = ThemeUtils::fontFamilyFallback();
  data.tooltip = ThemeUtils::getTooltipTheme(dark);
  data.palette = themedPalette(basePalette(data.extension, dark), data.extension, data.tooltip, {});
  return data;
}

PexaThemeData mainTheme(bool dark) {
  PexaThemeData data = subTheme(dark);
  data.pageBackground = dark ? opaque(0xFF17171A) : opaque(0xFFFFFFFF);
  data.popupMenuColor = dark ? opaque(0xFF373739) : opaque(0xFFFFFFFF);
  data.menuBackground = data.popupMenuColor;
  data.popupMenuBelowAnchor = true;
  data.menuVisualDensity = QPointF(0, 0.5);
  data.splashColor = Qt::transparent;
  data.appBarSurfaceTint = Qt::transparent;
  data.palette = themedPalette(basePalette(data.extension, dark), data.extension, data.tooltip,
                               data.pageBackground);
  return data;
}

}  // namespace

QString ThemeUtils::fontFamily() { return u"Microsoft YaHei"_s; }

void ThemeUtils::installApplicationFont() {
  PexaThemeData families;
  families.fontFamily = fontFamily();
  families.fontFamilyFallback = fontFamilyFallback();
  QApplication::setFont(families.font());
}

QStringList ThemeUtils::fontFamilyFallback() {
  return {u"PingFangSC-Regular"_s, u"PingFang SC"_s,        u"HeitiSC-Light"_s, u"Heiti SC"_s,
          u"STHeitiSC-Light"_s,    u"Hiragino Sans GB"_s,   u"Helvetica Neue"_s, u"Microsoft YaHei"_s,
          u"SimHei"_s,             u"Noto Sans CJK SC"_s,   u"WenQuanYi Micro Hei"_s, u"Arial"_s,
          u"sans-serif"_s,         u"noto-fanyi"_s};
}

PexaThemeData ThemeUtils::getLightTheme() { return mainTheme(false); }
PexaThemeData ThemeUtils::getDarkTheme() { return mainTheme(true); }
PexaThemeData ThemeUtils::getSubLightTheme() { return subTheme(false); }
PexaThemeData ThemeUtils::getSubDarkTheme() { return subTheme(true); }

PexaTooltipTheme ThemeUtils::getTooltipTheme(bool isDark) {
  PexaTooltipTheme tooltip;
  tooltip.fill = isDark ? opaque(0xFF373739) : opaque(0xFFFFFFFF);
  tooltip.borderColor = isDark ? opaque(0xFF484849) : opaque(0xFFE5E6EB);
  tooltip.borderWidth = 1;
  tooltip.cornerRadius = 4;
  tooltip.shadowColor = KColor::withOpacity(0xFF000000, 0.1);
  tooltip.shadowOffset = QPointF(0, 2);
  tooltip.shadowBlurRadius = 4;
  tooltip.textColor = isDark ? KColor::darkText1() : opaque(0xFF1A1A1A);
  tooltip.fontPixelSize = 14;
  tooltip.lineHeightFactor = 1.375;
  tooltip.padding = QMargins(8, 2, 8, 3);
  tooltip.verticalOffset = 16;
  tooltip.preferBelow = false;
  return tooltip;
}

bool ThemeUtils::isDarkMode(const QWidget* widget) {
  const PexaTheme* theme = PexaTheme::maybeOf(widget);
  const PexaThemeMode mode = theme != nullptr ? theme->mode() : PexaThemeConfig::currentThemeMode();
  if (mode != PexaThemeMode::system) return mode == PexaThemeMode::dark;
  if (theme != nullptr) return theme->theme().isDark;
  const QPalette palette = widget != nullptr ? widget->palette() : QGuiApplication::palette();
  return palette.color(QPalette::Window).lightness() < 128;
}
