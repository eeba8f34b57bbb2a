#include "debounce.h"

#include "time_source.h"

Debounce::Debounce(int milliseconds) : _milliseconds(milliseconds) {}

Debounce::~Debounce() = default;

void Debounce::call(std::function<void()> action) {
  _timer.reset();
  _action = std::move(action);
  _timer = vn::toolkit::singleShot(_milliseconds, [this] {
    // The action may call again (and replace the timer), so it is taken out first.
    std::function<void()> run = std::move(_action);
    _action = {};
    if (run) run();
  });
}

void Debounce::cancel() {
  _timer.reset();
  _action = {};
}

bool Debounce::isPending() const { return _timer != nullptr && _timer->isActive(); }
