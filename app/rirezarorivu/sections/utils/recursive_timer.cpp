#include "recursive_timer.h"

#include "time_source.h"

RecursiveTimer::RecursiveTimer(qint64 intervalMs, Callback callback)
    : _interval(intervalMs), _callback(std::move(callback)) {}

RecursiveTimer::~RecursiveTimer() {
  *_alive = false;
  stop();
}

void RecursiveTimer::start() {
  const std::weak_ptr<bool> alive = _alive;
  const quint64 stops = _stops;
  if (_callback) _callback(_timer.get());
  // The callback may have stopped or destroyed this timer: a stop from inside it ends the chain.
  if (alive.expired() || !*alive.lock() || stops != _stops) return;
  if (!_timer || !_timer->isActive()) _scheduleNextTick();
}

void RecursiveTimer::stop() {
  ++_stops;
  if (_timer) _timer->cancel();
  _timer.reset();
}

bool RecursiveTimer::isPending() const { return _timer && _timer->isActive(); }

void RecursiveTimer::_scheduleNextTick() {
  const std::weak_ptr<bool> alive = _alive;
  _timer = vn::toolkit::singleShot(_interval, [this, alive] {
    if (alive.expired()) return;
    // The fired timer stays alive through its own callback; the next one replaces it afterwards.
    std::unique_ptr<vn::toolkit::Timer> fired = std::move(_timer);
    const quint64 stops = _stops;
    if (_callback) _callback(fired.get());
    if (alive.expired() || stops != _stops) return;
    if (!_timer) _scheduleNextTick();
  });
}
