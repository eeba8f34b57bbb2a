/*
 * Paints a glyph with a one-line label to its right and offers the full label in a tooltip when
 * the painted one is cut. Painting and the tooltip both take their text from `shownLabel()`, so
 * they agree on whether it was cut.
 */
#include "nav_horizontal_item_widget.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include "icon/pexa_icon_fonts.h"
#include "kit/kit_theme.h"
#include "tooltip/kit_hover_tooltip.h"

namespace {
constexpr int kPadding = 12;
constexpr int kIconGap = 8;
}

NavHorizontalItemWidget::NavHorizontalItemWidget(NavItemOptions options, QWidget* parent)
    : NavItemWidget(std::move(options), kBodySize, parent) {
  // Longer labels (Thai, Vietnamese, Indonesian) are cut to the rail's width; the whole one is
  // read on hover. Measured at each show, as a language or font change may cut it or not.
  _cutLabelTooltip = new vn::kit::KitHoverTooltip(
      this, {.message = {},
             .waitMs = kTooltipWaitMs,
             .refresh = [](const QWidget* target, vn::kit::KitHoverTooltip::Options& tooltip) {
               // The cast holds because the tooltip is built on this very item.
               const auto* item = static_cast<const NavHorizontalItemWidget*>(target);
               const QString& label = item->options().destination.label;
               tooltip.message = item->shownLabel() != label ? label : QString();
             }});
}

NavHorizontalItemWidget::~NavHorizontalItemWidget() = default;

QRect NavHorizontalItemWidget::labelRect(const QRect& body) const {
  const int left = body.left() + kPadding + int(options().iconTheme.size) + kIconGap;
  // `QRect::right()` is the last column inside the rectangle. For a body 156 wide at x 0 and a
  // 16-pixel glyph, the label starts at 36 and is 155 - 12 - 36 = 107 wide.
  return {left, body.top(), body.right() - kPadding - left, body.height()};
}

QString NavHorizontalItemWidget::shownLabel() const {
  const QFontMetricsF metrics(vn::kit::font(this, options().textStyle.fontSize));
  return metrics.elidedText(options().destination.label, Qt::ElideRight, labelRect(bodyRect()).width());
}

void NavHorizontalItemWidget::paintContent(QPainter& painter, const QRect& body) {
  const QRectF square = iconSquare(body);
  PexaIconFonts::paint(painter, square, shownIcon(), iconColor());
  painter.setFont(vn::kit::font(this, options().textStyle.fontSize));
  painter.setPen(textColor());
  painter.drawText(labelRect(body), Qt::AlignLeft | Qt::AlignVCenter, shownLabel());
}

QRectF NavHorizontalItemWidget::iconSquare(const QRect& body) const {
  const double icon = options().iconTheme.size;
  // `center()` rounds down for an even height, hence the added 1: in a 40-pixel body it gives 19,
  // so the glyph's top is 20 - 8 = 12.
  return {double(body.left() + kPadding), body.center().y() + 1 - icon / 2, icon, icon};
}
