/*
 * Paints a single glyph and drives the shared tooltip from hover events. Entering recolours the
 * glyph and requests the bubble; leaving and destruction both go through hideOwnTooltip(). Since
 * the controller serves other widgets too, the icon remembers the generation its own show produced
 * and uses it as proof of ownership before hiding.
 */
#include "icon_with_tooltip.h"

#include <QtGui/QPainter>

#include <cmath>

#include "icon/pexa_icon_fonts.h"
#include "kit/kit_theme.h"
#include "tooltip/tooltip_controller.h"

namespace {

constexpr int kHelpPadX = 4;
constexpr int kHelpPadY = 2;
constexpr int kTooltipDelayMs = 200;
constexpr double kTooltipMaxWidth = 240;
constexpr double kTooltipWidthPaddingOffset = 8;

}  // namespace

IconWithTooltip::IconWithTooltip(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setCursor(Qt::PointingHandCursor);
}

IconWithTooltip::~IconWithTooltip() { hideOwnTooltip(); }

QColor IconWithTooltip::glyphColor() const {
  if (_hovered) return _options.hoverColor;
  return _options.color.value_or(vn::kit::theme(this).text3);
}

// The side is rounded up so a fractional glyph size is not clipped; the default 14 gives 22 by 18.
QSize IconWithTooltip::sizeHint() const {
  const int side = int(std::ceil(_options.size));
  return {side + 2 * kHelpPadX, side + 2 * kHelpPadY};
}

// If this icon's show left generation 5 and the controller has since reached 6, the numbers differ
// and the newer bubble stays. The remembered number is dropped either way, so a second call does
// nothing.
void IconWithTooltip::hideOwnTooltip() {
  TooltipController& controller = TooltipController::instance();
  if (_shownGeneration && *_shownGeneration == controller.generation()) controller.hide();
  _shownGeneration.reset();
}

void IconWithTooltip::enterEvent(QEnterEvent*) {
  _hovered = true;
  update();
  if (_options.tooltip.isEmpty()) return;
  TooltipController& controller = TooltipController::instance();
  const int before = controller.generation();
  controller.show(this, _options.tooltip, this,
                  {.borderColor = vn::kit::theme(this).border2,
                   .delayMs = kTooltipDelayMs,
                   .isCenter = true,
                   .maxWidth = kTooltipMaxWidth,
                   .widthPaddingOffset = kTooltipWidthPaddingOffset});
  // A show refused during a toolbar drag leaves the generation as it was: nothing of ours to hide.
  if (controller.generation() != before) _shownGeneration = controller.generation();
}

void IconWithTooltip::leaveEvent(QEvent*) {
  _hovered = false;
  update();
  hideOwnTooltip();
}

void IconWithTooltip::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Centred from the actual size, so the glyph stays in the middle if a layout makes the widget
  // larger than its hint.
  const QRectF square((width() - _options.size) / 2, (height() - _options.size) / 2, _options.size, _options.size);
  PexaIconFonts::paint(painter, square, _options.icon, glyphColor());
}
