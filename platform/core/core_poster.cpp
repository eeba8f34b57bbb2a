#include "core_poster.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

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
  QList<std::pair<qint64, QJsonObject>> timed;
  for (const QJsonObject& command : commands) {
    timed.append({0, command});
  }
  queueTimed(timed);
}

void CorePoster::queueTimed(const QList<std::pair<qint64, QJsonObject>>& commands) {
  {
    std::lock_guard lock(_mutex);
    Clock::time_point due = Clock::now();
    for (const auto& [delayMs, command] : commands) {
      due += std::chrono::milliseconds(std::max<qint64>(0, delayMs));
      auto at = _pending.end();
      while (at != _pending.begin() && std::prev(at)->first > due) {
        --at;
      }
      _pending.insert(at, {due, command});
    }
  }
  _wake.notify_all();
}

void CorePoster::run() {
  for (;;) {
    QJsonObject command;
    {
      std::unique_lock lock(_mutex);
      for (;;) {
        _wake.wait(lock, [this] { return _stopping || !_pending.empty(); });
        if (_stopping || _pending.empty()) {
          return;
        }
        const Clock::time_point due = _pending.front().first;
        if (Clock::now() >= due) {
          break;
        }
        _wake.wait_until(lock, due);
      }
      command = _pending.front().second;
      _pending.pop_front();
    }
    const QString error = StandinCore::instance().post(command);
    if (!error.isEmpty()) {
      std::fprintf(stderr, "[core standin] post failed: %s\n", error.toUtf8().constData());
    }
  }
}

}  // namespace vn::core_standin
