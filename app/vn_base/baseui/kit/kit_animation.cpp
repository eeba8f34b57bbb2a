#include "kit_animation.h"

#include <QtCore/QPointF>

#include <cmath>

#include "time_source.h"

namespace vn::kit {

namespace {

constexpr qint64 kFrameMs = 16;

}  // namespace

QEasingCurve KitAnimation::easeInOut() {
  QEasingCurve curve(QEasingCurve::BezierSpline);
  curve.addCubicBezierSegment(QPointF(0.42, 0.0), QPointF(0.58, 1.0), QPointF(1.0, 1.0));
  return curve;
}

KitAnimation::KitAnimation(qint64 durationMs, QEasingCurve curve, std::function<void()> onTick)
    : _durationMs(qMax<qint64>(1, durationMs)), _curve(std::move(curve)), _onTick(std::move(onTick)) {}

KitAnimation::~KitAnimation() = default;

void KitAnimation::setValue(double value) {
  stop();
  _value = qBound(0.0, value, 1.0);
  if (_onTick) _onTick();
}

void KitAnimation::animateTo(double target) {
  target = qBound(0.0, target, 1.0);
  stop();
  if (_value == target) return;
  _from = _value;
  _target = target;
  _startMs = vn::toolkit::monotonicMs();
  _runMs = qMax<qint64>(1, std::llround(double(_durationMs) * std::abs(_target - _from)));
  _ticker = vn::toolkit::periodic(kFrameMs, [this] { tick(); });
  // Frames need not fall on the end; this lands the value exactly when the time is up.
  _finisher = vn::toolkit::singleShot(_runMs, [this] { tick(); });
}

void KitAnimation::tick() {
  const double progress = qBound(0.0, double(vn::toolkit::monotonicMs() - _startMs) / double(_runMs), 1.0);
  _value = _from + (_target - _from) * progress;
  if (progress >= 1.0) {
    _value = _target;
    stop();
  }
  if (_onTick) _onTick();
}

void KitAnimation::stop() {
  _ticker.reset();
  _finisher.reset();
}

}  // namespace vn::kit
