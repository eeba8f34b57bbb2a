#pragma once

#include <functional>
#include <memory>

namespace vn::toolkit {
class Timer;
}

// Runs the first action of a burst once, `milliseconds` (100 by default) after that first call;
// calls while it waits are dropped. Timers go through the time seam on the caller's thread.
class Throttle final {
 public:
  static constexpr int kDefaultMs = 100;

  explicit Throttle(int milliseconds = kDefaultMs);
  ~Throttle();

  void call(std::function<void()> action);
  bool isPending() const;

 private:
  int _milliseconds;
  std::function<void()> _action;
  std::unique_ptr<vn::toolkit::Timer> _timer;
};
