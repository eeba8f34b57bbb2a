#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

// Event-loop helpers of the benchmarks that drive engines: a benchmark body is plain code, so it
// turns the loop itself while it waits.

// Turns the event loop until `done` or the time-out; the result of `done` at the end.
inline bool spinUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

// Runs `task` to its end (or the time-out of spinUntil); its value, else T().
template <typename T>
T runTask(QCoro::Task<T> task) {
  std::optional<T> value;
  [](QCoro::Task<T> t, std::optional<T>* out) -> QCoro::Task<> { *out = co_await std::move(t); }(
      std::move(task), &value);
  spinUntil([&value] { return value.has_value(); });
  return value.value_or(T());
}
