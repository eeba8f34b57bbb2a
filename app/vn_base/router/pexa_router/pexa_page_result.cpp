#include "pexa_page_result.h"

#include <QtCore/QCoreApplication>

#include <coroutine>
#include <vector>

struct PexaPageResult::State {
  bool done = false;
  QVariant value;
  std::vector<std::coroutine_handle<>> waiters;
};

namespace {

struct ResultAwaiter {
  std::shared_ptr<PexaPageResult::State> state;
  bool await_ready() const noexcept { return state->done; }
  void await_suspend(std::coroutine_handle<> waiter) { state->waiters.push_back(waiter); }
  QVariant await_resume() const { return state->value; }
};

// The state travels by value: the page (and its completer) may be gone when the task resumes.
// The awaiter is a local: GCC 12 destroys a temporary inside a co_await expression twice.
QCoro::Task<QVariant> awaitState(std::shared_ptr<PexaPageResult::State> state) {
  ResultAwaiter awaiter{std::move(state)};
  QVariant value = co_await awaiter;
  co_return value;
}

}  // namespace

PexaPageResult::PexaPageResult() : _state(std::make_shared<State>()) {}

bool PexaPageResult::isCompleted() const { return _state->done; }

bool PexaPageResult::complete(const QVariant& value) {
  if (_state->done) return false;
  _state->done = true;
  _state->value = value;
  std::vector<std::coroutine_handle<>> waiters;
  waiters.swap(_state->waiters);
  QCoreApplication* application = QCoreApplication::instance();
  for (const std::coroutine_handle<> waiter : waiters) {
    if (application == nullptr) {
      waiter.resume();
    } else {
      QMetaObject::invokeMethod(application, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }
  }
  return true;
}

QCoro::Task<QVariant> PexaPageResult::future() const { return awaitState(_state); }

QCoro::Task<QVariant> PexaPageResult::none() { co_return QVariant(); }
