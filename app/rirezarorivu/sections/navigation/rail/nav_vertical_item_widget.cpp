/*
 * Paints a rail item as a glyph over a one-line label and offers the full label on hover when the
 * painted one was shortened. Painting and tooltip both rely on shownLabel(), so they agree on
 * whether a cut happened. The label's top is worked out from the same kTop and icon size that
 * place the glyph, so these must change together.
 */
#include "nav_vertical_item_widget.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>

#include "icon/pexa_icon_fonts.h"
#include "kit/kit_theme.h"
#include "tooltip/kit_hover_tooltip.h"

namespace {
constexpr int kTop = 8;
constexpr int kLabelGap = 4;
constexpr int kSide = 2;
}

NavVerticalItemWidget::NavVerticalItemWidget(NavItemOptions options, QWidget* parent)
    : NavItemWidget(std::move(options), kBodySize, parent) {
  // Longer labels (Thai, Vietnamese, Indonesian) are cut to the rail's width; the whole one is
  // read on hover. Measured at each show, as a language or font change may cut it or not.
  _cutLabelTooltip = new vn::kit::KitHoverTooltip(
      this, {.message = {},
             .waitMs = kTooltipWaitMs,
             .refresh = [](const QWidget* target, vn::kit::KitHoverTooltip::Options& tooltip) {
               const auto* item = static_cast<const NavVerticalItemWidget*>(target);
               const QString& label = item->options().destination.label;
               tooltip.message = item->shownLabel() != label ? label : QString();
             }});
}

NavVerticalItemWidget::~NavVerticalItemWidget() = default;

QColor NavVerticalItemWidget::backgroundColor() const {
  return options().hovered ? vn::kit::theme(this).primaryLight : QColor(Qt::transparent);
}

QString NavVerticalItemWidget::shownLabel() const {
  const QFontMetricsF metrics(vn::kit::font(this, options().textStyle.fontSize));
  // A body 56 wide leaves 52 for the text, the width paintContent() draws into with the same font.
  // If the two differed, the label could be clipped without the tooltip noticing.
  return metrics.elidedText(options().destination.label, Qt::ElideRight, bodyRect().width() - 2 * kSide);
}

void NavVerticalItemWidget::paintContent(QPainter& painter, const QRect& body) {
  const double icon = options().iconTheme.size;
  const QRectF square = iconSquare(body);
  PexaIconFonts::paint(painter, square, shownIcon(), iconColor());
  painter.setFont(vn::kit::font(this, options().textStyle.fontSize));
  painter.setPen(textColor());
  const int top = body.top() + kTop + int(icon) + kLabelGap;
  painter.drawText(QRect(body.left() + kSide, top, body.width() - 2 * kSide, body.bottom() - top),
                   Qt::AlignHCenter | Qt::AlignTop, shownLabel());
}

QRectF NavVerticalItemWidget::iconSquare(const QRect& body) const {
  const double icon = options().iconTheme.size;
  // QRect::center() rounds down: for a body from 0 to 55 it gives 27, so 1 is added to reach the
  // middle, 28. An icon of 20 then spans 18 to 38.
  return {body.center().x() + 1 - icon / 2, double(body.top() + kTop), icon, icon};
}
