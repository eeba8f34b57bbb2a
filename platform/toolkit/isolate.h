#pragma once

#include <QtCore/QFuture>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace vn::toolkit {

namespace detail {

// Runs `job` on the isolate thread pool; the future finishes when the job has returned.
QFuture<void> startIsolateJob(std::function<void()> job);

template <typename T>
struct IsolateSlot {
  std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
  std::exception_ptr error;
};

// A coroutine over the result type only: the caller's callable type (often a lambda in an
// anonymous namespace) stays out of the coroutine frame.
template <typename T>
QCoro::Task<T> runIsolate(std::function<T()> job) {
  auto slot = std::make_shared<IsolateSlot<T>>();
  // The future is a local, not a temporary of the co_await expression: GCC 12 mishandles
  // temporaries there.
  QFuture<void> done = startIsolateJob([job = std::move(job), slot]() {
    try {
      if constexpr (std::is_void_v<T>) {
        job();
        slot->value = true;
      } else {
        slot->value.emplace(job());
      }
    } catch (...) {
      slot->error = std::current_exception();
    }
  });
  co_await done;
  if (slot->error) {
    std::rethrow_exception(slot->error);
  }
  if constexpr (!std::is_void_v<T>) {
    co_return std::move(*slot->value);
  }
}

}  // namespace detail

// One-shot work on a thread that shares no objects with the caller.
class Isolate final {
 public:
  // Runs fn() on a worker thread; the awaiting coroutine resumes on its own thread (which needs
  // an event loop) with fn's result, or with the exception fn threw rethrown. fn must own what it
  // uses: capture values, not references or pointers to the caller's objects.
  template <typename Fn>
  static auto run(Fn fn) -> QCoro::Task<std::invoke_result_t<Fn&>>;
};

template <typename Fn>
auto Isolate::run(Fn fn) -> QCoro::Task<std::invoke_result_t<Fn&>> {
  using T = std::invoke_result_t<Fn&>;
  return detail::runIsolate<T>([work = std::make_shared<Fn>(std::move(fn))]() -> T {
    return (*work)();
  });
}

}  // namespace vn::toolkit
