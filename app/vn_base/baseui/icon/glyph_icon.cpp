/*
 * Paints one glyph centred in the widget through PexaIconFonts. The stored options drive the size
 * hint and each paint, and the setters change them and ask for a repaint. The colour is settled
 * only at paint time, so a theme change needs no new options.
 */
#include "glyph_icon.h"

#include <QtGui/QPainter>

#include <cmath>

#include "icon/pexa_icon_fonts.h"
#include "kit/kit_theme.h"

GlyphIcon::GlyphIcon(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  PexaIconFonts::ensureLoaded();
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

GlyphIcon::~GlyphIcon() = default;

void GlyphIcon::setOptions(Options options) {
  // Compared before the move below overwrites the old size.
  const bool resized = options.size != _options.size;
  _options = std::move(options);
  if (resized) updateGeometry();
  update();
}

void GlyphIcon::setColor(std::optional<QColor> color) {
  _options.color = color;
  update();
}

QColor GlyphIcon::paintColor() const {
  if (_options.color) return *_options.color;
  const PexaThemeExtension& palette = vn::kit::theme(this);
  return _options.themeColor ? _options.themeColor(palette) : palette.text1;
}

QSize GlyphIcon::sizeHint() const {
  // Rounded up so that a fractional size is not cut: 20.5 asks for 21.
  const int side = int(std::ceil(_options.size));
  return {side, side};
}

void GlyphIcon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QColor color = paintColor();
  const QRectF square(QPointF((width() - _options.size) / 2, (height() - _options.size) / 2),
                      QSizeF(_options.size, _options.size));
  PexaIconFonts::paint(painter, square, _options.icon, color);
}
