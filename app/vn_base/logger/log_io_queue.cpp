#include "log_io_queue.h"

#include <cstdio>
#include <exception>

LogIoQueue::LogIoQueue(Operation onIdle) : _onIdle(std::move(onIdle)), _worker([this] { run(); }) {}

LogIoQueue::~LogIoQueue() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _wake.notify_one();
  _worker.join();
}

void LogIoQueue::enqueue(Operation operation) {
  bool wake = false;
  {
    std::lock_guard lock(_mutex);
    _operations.push_back(std::move(operation));
    // A worker that is busy finds the operation on its own; waking costs a system call.
    wake = _sleeping;
  }
  if (wake) _wake.notify_one();
}

void LogIoQueue::waitForIdle() {
  std::unique_lock lock(_mutex);
  _drained.wait(lock, [this] { return _operations.empty() && !_busy; });
}

void LogIoQueue::run() {
  std::deque<Operation> batch;
  std::unique_lock lock(_mutex);
  while (true) {
    _sleeping = true;
    _wake.wait(lock, [this] { return _stopping || !_operations.empty(); });
    _sleeping = false;
    while (!_operations.empty()) {
      // The whole backlog at once: callers then meet a free lock instead of the worker.
      batch.swap(_operations);
      _busy = true;
      lock.unlock();
      for (Operation& operation : batch) {
        try {
          operation();
        } catch (const std::exception& error) {
          // An operation's failure never stops the chain.
          std::fprintf(stderr, "[log_logger] [_enqueueIo] io action error: %s\n", error.what());
        } catch (...) {
          std::fputs("[log_logger] [_enqueueIo] io action error: unknown\n", stderr);
        }
      }
      batch.clear();
      lock.lock();
      if (_operations.empty() && _onIdle) {
        lock.unlock();
        _onIdle();
        lock.lock();
      }
      _busy = false;
    }
    _drained.notify_all();
    if (_stopping && _operations.empty()) return;
  }
}
