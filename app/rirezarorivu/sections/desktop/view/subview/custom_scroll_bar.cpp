/*
 * Draws a thumb that mirrors a QScrollBar and lets the user drag it. The controller's value and
 * range signals run updateThumb, which stores the thumb's length and offset; painting and hit
 * tests read them through thumbRect. A drag writes to the controller alone, and the thumb follows
 * through the resulting signal, so the controller stays the one source of the position.
 */
#include "custom_scroll_bar.h"

#include <QtCore/QTimer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QScrollBar>

#include <cmath>

#include <algorithm>

CustomScrollBar::CustomScrollBar(QScrollBar* controller, Qt::Orientation axis, Colors colors, QWidget* parent)
    : QWidget(parent), _axis(axis), _colors(std::move(colors)) {
  setMouseTracking(true);
  setCursor(Qt::ArrowCursor);
  if (_axis == Qt::Vertical) {
    setFixedWidth(kThickness);
  } else {
    setFixedHeight(kThickness);
  }
  setController(controller);
  // The first placement waits for the layout, as the track's length is known only then.
  QTimer::singleShot(0, this, [this] { updateThumb(); });
}

void CustomScrollBar::setController(QScrollBar* controller) {
  // The old connections go first, or a replaced controller would keep triggering updates.
  QObject::disconnect(_valueConnection);
  QObject::disconnect(_rangeConnection);
  _controller = controller;
  if (_controller) {
    _valueConnection = connect(_controller, &QScrollBar::valueChanged, this, [this] { updateThumb(); });
    _rangeConnection = connect(_controller, &QScrollBar::rangeChanged, this, [this] { updateThumb(); });
  }
  updateThumb();
}

double CustomScrollBar::along(const QPointF& point) const { return _axis == Qt::Vertical ? point.y() : point.x(); }

void CustomScrollBar::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const double track = _axis == Qt::Vertical ? height() : width();
  if (track != _trackLength) {
    _trackLength = track;
    // Deferred so that the controller has its new range by then; with `this` as context the call
    // is dropped if the widget dies first.
    QTimer::singleShot(0, this, [this] { updateThumb(); });
  }
}

void CustomScrollBar::updateThumb() {
  if (!_controller) return;
  const double viewport = _controller->pageStep();
  const double range = double(_controller->maximum()) - _controller->minimum();
  const double pixels = _controller->value();
  const double track = _trackLength;
  if (range > 0 && track > 0) {
    // The thumb takes the visible share of the content: a viewport of 300 with a range of 900 on a
    // track of 200 gives 50. At value 450 the offset is half of the free 150, so 75.
    double length = viewport / (viewport + range) * track;
    // The cap by the track comes last, so a track shorter than the minimum still holds the whole
    // thumb.
    length = std::min(std::max(length, kMinThumbLength), track);
    const double free = track - length;
    _thumbLength = length;
    _thumbOffset = std::clamp((pixels - _controller->minimum()) / range * free, 0.0, std::max(free, 0.0));
    _isThumbVisible = true;
    update();
  } else if (_isThumbVisible) {
    _isThumbVisible = false;
    update();
  }
}

QRectF CustomScrollBar::thumbRect() const {
  if (_axis == Qt::Vertical) return {double(kThumbInset), _thumbOffset, double(kThumbThickness), _thumbLength};
  return {_thumbOffset, double(kThumbInset), _thumbLength, double(kThumbThickness)};
}

void CustomScrollBar::paintEvent(QPaintEvent* /*event*/) {
  if (!_isThumbVisible) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool active = _isHovered || _isDragging;
  painter.setPen(QPen(active ? _colors.borderActiveColor : _colors.borderColor, 1));
  painter.setBrush(active ? _colors.thumbActiveColor : _colors.thumbColor);
  // The inset of half a pixel keeps the 1 wide outline inside the thumb's rectangle.
  painter.drawRoundedRect(thumbRect().adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
}

void CustomScrollBar::setHovered(bool hovered) {
  if (hovered == _isHovered) return;
  _isHovered = hovered;
  setCursor(hovered ? Qt::PointingHandCursor : Qt::ArrowCursor);
  update();
}

void CustomScrollBar::mousePressEvent(QMouseEvent* event) {
  if (!_isThumbVisible || !_controller || event->button() != Qt::LeftButton) return;
  if (!thumbRect().contains(event->position())) return;
  _isDragging = true;
  _dragStartPosition = along(event->position());
  // Each move is computed from the values at the press, so rounding to whole scroll steps does not
  // add up over a drag.
  _dragStartScrollOffset = _controller->value();
  update();
}

void CustomScrollBar::mouseMoveEvent(QMouseEvent* event) {
  if (!_isDragging) {
    setHovered(_isThumbVisible && thumbRect().contains(event->position()));
    return;
  }
  if (!_controller) return;
  const double free = _trackLength - _thumbLength;
  if (!(_thumbLength > 0 && _trackLength > 0 && free > 0)) return;
  const double range = double(_controller->maximum()) - _controller->minimum();
  // The inverse of updateThumb: with 150 free and a range of 900, 10 pixels of movement scroll by
  // 60.
  const double target = _dragStartScrollOffset + (along(event->position()) - _dragStartPosition) / free * range;
  _controller->setValue(int(std::lround(std::clamp(target, double(_controller->minimum()),
                                                     double(_controller->maximum())))));
}

void CustomScrollBar::mouseReleaseEvent(QMouseEvent* /*event*/) {
  if (!_isDragging) return;
  _isDragging = false;
  update();
}

void CustomScrollBar::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  setHovered(false);
}
