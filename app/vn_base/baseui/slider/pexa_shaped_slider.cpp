/*
 * Replaces the painting and left-button handling of QSlider while leaving the value, range and
 * signals to it. Painting and pointer input share trackRect, so a change to the track's inset or
 * height moves both together. The layers go down in the order track, halo, thumb.
 */
#include "pexa_shaped_slider.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

PexaShapedSlider::PexaShapedSlider(Options options, QWidget* parent)
    : QSlider(Qt::Horizontal, parent), _options(std::move(options)) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

PexaShapedSlider::~PexaShapedSlider() = default;

QSize PexaShapedSlider::sizeHint() const {
  // As tall as the thumb, or the halo where it is larger.
  const double thumb = BorderSliderThumbShape::getPreferredSize().height() + 8;
  return {160, int(std::ceil(std::max(thumb, 2 * _options.theme.overlayRadius)))};
}

QRectF PexaShapedSlider::trackRect() const { return _options.track.getPreferredRect(rect(), _options.theme); }

QPointF PexaShapedSlider::thumbCenter() const {
  const QRectF track = trackRect();
  // At least 1, so an empty range does not divide by zero and the thumb rests at the left end.
  const int span = std::max(1, maximum() - minimum());
  return {track.left() + track.width() * double(value() - minimum()) / span, track.center().y()};
}

void PexaShapedSlider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  _options.track.paint(painter, rect(), _options.theme, thumbCenter());
  if (isSliderDown() && _options.theme.overlayRadius > 0) {
    QColor halo = _options.theme.overlayColor;
    // An invalid colour means none was given.
    if (!halo.isValid()) {
      halo = _options.theme.activeTrackColor;
      halo.setAlphaF(0.12f);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(halo);
    painter.drawEllipse(thumbCenter(), _options.theme.overlayRadius, _options.theme.overlayRadius);
    painter.restore();
  }
  _options.thumb.paint(painter, thumbCenter());
}

void PexaShapedSlider::setValueAt(double x) {
  const QRectF track = trackRect();
  // The divisor guards against a box too narrow for its insets. With a track from 10 to 150 and a
  // range of 0 to 100, x = 45 gives 35 / 140 = 0.25 and the value 25.
  const double share = std::clamp((x - track.left()) / std::max(1.0, track.width()), 0.0, 1.0);
  setValue(minimum() + int(std::lround(share * (maximum() - minimum()))));
}

void PexaShapedSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QSlider::mousePressEvent(event);
  // Set before the value changes, so that QSlider also reports the jump as sliderMoved.
  setSliderDown(true);
  setValueAt(event->position().x());
}

void PexaShapedSlider::mouseMoveEvent(QMouseEvent* event) {
  if (isSliderDown()) setValueAt(event->position().x());
}

void PexaShapedSlider::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QSlider::mouseReleaseEvent(event);
  setSliderDown(false);
}
