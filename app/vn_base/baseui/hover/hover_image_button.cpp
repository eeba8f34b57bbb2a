/*
 * Paints one glyph at the left edge and calls onTap when tapped. The hover state is not stored
 * here: KitInteraction holds it, and glyphColor() asks for it at each paint.
 */
#include "hover_image_button.h"

#include <QtGui/QPainter>

#include <cmath>

#include "icon/pexa_icon_fonts.h"
#include "kit/kit_interaction.h"

using vn::kit::KitInteraction;

namespace {

constexpr int kRightMargin = 14;

}  // namespace

HoverImageButton::HoverImageButton(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  _interaction = new KitInteraction(this, {.takesTaps = true});
  _interaction->onTap = [this] {
    if (_options.onTap) _options.onTap();
  };
}

HoverImageButton::~HoverImageButton() = default;

bool HoverImageButton::isHovered() const { return _interaction->hovered(); }

QColor HoverImageButton::glyphColor() const { return isHovered() ? _options.hoverColor : _options.color; }

// The default size 14 gives 28 by 14; a fractional size is rounded up so the glyph is not cut.
QSize HoverImageButton::sizeHint() const {
  const int side = int(std::ceil(_options.size));
  return {side + kRightMargin, side};
}

void HoverImageButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Centred vertically only: in a widget 20 high, a 14-pixel glyph starts at y 3.
  PexaIconFonts::paint(painter, QRectF(0, (height() - _options.size) / 2, _options.size, _options.size), _options.icon,
                       glyphColor());
}
