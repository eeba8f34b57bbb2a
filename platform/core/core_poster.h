#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace vn::core_standin {

// The stand-in's core thread: posts scripted messages after the call that caused them has
// returned, in the order they were queued, as the real core posts from its own threads.
class CorePoster final {
 public:
  static CorePoster& instance();

  // Queues "post" commands (see StandinCore); a failed post is printed to standard error.
  void queue(const QList<QJsonObject>& commands);
  // Queues commands each due `delayMs` after the one before it (the first after now). Posts due
  // at the same time keep their order.
  void queueTimed(const QList<std::pair<qint64, QJsonObject>>& commands);

 private:
  CorePoster();
  ~CorePoster();
  void run();

  std::mutex _mutex;
  std::condition_variable _wake;
  using Clock = std::chrono::steady_clock;
  std::deque<std::pair<Clock::time_point, QJsonObject>> _pending;
  bool _stopping = false;
  std::thread _thread;
};

}  // namespace vn::core_standin
