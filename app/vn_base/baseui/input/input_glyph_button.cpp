/*
 * Draws one centred icon-font glyph and runs the current tap callback. The options are read at
 * each paint and tap, so a new icon needs only a repaint and a new callback needs nothing more.
 */
#include "input_glyph_button_p.h"

#include <QtGui/QPainter>

#include "icon/pexa_icon_fonts.h"
#include "kit/kit_interaction.h"
#include "kit/kit_theme.h"

namespace vn::kit {

InputGlyphButton::InputGlyphButton(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  PexaIconFonts::ensureLoaded();
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::NoFocus);
  _interaction = new KitInteraction(this, {.takesTaps = true});
  _interaction->onTap = [this] {
    if (_options.onTap) {
      // The copy keeps the callable alive while it runs, since it may call setOnTap() and replace
      // the stored one.
      const std::function<void()> tap = _options.onTap;
      tap();
    }
  };
}

InputGlyphButton::~InputGlyphButton() = default;

void InputGlyphButton::setIcon(const PexaIconData& icon) {
  if (_options.icon == icon) return;
  _options.icon = icon;
  update();
}

void InputGlyphButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const double side = _options.glyphSize;
  const QRectF square(QPointF((width() - side) / 2, (height() - side) / 2), QSizeF(side, side));
  PexaIconFonts::paint(painter, square, _options.icon, vn::kit::theme(this).*_options.color);
}

}  // namespace vn::kit
