#pragma once

// What the benchmarks share: a log sink that drops every line (the benchmarks measure the work,
// not the console) and a task awaited on a local event loop.

#include <QtCore/QEventLoop>

#include <qcoro/qcorotask.h>

#include <optional>

#include "i_logger.h"

namespace vn::bench {

class QuietLogger final : public ILogger {
 public:
  void logInfo(const QString&) override {}
  void logDebug(const QString&) override {}
  void logWarning(const QString&) override {}
  void logError(const QString&, const std::optional<QString>&) override {}
  void logRaw(const QString&) override {}
};

namespace detail {

template <typename T>
QCoro::Task<> runInto(QCoro::Task<T> task, std::optional<T>* out, QEventLoop* loop, bool* done) {
  *out = co_await std::move(task);
  *done = true;
  loop->quit();
}

}  // namespace detail

// The task's value, the event loop run until it is there.
template <typename T>
T runSync(QCoro::Task<T> task) {
  std::optional<T> result;
  QEventLoop loop;
  bool done = false;
  auto runner = detail::runInto(std::move(task), &result, &loop, &done);
  if (!done) {
    loop.exec();
  }
  return std::move(*result);
}

}  // namespace vn::bench
