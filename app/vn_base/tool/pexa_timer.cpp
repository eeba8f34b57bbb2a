#include "pexa_timer.h"

PexaTimer::PexaTimer(qint64 periodMs, Callback callback) : _periodMs(periodMs), _callback(std::move(callback)) {
  start();
}

PexaTimer::~PexaTimer() { cancel(); }

void PexaTimer::start() {
  const quint64 generation = ++*_generation;
  _tick = 0;
  std::weak_ptr<quint64> alive = _generation;
  _running = vn::toolkit::periodic(_periodMs, [this, alive, generation] {
    // A callback may reset or cancel this timer, or destroy its owner: only the current
    // generation of a living timer ticks.
    const std::shared_ptr<quint64> current = alive.lock();
    if (!current || *current != generation) return;
    ++_tick;
    if (_callback) _callback(*this);
  });
}

void PexaTimer::reset() {
  cancel();
  start();
}

void PexaTimer::cancel() {
  if (_running && _running->isActive()) _running->cancel();
  ++*_generation;
}

bool PexaTimer::isActive() const { return _running && _running->isActive(); }
