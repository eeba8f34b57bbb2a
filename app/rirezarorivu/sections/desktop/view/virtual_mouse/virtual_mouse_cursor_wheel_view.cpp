#include "virtual_mouse_cursor_wheel_view.h"

#include <QtCore/QTimer>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPen>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kReportDegrees = 20.0;
// The angle of an offset goes through atan; a turn meant as exactly 20 degrees must not be lost
// to the last bits of that.
constexpr double kAngleNoise = 1e-9;

// A soft white disc: the knob's fill blurred with a normal blur of sigma 3.
QImage blurredKnob(double knobRadius, double devicePixelRatio) {
  constexpr double kSigma = 3.0;
  const double pad = 3 * kSigma;
  const int side = int(std::ceil((knobRadius + pad) * 2 * devicePixelRatio));
  QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    const double r = knobRadius * devicePixelRatio;
    p.drawEllipse(QPointF(side / 2.0, side / 2.0), r, r);
  }
  // A separable box blur run three times comes close to a Gaussian of the same sigma.
  const int boxRadius = std::max(1, int(std::lround(kSigma * devicePixelRatio)));
  const int w = image.width();
  const int h = image.height();
  std::vector<int> line(size_t(std::max(w, h)) * 4);
  for (int pass = 0; pass < 6; ++pass) {
    const bool horizontal = pass % 2 == 0;
    const int count = horizontal ? h : w;
    const int length = horizontal ? w : h;
    for (int i = 0; i < count; ++i) {
      auto pixel = [&](int j) -> QRgb& {
        return horizontal ? reinterpret_cast<QRgb*>(image.scanLine(i))[j] : reinterpret_cast<QRgb*>(image.scanLine(j))[i];
      };
      for (int j = 0; j < length; ++j) {
        const QRgb c = pixel(j);
        line[size_t(j) * 4] = qAlpha(c);
        line[size_t(j) * 4 + 1] = qRed(c);
        line[size_t(j) * 4 + 2] = qGreen(c);
        line[size_t(j) * 4 + 3] = qBlue(c);
      }
      for (int j = 0; j < length; ++j) {
        int sum[4] = {0, 0, 0, 0};
        int n = 0;
        for (int k = std::max(0, j - boxRadius); k <= std::min(length - 1, j + boxRadius); ++k, ++n) {
          for (int c = 0; c < 4; ++c) sum[c] += line[size_t(k) * 4 + size_t(c)];
        }
        pixel(j) = qRgba(sum[1] / n, sum[2] / n, sum[3] / n, sum[0] / n);
      }
    }
  }
  image.setDevicePixelRatio(devicePixelRatio);
  return image;
}

}  // namespace

void _CursorWheelPainter::paint(QPainter& painter, QSizeF size) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  const QPointF centre(size.width() / 2, size.height() / 2);
  const double outer = radius + kRingHalfWidth;
  const double inner = std::max(0.0, radius - kRingHalfWidth);

  QPainterPath ring;
  ring.addEllipse(centre, outer, outer);
  ring.addEllipse(centre, inner, inner);
  ring.setFillRule(Qt::OddEvenFill);
  painter.fillPath(ring, QColor(230, 230, 230, 150));
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(0, 0, 0, 90), kOutlineWidth));
  painter.drawEllipse(centre, outer, outer);
  painter.drawEllipse(centre, inner, inner);

  const QPointF knob(centre.x() + radius * std::sin(angle), centre.y() - radius * std::cos(angle));
  const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
  // The blurred disc is the same on every frame of a screen; only the position moves.
  static thread_local QImage soft;
  const double wanted = ratio > 0 ? ratio : 1.0;
  if (soft.isNull() || soft.devicePixelRatio() != wanted) soft = blurredKnob(kKnobRadius, wanted);
  const QSizeF softSize = QSizeF(soft.size()) / soft.devicePixelRatio();
  painter.drawImage(QRectF(knob - QPointF(softSize.width() / 2, softSize.height() / 2), softSize), soft);
  painter.setPen(QPen(QColor(255, 176, 0), 1));
  painter.drawEllipse(knob, kKnobRadius, kKnobRadius);
  painter.restore();
}

VirtualMouseCursorWheelView::VirtualMouseCursorWheelView(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  // Once laid out, the gesture starts from the start offset the owner gave at creation; the
  // single shot dies with the view.
  QTimer::singleShot(0, this, [this] { _initLastAngle(); });
}

double VirtualMouseCursorWheelView::offsetToRadian(QPointF offset) {
  const double dx = offset.x();
  const double dy = offset.y();
  constexpr double pi = std::numbers::pi;
  if (dy < 0) return dx >= 0 ? std::atan(-dx / dy) : std::atan(-dx / dy) + 2 * pi;
  if (dy > 0) return std::atan(-dx / dy) + pi;
  if (dx > 0) return pi / 2;
  if (dx < 0) return 3 * pi / 2;
  return 0;
}

double VirtualMouseCursorWheelView::radiansToDegrees(double radians) { return radians * 180 / std::numbers::pi; }

double VirtualMouseCursorWheelView::ringRadius() const {
  return ringRadiusForSide(std::min(width(), height()));
}

void VirtualMouseCursorWheelView::setOffsets(QPointF startOffset, QPointF touchOffset) {
  const bool startChanged = startOffset != _startOffset;
  const bool touchChanged = touchOffset != _touchOffset;
  _startOffset = startOffset;
  _touchOffset = touchOffset;
  if (startChanged) _initLastAngle();
  if (touchChanged) {
    _onTouchOffsetChanged();
    update();
  }
}

void VirtualMouseCursorWheelView::_initLastAngle() {
  QPointF start = _startOffset;
  // A start on the horizontal axis through the centre reads as just above it.
  if (start.y() == 0) start.setY(-10);
  _lastAngle = radiansToDegrees(offsetToRadian(start));
}

void VirtualMouseCursorWheelView::_onTouchOffsetChanged() {
  const double angle = radiansToDegrees(offsetToRadian(_touchOffset));
  double turn = angle - _lastAngle;
  if (turn < -180) {
    turn += 360;
  } else if (turn > 180) {
    turn -= 360;
  }
  if (std::abs(turn) < kReportDegrees - kAngleNoise) return;
  if (_onRoll) _onRoll(int(std::round(-2 * turn)));
  _lastAngle = angle;
}

void VirtualMouseCursorWheelView::paintEvent(QPaintEvent* /*event*/) {
  const double side = std::min(width(), height());
  if (side <= 0) return;
  QPainter painter(this);
  painter.translate((width() - side) / 2, (height() - side) / 2);
  _CursorWheelPainter wheel;
  wheel.radius = ringRadiusForSide(side);
  wheel.angle = offsetToRadian(_touchOffset);
  wheel.paint(painter, QSizeF(side, side));
}
