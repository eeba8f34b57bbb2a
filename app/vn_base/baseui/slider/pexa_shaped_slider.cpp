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
  return {160, int(std::ceil(BorderSliderThumbShape::getPreferredSize().height())) + 8};
}

QRectF PexaShapedSlider::trackRect() const { return _options.track.getPreferredRect(rect(), _options.theme); }

QPointF PexaShapedSlider::thumbCenter() const {
  const QRectF track = trackRect();
  const int span = std::max(1, maximum() - minimum());
  return {track.left() + track.width() * double(value() - minimum()) / span, track.center().y()};
}

void PexaShapedSlider::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  _options.track.paint(painter, rect(), _options.theme, thumbCenter());
  _options.thumb.paint(painter, thumbCenter());
}

void PexaShapedSlider::setValueAt(double x) {
  const QRectF track = trackRect();
  const double share = std::clamp((x - track.left()) / std::max(1.0, track.width()), 0.0, 1.0);
  setValue(minimum() + int(std::lround(share * (maximum() - minimum()))));
}

void PexaShapedSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QSlider::mousePressEvent(event);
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
