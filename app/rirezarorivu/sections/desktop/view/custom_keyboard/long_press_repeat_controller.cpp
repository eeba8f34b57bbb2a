#include "long_press_repeat_controller.h"

#include "time_source.h"

LongPressRepeatController::LongPressRepeatController(qint64 initialDelayMs, qint64 repeatIntervalMs)
    : _initialDelayMs(initialDelayMs), _repeatIntervalMs(repeatIntervalMs) {}

LongPressRepeatController::~LongPressRepeatController() {
  *_alive = false;
  cancel();
}

void LongPressRepeatController::start(std::function<void()> action) {
  cancel();
  _action = std::move(action);
  const std::weak_ptr<bool> alive = _alive;
  // A copy: the action may start another repeat or delete the controller.
  const std::function<void()> first = _action;
  if (first) first();
  if (alive.expired() || !*alive.lock()) return;
  _delayTimer = vn::toolkit::singleShot(_initialDelayMs, [this, alive] {
    if (alive.expired()) return;
    _delayTimer.reset();
    startRepeating();
  });
}

void LongPressRepeatController::startRepeating() {
  const std::weak_ptr<bool> alive = _alive;
  _repeatTimer = vn::toolkit::periodic(_repeatIntervalMs, [this, alive] {
    if (alive.expired()) return;
    const std::function<void()> action = _action;
    if (action) action();
  });
}

void LongPressRepeatController::cancel() {
  if (_delayTimer) _delayTimer->cancel();
  if (_repeatTimer) _repeatTimer->cancel();
  _delayTimer.reset();
  _repeatTimer.reset();
}
