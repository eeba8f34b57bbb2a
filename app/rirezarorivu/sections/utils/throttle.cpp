#include "throttle.h"

#include "time_source.h"

Throttle::Throttle(int milliseconds) : _milliseconds(milliseconds) {}

Throttle::~Throttle() = default;

void Throttle::call(std::function<void()> action) {
  if (isPending()) return;
  _action = std::move(action);
  _timer = vn::toolkit::singleShot(_milliseconds, [this] {
    std::function<void()> run = std::move(_action);
    _action = {};
    // The timer is done: a call from inside the action starts a new window.
    _timer.reset();
    if (run) run();
  });
}

bool Throttle::isPending() const { return _timer != nullptr && _timer->isActive(); }
