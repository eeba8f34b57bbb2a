#pragma once

#include <QtCore/QEasingCurve>
#include <QtCore/QtGlobal>

#include <functional>
#include <memory>

namespace vn::toolkit {
class Timer;
}

namespace vn::kit {

// A value from 0 to 1 that moves to a target over a duration, ticking through the time seam (so
// tests move it with ManualTimeSource). Moving from part-way takes the matching part of the
// duration, and a move started during another continues from the value reached.
class KitAnimation final {
 public:
  // Flutter-style ease-in-out: cubic Bezier (0.42, 0) (0.58, 1).
  static QEasingCurve easeInOut();

  KitAnimation(qint64 durationMs, QEasingCurve curve, std::function<void()> onTick);
  ~KitAnimation();

  double value() const { return _value; }
  // The value through the curve: what is painted.
  double curved() const { return _curve.valueForProgress(_value); }
  bool isRunning() const { return _ticker != nullptr; }

  // Jumps to `value` and stops.
  void setValue(double value);
  void animateTo(double target);
  void forward() { animateTo(1.0); }
  void reverse() { animateTo(0.0); }

 private:
  void tick();
  void stop();

  qint64 _durationMs;
  QEasingCurve _curve;
  std::function<void()> _onTick;
  double _value = 0;
  double _from = 0;
  double _target = 0;
  qint64 _startMs = 0;
  qint64 _runMs = 0;
  std::unique_ptr<vn::toolkit::Timer> _ticker;
  std::unique_ptr<vn::toolkit::Timer> _finisher;

  Q_DISABLE_COPY_MOVE(KitAnimation)
};

}  // namespace vn::kit
