#include "bounded_wait.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QMetaObject>

#include <coroutine>
#include <memory>

#include "time_source.h"
#include "window_payload.h"

namespace {

struct Race {
  bool finished = false;
  bool timedOut = false;
  bool resumed = false;
  std::optional<QString> error;
  std::coroutine_handle<> waiter;
  std::unique_ptr<vn::toolkit::Timer> timer;
};

// Resumes the waiter once, from the event loop, so that neither the task's end nor the timer's
// callback runs the rest of the waiting coroutine inside itself.
void resumeOnce(const std::shared_ptr<Race>& race) {
  if (race->resumed || !race->waiter) return;
  race->resumed = true;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [race] { race->waiter.resume(); }, Qt::QueuedConnection);
}

struct RaceAwaiter {
  std::shared_ptr<Race> race;
  bool await_ready() const noexcept { return race->finished || race->timedOut; }
  void await_suspend(std::coroutine_handle<> handle) { race->waiter = handle; }
  void await_resume() const noexcept {}
};

QCoro::Task<> runInto(QCoro::Task<> task, std::shared_ptr<Race> race) {
  try {
    co_await std::move(task);
  } catch (...) {
    race->error = windowErrorText(std::current_exception());
  }
  race->finished = true;
  resumeOnce(race);
}

}  // namespace

QCoro::Task<BoundedWaitResult> awaitWithin(QCoro::Task<> task, qint64 limitMs) {
  auto race = std::make_shared<Race>();
  runInto(std::move(task), race);
  if (!race->finished) {
    race->timer = vn::toolkit::singleShot(limitMs, [weak = std::weak_ptr<Race>(race)] {
      if (auto shared = weak.lock(); shared && !shared->finished) {
        shared->timedOut = true;
        resumeOnce(shared);
      }
    });
    co_await RaceAwaiter{race};
  }
  BoundedWaitResult result;
  result.timedOut = !race->finished;
  result.error = race->error;
  // The timer is not cancelled from inside its own callback: it has already fired or is dropped
  // here, after the waiter resumed from the event loop.
  race->timer.reset();
  co_return result;
}
