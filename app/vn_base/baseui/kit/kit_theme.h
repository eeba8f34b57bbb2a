#pragma once

#include <QtGui/QFont>

#include "pexa_theme_extension.h"

class QWidget;

// Where kit components read their colours and fonts, at paint time.
namespace vn::kit {

// The palette in effect above `widget`: that of its PexaTheme, else the engine's current one (a
// component shown outside any window root, such as a bare widget in a test or a tool).
const PexaThemeExtension& theme(const QWidget* widget);
// Whether `widget` shows the dark look.
bool isDark(const QWidget* widget);
// The widget's font (the theme's family and fallbacks) at `pixelSize`, upright, at `weight`.
QFont font(const QWidget* widget, double pixelSize, QFont::Weight weight = QFont::Normal);

}  // namespace vn::kit

namespace vn::kit {

// The width `text` takes in `font`, rounded up: the painted glyphs never need more, so a label
// laid out at this width is never cut.
int textWidth(const QFont& font, const QString& text);

}  // namespace vn::kit
