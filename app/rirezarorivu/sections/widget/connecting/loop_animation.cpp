/*
 * Derives a looping value from elapsed time, so late or missed ticks never slow the cycle.
 */
#include "connecting/loop_animation.h"

#include "time_source.h"

namespace vn::widget {

namespace {

constexpr qint64 kFrameMs = 16;

}  // namespace

LoopAnimation::LoopAnimation(qint64 periodMs, std::function<void()> onTick)
    : _periodMs(std::max<qint64>(1, periodMs)), _onTick(std::move(onTick)) {}

LoopAnimation::~LoopAnimation() = default;

void LoopAnimation::repeat() {
  if (_ticker) return;
  _startMs = vn::toolkit::monotonicMs();
  _ticker = vn::toolkit::periodic(kFrameMs, [this] {
    if (_onTick) _onTick();
  });
}

void LoopAnimation::stop() {
  // Reset first, so the callback already reads value() as 0.
  _ticker.reset();
  if (_onTick) _onTick();
}

double LoopAnimation::value() const {
  if (!_ticker) return 0;
  const qint64 elapsed = vn::toolkit::monotonicMs() - _startMs;
  // With a 2000 ms period, 4500 ms elapsed leaves 500, giving 0.25.
  return double(elapsed % _periodMs) / double(_periodMs);
}

}  // namespace vn::widget
