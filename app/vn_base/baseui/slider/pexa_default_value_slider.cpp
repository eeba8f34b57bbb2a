/*
 * Paints a pill-shaped slider and turns presses, drags and taps into values. Two mappings must
 * agree: getCurrentProgress goes from a value to the thumb's left edge, and onProgressUpdate goes
 * back from a screen position, both at 0.94 pixels per step. Mouse handling keeps its state from
 * press to release, and each change it makes goes through refreshValue, which stores, repaints and
 * reports.
 */
#include "pexa_default_value_slider.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <algorithm>
#include <cmath>

#include "k_color.h"
#include "kit/kit_paint.h"

namespace {

constexpr QRgb kBack = 0xFF5F5F60;
constexpr double kThumbHalf = 8;
// Equals the track width less half a thumb, 110 - 8.
constexpr double kMaxProgress = 102;
// A mouse moving this far from its press starts a drag.
constexpr double kDragSlop = 1;

}  // namespace

// Results below 8 snap to the left end: 8 gives 7.52 and so 0, while 9 gives 8.46. At 100 the edge
// is at 94, which leaves just the 16 of a default thumb. The upper limit takes effect from 109 on.
double PexaDefaultValueSlider::getCurrentProgress(int v) {
  const double p = 0.94 * v;
  if (p < 8) return 0;
  if (p > kMaxProgress) return kMaxProgress;
  return p;
}

PexaDefaultValueSlider::PexaDefaultValueSlider(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
  setFixedSize(sizeHint());
  setCursor(Qt::ArrowCursor);
}

PexaDefaultValueSlider::~PexaDefaultValueSlider() = default;

void PexaDefaultValueSlider::setOptions(Options options) {
  _options = std::move(options);
  update();
}

QSize PexaDefaultValueSlider::sizeHint() const { return {int(kTrackWidth), int(std::ceil(_options.trackHeight))}; }

// The value is taken as given, without clamping, and stored before the callback runs, so that a
// callback reading value() sees the new one.
void PexaDefaultValueSlider::refreshValue(int v) {
  _options.value = v;
  update();
  if (_options.onChanged) _options.onChanged(v);
}

void PexaDefaultValueSlider::onProgressUpdate(double x) {
  // Taking off half a thumb puts the thumb's middle under the pointer: 63 pixels from the track's
  // left edge gives 55, then 58.5, then the value 59.
  const double a = std::clamp(x - _trackLeft - kThumbHalf, 0.0, kMaxProgress);
  // std::round rounds halves away from zero.
  const int v = std::clamp(int(std::round(a * 100 / 94)), 0, 100);
  refreshValue(v);
}

QRectF PexaDefaultValueSlider::markRect() const {
  // The empty rectangle contains no point, so no press can land on the mark while it is hidden.
  if (_options.value == _options.defaultValue) return {};
  // Centred where the middle of a default-sized thumb would be: for 32 that is 30.08 + 8 - 2 =
  // 36.08.
  const double left = getCurrentProgress(_options.defaultValue) + kThumbHalf - _options.markSize / 2;
  return QRectF(left, (height() - _options.markSize) / 2, _options.markSize, _options.markSize);
}

void PexaDefaultValueSlider::paintEvent(QPaintEvent*) {
  if (!_measured) {
    // Measured once, after the first layout: the slider's only user never moves it.
    _measured = true;
    _trackLeft = mapToGlobal(QPointF(0, 0)).x();
  }
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QRectF track(0, (height() - _options.trackHeight) / 2, kTrackWidth, _options.trackHeight);
  QPainterPath pill;
  pill.addRoundedRect(track, track.height() / 2, track.height() / 2);
  // Cuts the fill and the thumb to the track's rounded ends.
  painter.setClipPath(pill);
  const double progress = getCurrentProgress(_options.value);
  vn::kit::fillRoundedRect(painter, track, track.height() / 2, QColor::fromRgba(kBack));
  vn::kit::fillRoundedRect(painter, QRectF(track.left(), track.top(), progress + kThumbHalf, track.height()),
                           track.height() / 2, QColor::fromRgba(KColor::kBlue));
  painter.setPen(Qt::NoPen);
  const QRectF thumb(progress, (height() - _options.thumbSize) / 2, _options.thumbSize, _options.thumbSize);
  painter.setBrush(KColor::white9());
  painter.drawEllipse(thumb);
  if (_options.value != _options.defaultValue) {
    painter.setBrush(QColor::fromRgba(KColor::kBlue));
    painter.drawEllipse(QRectF(thumb.center().x() - _options.dotSize / 2, thumb.center().y() - _options.dotSize / 2,
                               _options.dotSize, _options.dotSize));
    painter.setBrush(KColor::white9());
    painter.drawEllipse(markRect());
  }
}

void PexaDefaultValueSlider::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  _down = true;
  _dragging = false;
  // Decided at the press and kept, because a press on the mark can only restore the default and
  // never turns into a drag.
  _onMark = markRect().contains(event->position());
  _downX = event->globalPosition().x();
}

void PexaDefaultValueSlider::mouseMoveEvent(QMouseEvent* event) {
  if (!_down) return;
  const double x = event->globalPosition().x();
  if (!_dragging) {
    if (std::abs(x - _downX) < kDragSlop || _onMark) return;
    // This move only starts the drag; the value follows from the next one.
    _dragging = true;
    _downX = x;
    return;
  }
  onProgressUpdate(x);
}

void PexaDefaultValueSlider::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !_down) return;
  _down = false;
  // The drag has already reported its values as it went.
  if (_dragging) return;
  if (_onMark) {
    if (markRect().contains(event->position())) refreshValue(_options.defaultValue);
    return;
  }
  // A tap counts where it was pressed, not where it was released.
  onProgressUpdate(_downX);
}
