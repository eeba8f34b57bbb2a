#pragma once

#include <QtCore/QtGlobal>

#include <functional>
#include <memory>

namespace vn::toolkit {
class Timer;
}

// A callback run at once and then every interval, through a chain of one-shot timers on the time
// seam: each tick schedules the next, so a slow callback never piles ticks up. The callback gets
// the pending timer (none on the first run). Destroying it stops the chain. UI thread only.
class RecursiveTimer final {
 public:
  using Callback = std::function<void(vn::toolkit::Timer* pending)>;

  RecursiveTimer(qint64 intervalMs, Callback callback);
  ~RecursiveTimer();
  RecursiveTimer(const RecursiveTimer&) = delete;
  RecursiveTimer& operator=(const RecursiveTimer&) = delete;

  // Runs the callback now; a chain already pending is kept, not doubled.
  void start();
  // Cancels the pending tick; nothing runs until the next start().
  void stop();
  bool isPending() const;
  qint64 interval() const { return _interval; }

 private:
  void _scheduleNextTick();

  qint64 _interval;
  Callback _callback;
  std::unique_ptr<vn::toolkit::Timer> _timer;
  // Counts stop() calls, so a stop from inside a tick ends the chain.
  quint64 _stops = 0;
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};
