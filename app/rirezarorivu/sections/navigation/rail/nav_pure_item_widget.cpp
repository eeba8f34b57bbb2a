/*
 * Paints only a centred glyph; the destination's text appears as a tooltip, which is created once
 * at construction and only when that text is not empty.
 */
#include "nav_pure_item_widget.h"

#include <QtGui/QPainter>

#include "icon/pexa_icon_fonts.h"
#include "tooltip/kit_hover_tooltip.h"

NavPureItemWidget::NavPureItemWidget(NavItemOptions options, QWidget* parent)
    : NavItemWidget(std::move(options), kBodySize, parent) {
  // The parameter `options` hides the accessor and has already been moved from, so the destination
  // must be read through `this->options()`.
  const std::optional<QString>& text = this->options().destination.tooltip;
  if (text && !text->isEmpty()) {
    _tooltip = new vn::kit::KitHoverTooltip(this, {.message = *text, .waitMs = kTooltipWaitMs, .preferBelow = true});
  }
}

NavPureItemWidget::~NavPureItemWidget() = default;

void NavPureItemWidget::paintContent(QPainter& painter, const QRect& body) {
  const QRectF square = iconSquare(body);
  PexaIconFonts::paint(painter, square, shownIcon(), iconColor());
}

QRectF NavPureItemWidget::iconSquare(const QRect& body) const {
  const double icon = options().iconTheme.size;
  // The added 1 makes up for `center()` rounding down on even sizes.
  return {body.center().x() + 1 - icon / 2, body.center().y() + 1 - icon / 2, icon, icon};
}
