#pragma once

#include <QtCore/QEventLoop>
#include <QtCore/QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace vn::test {

// Thrown by awaitTask when the task did not finish in time.
class AwaitTimeout : public std::runtime_error {
 public:
  AwaitTimeout() : std::runtime_error("task did not finish before the time-out") {}
};

namespace detail {

template <typename T>
struct AwaitState {
  std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
  std::exception_ptr error;
  bool done = false;
  QEventLoop* loop = nullptr;
};

// Owns the state through a shared pointer: after a time-out the task may still finish later,
// when the caller's frame is long gone.
template <typename T>
QCoro::Task<> runInto(QCoro::Task<T> task, std::shared_ptr<AwaitState<T>> state) {
  try {
    if constexpr (std::is_void_v<T>) {
      co_await std::move(task);
      state->value = true;
    } else {
      state->value = co_await std::move(task);
    }
  } catch (...) {
    state->error = std::current_exception();
  }
  state->done = true;
  if (state->loop != nullptr) {
    state->loop->quit();
  }
}

}  // namespace detail

// Runs the event loop until `task` finishes and returns its value; rethrows what the task threw;
// throws AwaitTimeout when it takes longer than `timeout`.
template <typename T>
T awaitTask(QCoro::Task<T> task, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  auto state = std::make_shared<detail::AwaitState<T>>();
  QEventLoop loop;
  state->loop = &loop;
  auto runner = detail::runInto<T>(std::move(task), state);
  if (!state->done) {
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    loop.exec();
  }
  state->loop = nullptr;
  if (!state->done) {
    throw AwaitTimeout();
  }
  if (state->error) {
    std::rethrow_exception(state->error);
  }
  if constexpr (!std::is_void_v<T>) {
    return std::move(*state->value);
  }
}

}  // namespace vn::test
