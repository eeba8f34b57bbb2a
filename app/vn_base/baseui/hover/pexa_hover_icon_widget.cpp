/*
 * Paints a padded glyph whose colour follows selection and hover, with all its settings
 * replaceable at run time. The constructor creates the interaction first and then passes through
 * setOptions(), the same path later updates take.
 */
#include "pexa_hover_icon_widget.h"

#include <QtGui/QPainter>

#include <cmath>

#include "icon/pexa_icon_fonts.h"
#include "k_color.h"
#include "kit/kit_interaction.h"
#include "kit/kit_theme.h"

using vn::kit::KitInteraction;

PexaHoverIconWidget::PexaHoverIconWidget(Options options, QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  _interaction = new KitInteraction(this, {.takesTaps = bool(options.onTap)});
  // The handler looks up onTap when the tap happens, so it need not be connected again after
  // setOptions().
  _interaction->onTap = [this] {
    if (_options.onTap) _options.onTap();
  };
  setOptions(std::move(options));
}

PexaHoverIconWidget::~PexaHoverIconWidget() = default;

// Needs _interaction to exist already. Tap handling is switched along with the options, and the
// geometry update lets a layout pick up a new size or padding.
void PexaHoverIconWidget::setOptions(Options options) {
  _options = std::move(options);
  _interaction->setTakesTaps(bool(_options.onTap));
  updateGeometry();
  update();
}

bool PexaHoverIconWidget::isHovered() const { return _interaction->hovered(); }

// Selection comes first, so a selected glyph ignores both hoverColor and color.
QColor PexaHoverIconWidget::glyphColor() const {
  if (_options.selected) return QColor::fromRgba(KColor::kBlue);
  if (isHovered()) return _options.hoverColor;
  return _options.color.value_or(vn::kit::theme(this).text4);
}

QSize PexaHoverIconWidget::sizeHint() const {
  // Padding counts on both sides: the defaults give 16 + 2 * 4 = 24.
  const int side = int(std::ceil(_options.size + 2 * _options.padding));
  return {side, side};
}

void PexaHoverIconWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PexaIconFonts::paint(painter, QRectF(_options.padding, _options.padding, _options.size, _options.size), _options.icon,
                       glyphColor());
}
