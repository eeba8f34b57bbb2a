#pragma once

#include <QtCore/QtGlobal>

#include <functional>
#include <memory>

#include "time_source.h"

// A periodic timer that can be restarted: it runs from construction, and reset() puts the next
// tick one full period away. Ticks come through the program's time seam on the creating thread.
class PexaTimer final : public vn::toolkit::Timer {
 public:
  using Callback = std::function<void(PexaTimer& timer)>;

  PexaTimer(qint64 periodMs, Callback callback);
  ~PexaTimer() override;
  PexaTimer(const PexaTimer&) = delete;
  PexaTimer& operator=(const PexaTimer&) = delete;

  // Cancels the running timer and starts a new one; the tick count starts again from 0.
  void reset();
  // Harmless on a stopped timer.
  void cancel() override;
  bool isActive() const override;
  // Ticks of the running timer since it started.
  qint64 tick() const { return _tick; }
  qint64 periodMs() const { return _periodMs; }

 private:
  void start();

  qint64 _periodMs;
  Callback _callback;
  std::unique_ptr<vn::toolkit::Timer> _running;
  qint64 _tick = 0;
  // Tells a tick queued for a timer that was replaced meanwhile not to run.
  std::shared_ptr<quint64> _generation = std::make_shared<quint64>(0);
};
