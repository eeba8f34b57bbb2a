#pragma once

#include <QtCore/QJsonObject>
#include <QtCore/QList>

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

 private:
  CorePoster();
  ~CorePoster();
  void run();

  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<QJsonObject> _pending;
  bool _stopping = false;
  std::thread _thread;
};

}  // namespace vn::core_standin
