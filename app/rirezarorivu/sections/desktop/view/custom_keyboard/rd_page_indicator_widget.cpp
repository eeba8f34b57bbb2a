/*
 * Paints a centred row of page dots whose geometry comes from the constants below. dotRects()
 * computes the positions from the current size and count, and paintEvent() draws exactly those, so
 * setPage() needs no cached layout.
 */
#include "rd_page_indicator_widget.h"

#include <QtGui/QPainter>

#include "kit/kit_theme.h"

namespace {

constexpr double kDot = 6;
constexpr double kDotMargin = 3;
constexpr double kBoxHeight = 10;
constexpr double kAbove = 4;
constexpr double kBelow = 8;

}  // namespace

// A negative count becomes 0 and draws nothing. The index is kept as given; one outside the dots
// leaves them all faint.
RdPageIndicatorWidget::RdPageIndicatorWidget(int count, int currentIndex, QWidget* parent)
    : QWidget(parent), _count(qMax(0, count)), _currentIndex(currentIndex) {}

RdPageIndicatorWidget::~RdPageIndicatorWidget() = default;

void RdPageIndicatorWidget::setPage(int count, int currentIndex) {
  _count = qMax(0, count);
  _currentIndex = currentIndex;
  updateGeometry();
  update();
}

// Three pages ask for 3 x 12 = 36 by 4 + 10 + 8 = 22.
QSize RdPageIndicatorWidget::sizeHint() const {
  return QSizeF(_count * (kDot + 2 * kDotMargin), kAbove + kBoxHeight + kBelow).toSize();
}

QList<QRectF> RdPageIndicatorWidget::dotRects() const {
  // A box 10 high at the bottom centre, 8 above the bottom edge; the dots centred in it.
  const double boxTop = height() - kBelow - kBoxHeight;
  const double rowWidth = _count * (kDot + 2 * kDotMargin);
  // In a widget 100 wide, three dots start at x 35, 47 and 59.
  double x = (width() - rowWidth) / 2 + kDotMargin;
  QList<QRectF> rects;
  for (int i = 0; i < _count; ++i) {
    rects << QRectF(x, boxTop + (kBoxHeight - kDot) / 2, kDot, kDot);
    x += kDot + 2 * kDotMargin;
  }
  return rects;
}

void RdPageIndicatorWidget::paintEvent(QPaintEvent*) {
  const PexaThemeExtension& theme = vn::kit::theme(this);
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(Qt::NoPen);
  const QList<QRectF> rects = dotRects();
  for (int i = 0; i < rects.size(); ++i) {
    painter.setBrush(i == _currentIndex ? theme.text1 : theme.text5);
    painter.drawEllipse(rects[i]);
  }
}
