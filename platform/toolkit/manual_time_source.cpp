/*
 * Keeps a simulated clock and a queue of timers ordered by due time. Arming a timer adds an entry
 * to the shared state and returns a handle that knows only the entry's id, with a weak reference
 * to the state. advance() then takes due entries off one at a time, sets the clock to each due
 * time and calls back. The mutex guards all access to the state but is released around callbacks.
 */
#include "manual_time_source.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

namespace vn::toolkit {

struct ManualTimeSource::State {
  struct Entry {
    std::function<void()> callback;
    qint64 intervalMs = 0;  // 0 for single-shot
    std::uint64_t timerId = 0;
  };
  using Key = std::pair<qint64, std::uint64_t>;  // due time, arming sequence

  mutable std::mutex mutex;
  // Wall time is this offset plus monotonicMs, so moving the monotonic clock moves both. With a
  // wall start of 1000 and a monotonic start of 200 the offset is 800.
  qint64 wallOffsetMs = 0;
  qint64 monotonicMs = 0;
  // Second half of the key: it keeps entries with equal due times apart in the map and sorts them
  // by arming order.
  std::uint64_t sequence = 0;
  std::uint64_t nextTimerId = 1;
  std::map<Key, Entry> queue;

  // Called with `mutex` held.
  std::map<Key, Entry>::iterator findLocked(std::uint64_t timerId) {
    return std::find_if(queue.begin(), queue.end(),
                        [timerId](const auto& item) { return item.second.timerId == timerId; });
  }
};

class ManualTimeSource::ManualTimer final : public Timer {
 public:
  ManualTimer(std::weak_ptr<State> state, std::uint64_t id)
      : _state(std::move(state)), _id(id) {}
  ~ManualTimer() override { cancel(); }

  void cancel() override;
  bool isActive() const override;

 private:
  std::weak_ptr<State> _state;
  std::uint64_t _id;
};

void ManualTimeSource::ManualTimer::cancel() {
  if (const auto state = _state.lock()) {
    std::function<void()> dropped;  // destroyed after the lock is released
    std::lock_guard lock(state->mutex);
    const auto it = state->findLocked(_id);
    if (it != state->queue.end()) {
      // Destroying a callback can destroy timers it captured, whose cancel() locks this same
      // non-recursive mutex; moving it out puts that off until after the unlock.
      dropped = std::move(it->second.callback);
      state->queue.erase(it);
    }
  }
}

bool ManualTimeSource::ManualTimer::isActive() const {
  const auto state = _state.lock();
  if (!state) {
    return false;
  }
  std::lock_guard lock(state->mutex);
  return state->findLocked(_id) != state->queue.end();
}

ManualTimeSource::ManualTimeSource(qint64 wallStartMs, qint64 monotonicStartMs)
    : _state(std::make_shared<State>()) {
  _state->monotonicMs = monotonicStartMs;
  _state->wallOffsetMs = wallStartMs - monotonicStartMs;
}

ManualTimeSource::~ManualTimeSource() = default;

qint64 ManualTimeSource::nowMs() const {
  std::lock_guard lock(_state->mutex);
  return _state->wallOffsetMs + _state->monotonicMs;
}

qint64 ManualTimeSource::monotonicMs() const {
  std::lock_guard lock(_state->mutex);
  return _state->monotonicMs;
}

std::unique_ptr<Timer> ManualTimeSource::singleShot(qint64 delayMs, std::function<void()> callback) {
  return arm(delayMs, 0, std::move(callback));
}

std::unique_ptr<Timer> ManualTimeSource::periodic(qint64 intervalMs, std::function<void()> callback) {
  // An interval of 0 would mark the entry as single-shot, so the shortest period is 1 ms.
  const qint64 interval = std::max<qint64>(1, intervalMs);
  return arm(interval, interval, std::move(callback));
}

std::unique_ptr<Timer> ManualTimeSource::arm(qint64 delayMs, qint64 intervalMs,
                                             std::function<void()> callback) {
  std::lock_guard lock(_state->mutex);
  const std::uint64_t id = _state->nextTimerId++;
  // A negative delay counts as 0. Such a timer is due at once but still waits for the next
  // advance(), and advance(0) is enough to fire it.
  const State::Key key{_state->monotonicMs + std::max<qint64>(0, delayMs), _state->sequence++};
  _state->queue.emplace(key, State::Entry{std::move(callback), intervalMs, id});
  return std::make_unique<ManualTimer>(_state, id);
}

void ManualTimeSource::advance(qint64 ms) {
  qint64 target = 0;
  {
    std::lock_guard lock(_state->mutex);
    target = _state->monotonicMs + std::max<qint64>(0, ms);
  }
  for (;;) {
    std::function<void()> callback;
    {
      std::lock_guard lock(_state->mutex);
      // Looked up afresh each round, since the last callback may have armed or cancelled timers.
      const auto first = _state->queue.begin();
      if (first == _state->queue.end() || first->first.first > target) {
        break;
      }
      const qint64 due = first->first.first;
      State::Entry entry = std::move(first->second);
      _state->queue.erase(first);
      _state->monotonicMs = due;
      if (entry.intervalMs > 0) {
        // Re-armed before the call, so that the callback can cancel its own timer.
        callback = entry.callback;
        // Counted from the due time, not from the target, so no interval is skipped. From 0 with
        // an interval of 10, advance(35) fires at 10, 20 and 30, leaves an entry for 40 and ends
        // at 35.
        const State::Key next{due + entry.intervalMs, _state->sequence++};
        _state->queue.emplace(next, std::move(entry));
      } else {
        callback = std::move(entry.callback);
      }
    }
    if (callback) {
      // Called without the lock, so the callback may read the clocks or arm and cancel timers.
      callback();
    }
  }
  std::lock_guard lock(_state->mutex);
  // A callback may itself call advance() and pass this target; the maximum keeps the clock from
  // going back.
  _state->monotonicMs = std::max(_state->monotonicMs, target);
}

void ManualTimeSource::setNowMs(qint64 wallMs) {
  std::lock_guard lock(_state->mutex);
  _state->wallOffsetMs = wallMs - _state->monotonicMs;
}

int ManualTimeSource::pendingTimerCount() const {
  std::lock_guard lock(_state->mutex);
  return static_cast<int>(_state->queue.size());
}

}  // namespace vn::toolkit
