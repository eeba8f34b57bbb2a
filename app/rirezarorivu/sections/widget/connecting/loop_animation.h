#pragma once

#include <QtCore/QtGlobal>

#include <functional>
#include <memory>

namespace vn::toolkit {
class Timer;
}

namespace vn::widget {

// A value that runs linearly from 0 to 1 over a period and starts again at 0, read from the time
// seam's clock (so tests move it with ManualTimeSource). While running it ticks about every frame
// so its owner can repaint; stopped, its value is 0.
class LoopAnimation final {
 public:
  LoopAnimation(qint64 periodMs, std::function<void()> onTick);
  ~LoopAnimation();

  // Starts from 0; a running loop goes on as it is.
  void repeat();
  // Stops and goes back to 0.
  void stop();
  bool isRunning() const { return _ticker != nullptr; }
  double value() const;

 private:
  qint64 _periodMs;
  std::function<void()> _onTick;
  qint64 _startMs = 0;
  std::unique_ptr<vn::toolkit::Timer> _ticker;

  Q_DISABLE_COPY_MOVE(LoopAnimation)
};

}  // namespace vn::widget
