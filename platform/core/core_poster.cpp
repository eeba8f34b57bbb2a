#include "core_poster.h"

#include <cstdio>

#include "standin_core.h"

namespace vn::core_standin {

CorePoster& CorePoster::instance() {
  static CorePoster poster;
  return poster;
}

CorePoster::CorePoster() : _thread([this] { run(); }) {}

CorePoster::~CorePoster() {
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
  }
  _wake.notify_all();
  _thread.join();
}

void CorePoster::queue(const QList<QJsonObject>& commands) {
  {
    std::lock_guard lock(_mutex);
    for (const QJsonObject& command : commands) {
      _pending.push_back(command);
    }
  }
  _wake.notify_all();
}

void CorePoster::run() {
  for (;;) {
    QJsonObject command;
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [this] { return _stopping || !_pending.empty(); });
      if (_pending.empty()) {
        return;
      }
      command = _pending.front();
      _pending.pop_front();
    }
    const QString error = StandinCore::instance().post(command);
    if (!error.isEmpty()) {
      std::fprintf(stderr, "[core standin] post failed: %s\n", error.toUtf8().constData());
    }
  }
}

}  // namespace vn::core_standin
