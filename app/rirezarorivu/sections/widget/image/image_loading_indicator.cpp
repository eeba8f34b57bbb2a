/*
 * Draws a ring segment whose angle comes from the clock, while a timer that exists only between
 * show and hide events requests the repaints.
 */
#include "image/image_loading_indicator_p.h"

#include <QtGui/QPainter>

#include "time_source.h"

namespace vn::widget {

namespace {

constexpr qint64 kTurnMs = 1000;
constexpr qint64 kIndicatorFrameMs = 16;

}  // namespace

ImageLoadingIndicator::ImageLoadingIndicator(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setFixedSize(sizeHint());
}

ImageLoadingIndicator::~ImageLoadingIndicator() = default;

void ImageLoadingIndicator::showEvent(QShowEvent*) {
  _ticker = vn::toolkit::periodic(kIndicatorFrameMs, [this] { update(); });
}

void ImageLoadingIndicator::hideEvent(QHideEvent*) { _ticker.reset(); }

void ImageLoadingIndicator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0xFF3773F5), 2, Qt::SolidLine, Qt::FlatCap));
  // Late frames skip ahead instead of slowing the turn: 250 ms into a second gives 90 degrees.
  const int angle = int((vn::toolkit::monotonicMs() % kTurnMs) * 360 / kTurnMs);
  // Qt counts arcs in sixteenths of a degree, counterclockwise, so the negative start turns the
  // ring clockwise.
  painter.drawArc(QRectF(1, 1, 34, 34), -angle * 16, 270 * 16);
}

}  // namespace vn::widget
