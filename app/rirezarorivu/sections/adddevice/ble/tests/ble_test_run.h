/*
 * Lets a test run a coroutine while moving time by hand. start() and startVoid() launch a task
 * whose outcome lands in a shared BleRun; the test then calls pump() to advance the clock and
 * reads done, value and error. Exceptions are stored instead of thrown, so an expected failure is
 * read like a result.
 */
#pragma once

#include "manual_time_source.h"

#include <QtCore/QCoreApplication>

#include <qcoro/qcorotask.h>

#include <exception>
#include <memory>
#include <optional>

namespace vn::test {

// A task started at once and watched: tests move the manual clock and look at the outcome.
template <typename T>
struct BleRun {
  bool done = false;
  std::optional<T> value;
  std::exception_ptr error;
  // The wrapper's coroutine holds a shared pointer to this run, so its fields stay valid until the
  // task has ended.
  QCoro::Task<void> runner;

  QString errorText() const {
    try {
      if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
      return QString::fromUtf8(e.what());
    }
    return {};
  }
};

struct Unit {};

template <typename T>
QCoro::Task<void> bleRunInto(QCoro::Task<T> task, std::shared_ptr<BleRun<T>> run) {
  try {
    run->value = co_await std::move(task);
  } catch (...) {
    run->error = std::current_exception();
  }
  run->done = true;
}

inline QCoro::Task<void> bleRunIntoVoid(QCoro::Task<void> task, std::shared_ptr<BleRun<Unit>> run) {
  try {
    co_await std::move(task);
    run->value = Unit{};
  } catch (...) {
    run->error = std::current_exception();
  }
  run->done = true;
}

template <typename T>
std::shared_ptr<BleRun<T>> start(QCoro::Task<T> task) {
  auto run = std::make_shared<BleRun<T>>();
  run->runner = bleRunInto<T>(std::move(task), run);
  return run;
}

inline std::shared_ptr<BleRun<Unit>> startVoid(QCoro::Task<void> task) {
  auto run = std::make_shared<BleRun<Unit>>();
  run->runner = bleRunIntoVoid(std::move(task), run);
  return run;
}

// Moves the clock `ms` forward in 1 ms steps, letting queued resumptions run after each.
inline void pump(vn::toolkit::ManualTimeSource& clock, qint64 ms) {
  // Work already queued runs before the clock moves, so timers it sets count from the present
  // time.
  QCoreApplication::processEvents();
  for (qint64 i = 0; i < ms; ++i) {
    clock.advance(1);
    QCoreApplication::processEvents();
  }
  QCoreApplication::processEvents();
}

}  // namespace vn::test
