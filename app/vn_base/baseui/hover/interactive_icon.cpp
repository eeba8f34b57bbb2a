#include "interactive_icon.h"

#include <QtGui/QPainter>

#include "icon/pexa_icon_fonts.h"

namespace {

constexpr int kLeftMargin = 8;
constexpr int kBox = 20;
constexpr double kGlyph = 16;

}  // namespace

InteractiveIcon::InteractiveIcon(Options options, QWidget* parent) : QWidget(parent), _options(std::move(options)) {
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setCursor(Qt::ArrowCursor);
}

InteractiveIcon::~InteractiveIcon() = default;

QSize InteractiveIcon::sizeHint() const { return {kLeftMargin + kBox, kBox}; }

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
  const QRectF box(kLeftMargin, (height() - kBox) / 2.0, kBox, kBox);
  PexaIconFonts::paint(painter, QRectF(box.center() - QPointF(kGlyph / 2, kGlyph / 2), QSizeF(kGlyph, kGlyph)),
                       _options.icon, glyphColor());
}
