/*
 * Resolves the palette, dark look and font for a widget, and measures label widths. The lookups
 * run again on each call, so painting code that asks here follows a theme change.
 */
#include "kit_theme.h"

#include <QtGui/QFontMetricsF>
#include <QtWidgets/QWidget>

#include <cmath>

#include "pexa_theme.h"
#include "pexa_theme_function.h"
#include "theme_utils.h"

namespace vn::kit {

const PexaThemeExtension& theme(const QWidget* widget) {
  if (const PexaTheme* holder = PexaTheme::maybeOf(widget)) return holder->theme().extension;
  return PexaThemeFunction::currentTheme();
}

bool isDark(const QWidget* widget) { return ThemeUtils::isDarkMode(widget); }

QFont font(const QWidget* widget, double pixelSize, QFont::Weight weight) {
  QFont result = widget != nullptr ? widget->font() : QFont();
  // Qt rejects pixel sizes of zero or below, so the rounded size is kept at 1 or more: 13.5
  // becomes 14, 0.2 becomes 1.
  result.setPixelSize(qMax(1, qRound(pixelSize)));
  result.setStyle(QFont::StyleNormal);
  result.setWeight(weight);
  return result;
}

}  // namespace vn::kit

namespace vn::kit {

int textWidth(const QFont& font, const QString& text) {
  return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

}  // namespace vn::kit
