#include "time_source.h"

#include <QtCore/QDateTime>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>

#include <algorithm>
#include <climits>
#include <coroutine>
#include <mutex>

namespace vn::toolkit {

namespace time_source_detail {

class SystemTimer final : public Timer {
 public:
  SystemTimer(qint64 ms, bool repeat, std::function<void()> callback)
      : _timer(new QTimer()), _firing(std::make_shared<bool>(false)) {
    _timer->setSingleShot(!repeat);
    _timer->setInterval(static_cast<int>(std::clamp<qint64>(ms, repeat ? 1 : 0, INT_MAX)));
    QObject::connect(_timer, &QTimer::timeout, _timer,
                     [firing = _firing, callback = std::move(callback)] {
                       *firing = true;
                       callback();
                       *firing = false;
                     });
    _timer->start();
  }

  // A timer destroyed from its own callback (a resumed sleeper finishing) must not delete the
  // QTimer that is still emitting.
  ~SystemTimer() override {
    _timer->stop();
    _timer->disconnect();
    if (*_firing) {
      _timer->deleteLater();
    } else {
      delete _timer;
    }
  }

  void cancel() override { _timer->stop(); }
  bool isActive() const override { return _timer->isActive(); }

 private:
  QTimer* _timer;
  std::shared_ptr<bool> _firing;
};

class SystemTimeSource final : public TimeSource {
 public:
  SystemTimeSource() { _clock.start(); }

  qint64 nowMs() const override { return QDateTime::currentMSecsSinceEpoch(); }
  qint64 monotonicMs() const override { return _clock.elapsed(); }

  std::unique_ptr<Timer> singleShot(qint64 delayMs, std::function<void()> callback) override {
    return std::make_unique<SystemTimer>(delayMs, false, std::move(callback));
  }
  std::unique_ptr<Timer> periodic(qint64 intervalMs, std::function<void()> callback) override {
    return std::make_unique<SystemTimer>(intervalMs, true, std::move(callback));
  }

 private:
  QElapsedTimer _clock;
};

struct Installed {
  std::mutex mutex;
  std::shared_ptr<TimeSource> source;
};

Installed& installed() {
  static Installed instance;
  return instance;
}

// The timer lives in the sleeping coroutine's frame; the awaiter only points at it, so that no
// object with a destructor is a temporary of the co_await expression.
struct SleepState {
  qint64 ms = 0;
  std::unique_ptr<Timer> timer;
};

struct SleepAwaiter {
  SleepState* state;

  bool await_ready() const noexcept { return state->ms <= 0; }
  void await_suspend(std::coroutine_handle<> waiting) const {
    state->timer = vn::toolkit::singleShot(state->ms, [waiting] { waiting.resume(); });
  }
  void await_resume() const noexcept {}
};

}  // namespace time_source_detail

std::shared_ptr<TimeSource> systemTimeSource() {
  static const std::shared_ptr<TimeSource> source =
      std::make_shared<time_source_detail::SystemTimeSource>();
  return source;
}

std::shared_ptr<TimeSource> timeSource() {
  auto& slot = time_source_detail::installed();
  std::lock_guard lock(slot.mutex);
  return slot.source ? slot.source : systemTimeSource();
}

void installTimeSource(std::shared_ptr<TimeSource> source) {
  auto& slot = time_source_detail::installed();
  std::lock_guard lock(slot.mutex);
  slot.source = std::move(source);
}

qint64 nowMs() {
  return timeSource()->nowMs();
}

qint64 monotonicMs() {
  return timeSource()->monotonicMs();
}

std::unique_ptr<Timer> singleShot(qint64 delayMs, std::function<void()> callback) {
  return timeSource()->singleShot(delayMs, std::move(callback));
}

std::unique_ptr<Timer> periodic(qint64 intervalMs, std::function<void()> callback) {
  return timeSource()->periodic(intervalMs, std::move(callback));
}

QCoro::Task<> sleepFor(qint64 ms) {
  time_source_detail::SleepState state{ms, nullptr};
  co_await time_source_detail::SleepAwaiter{&state};
}

ScopedTimeSource::ScopedTimeSource(std::shared_ptr<TimeSource> source) {
  auto& slot = time_source_detail::installed();
  std::lock_guard lock(slot.mutex);
  _previous = std::exchange(slot.source, std::move(source));
}

ScopedTimeSource::~ScopedTimeSource() {
  installTimeSource(std::move(_previous));
}

}  // namespace vn::toolkit
