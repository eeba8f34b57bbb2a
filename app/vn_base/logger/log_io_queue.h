#pragma once

#include <QtCore/QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// The file log's IO queue: one worker thread that runs file operations one at a time, in the
// order they were queued. Callers only queue and return; `onIdle` runs on the worker whenever the
// queue has drained (the file log flushes there, so a burst of lines costs one flush).
class LogIoQueue final {
 public:
  using Operation = std::function<void()>;

  explicit LogIoQueue(Operation onIdle = {});
  // Runs what is still queued, then stops the worker.
  ~LogIoQueue();

  void enqueue(Operation operation);
  // Blocks until every operation queued before the call has run (exit and tests). Must not be
  // called from the worker itself.
  void waitForIdle();
  bool isWorkerThread() const { return std::this_thread::get_id() == _worker.get_id(); }

 private:
  void run();

  Operation _onIdle;
  std::mutex _mutex;
  std::condition_variable _wake;
  std::condition_variable _drained;
  std::deque<Operation> _operations;
  bool _busy = false;
  bool _sleeping = false;
  bool _stopping = false;
  std::thread _worker;

  LogIoQueue(const LogIoQueue&) = delete;
  LogIoQueue& operator=(const LogIoQueue&) = delete;
};
