#pragma once

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFuture>
#include <QtCore/QThreadPool>

#include <utility>

// The one worker thread on which every store touches the disk. Jobs run one at a time in the order
// they were queued, so two writes of one store reach the disk in call order while the UI thread
// only awaits them.
class StoreIoQueue final {
 public:
  static StoreIoQueue& share();

  template <typename Job>
  auto run(Job&& job) {
    return QtConcurrent::run(&_pool, std::forward<Job>(job));
  }

  // Blocks until every queued job has run (exit path and tests).
  void waitForIdle();

 private:
  StoreIoQueue();
  Q_DISABLE_COPY_MOVE(StoreIoQueue)

  QThreadPool _pool;
};
