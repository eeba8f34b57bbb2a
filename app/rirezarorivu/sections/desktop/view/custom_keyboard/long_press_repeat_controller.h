#pragma once

#include <QtCore/QtGlobal>

#include <functional>
#include <memory>

namespace vn::toolkit {
class Timer;
}

// Repeats an action while a key is held: once at the press, then after the initial delay every
// interval until cancelled. Runs on the time seam, so tests drive it with a manual clock.
class LongPressRepeatController final {
 public:
  explicit LongPressRepeatController(qint64 initialDelayMs = 500, qint64 repeatIntervalMs = 50);
  ~LongPressRepeatController();

  // Cancels a running repeat, calls `action` at once and starts the delay.
  void start(std::function<void()> action);
  // Stops both timers; nothing happens when none runs.
  void cancel();
  bool isRunning() const { return _delayTimer != nullptr || _repeatTimer != nullptr; }

  qint64 initialDelayMs() const { return _initialDelayMs; }
  qint64 repeatIntervalMs() const { return _repeatIntervalMs; }

 private:
  void startRepeating();

  qint64 _initialDelayMs;
  qint64 _repeatIntervalMs;
  std::function<void()> _action;
  std::unique_ptr<vn::toolkit::Timer> _delayTimer;
  std::unique_ptr<vn::toolkit::Timer> _repeatTimer;
  // Tells a running callback that the controller is gone (an action may delete its key).
  std::shared_ptr<bool> _alive = std::make_shared<bool>(true);

  Q_DISABLE_COPY_MOVE(LongPressRepeatController)
};
