/*
 * Draws one glyph in a fixed-size widget and switches its colour from plain enter and leave
 * events. Each event stores the hover flag and requests a repaint, and painting reads the flag
 * through glyphColor().
 */
#include "interactive_icon.h"

#include <QtGui/QPainter>

#include "icon/pexa_icon_fonts.h"

namespace {

constexpr int kLeftMargin = 8;
constexpr int kHoverBox = 20;
constexpr double kHoverGlyph = 16;

}  // namespace

InteractiveIcon::InteractiveIcon(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setCursor(Qt::ArrowCursor);
}

InteractiveIcon::~InteractiveIcon() = default;

QSize InteractiveIcon::sizeHint() const { return {kLeftMargin + kHoverBox, kHoverBox}; }

void InteractiveIcon::enterEvent(QEnterEvent*) {
  _hovered = true;
  update();
}

void InteractiveIcon::leaveEvent(QEvent*) {
  _hovered = false;
  update();
}

void InteractiveIcon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The box is pinned to the left margin and centred only vertically. At the hinted size of 28 by
  // 20 it spans x 8 to 28, so the glyph starts at x 10, y 2.
  const QRectF box(kLeftMargin, (height() - kHoverBox) / 2.0, kHoverBox, kHoverBox);
  PexaIconFonts::paint(painter, QRectF(box.center() - QPointF(kHoverGlyph / 2, kHoverGlyph / 2), QSizeF(kHoverGlyph, kHoverGlyph)),
                       _options.icon, glyphColor());
}
