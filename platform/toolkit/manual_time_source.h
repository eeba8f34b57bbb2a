#pragma once

#include "time_source.h"

#include <QtCore/QtGlobal>

#include <functional>
#include <memory>

namespace vn::toolkit {

// A clock that stands still until a test moves it. Timers fire only inside advance(), on the
// thread that calls it.
class ManualTimeSource final : public TimeSource {
 public:
  explicit ManualTimeSource(qint64 wallStartMs = 1'700'000'000'000, qint64 monotonicStartMs = 0);
  ~ManualTimeSource() override;

  qint64 nowMs() const override;
  qint64 monotonicMs() const override;
  std::unique_ptr<Timer> singleShot(qint64 delayMs, std::function<void()> callback) override;
  std::unique_ptr<Timer> periodic(qint64 intervalMs, std::function<void()> callback) override;

  // Moves both clocks forward by `ms`, firing every timer that falls due on the way in due
  // order (equal due times: in arming order), each with the clocks set to its due time; a
  // periodic timer fires once per elapsed interval. Timers armed by a callback fire in the same
  // call when they fall due before its end.
  void advance(qint64 ms);
  // Sets the wall clock alone (a user changing the system time); fires nothing.
  void setNowMs(qint64 wallMs);
  // Timers waiting to fire.
  int pendingTimerCount() const;

 private:
  struct State;
  class ManualTimer;
  std::unique_ptr<Timer> arm(qint64 delayMs, qint64 intervalMs, std::function<void()> callback);

  std::shared_ptr<State> _state;  // shared with the timers, which may outlive the source
};

}  // namespace vn::toolkit
