#pragma once

#include <QtCore/QRectF>
#include <QtGui/QColor>
#include <QtGui/QFont>

#include "icon/pexa_icon_data.h"

class QPainter;

// The app's icon fonts, built from the kit's drawings and carried inside the program: PexaIcon as
// a real font (usable in any text), PexaColorIcon and PexaColorWakeupIcons as pictures by code
// point, painted here.
class PexaIconFonts final {
 public:
  PexaIconFonts() = delete;

  // Registers the fonts with Qt once; every glyph painter calls it first. Needs a QGuiApplication.
  static void ensureLoaded();
  // The font that draws PexaIcon glyphs `pixelSize` high (each glyph fills a square of that side).
  static QFont font(double pixelSize);
  // Whether the fonts have a glyph at this code point.
  static bool hasGlyph(const PexaIconData& icon);
  // Paints `icon` centred in `square` at the square's size: PexaIcon glyphs in `color`,
  // colour pictures in their own colours. A code point without a glyph paints nothing.
  static void paint(QPainter& painter, const QRectF& square, const PexaIconData& icon, const QColor& color);
};
