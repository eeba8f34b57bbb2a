#pragma once

#include <functional>
#include <memory>

namespace vn::toolkit {
class Timer;
}

// Runs only the last action of a burst, `milliseconds` after the last call. Timers go through
// the time seam on the caller's thread.
class Debounce final {
 public:
  explicit Debounce(int milliseconds);
  ~Debounce();

  void call(std::function<void()> action);
  // Drops the pending action, if any.
  void cancel();
  bool isPending() const;
  int milliseconds() const { return _milliseconds; }

 private:
  int _milliseconds;
  std::function<void()> _action;
  std::unique_ptr<vn::toolkit::Timer> _timer;
};
