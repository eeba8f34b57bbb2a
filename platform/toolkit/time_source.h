#pragma once

#include <QtCore/QtGlobal>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace vn::toolkit {

// A running timer. Destroying it cancels it; destroy it on the thread that created it.
class Timer {
 public:
  virtual ~Timer() = default;
  virtual void cancel() = 0;
  virtual bool isActive() const = 0;
};

// The clock and timers of the program, behind one seam so that tests can drive time.
class TimeSource {
 public:
  virtual ~TimeSource() = default;

  // Wall-clock time, milliseconds since the Unix epoch.
  virtual qint64 nowMs() const = 0;
  // A clock that never goes back, in milliseconds from an arbitrary start.
  virtual qint64 monotonicMs() const = 0;

  // Calls `callback` once after `delayMs` (negative counts as 0).
  virtual std::unique_ptr<Timer> singleShot(qint64 delayMs, std::function<void()> callback) = 0;
  // Calls `callback` every `intervalMs` (at least 1) until the timer is cancelled.
  virtual std::unique_ptr<Timer> periodic(qint64 intervalMs, std::function<void()> callback) = 0;
};

// The installed source (the system one unless a test installed another).
std::shared_ptr<TimeSource> timeSource();
// Installs `source`; nullptr puts the system source back.
void installTimeSource(std::shared_ptr<TimeSource> source);

// Shortcuts through the installed source.
qint64 nowMs();
qint64 monotonicMs();
std::unique_ptr<Timer> singleShot(qint64 delayMs, std::function<void()> callback);
std::unique_ptr<Timer> periodic(qint64 intervalMs, std::function<void()> callback);

// Resumes after `ms` of the installed source's time. With the system source the awaiting thread
// needs an event loop; with ManualTimeSource it resumes inside advance().
QCoro::Task<> sleepFor(qint64 ms);

// Installs a source for the life of the guard and puts back the previous one afterwards.
class ScopedTimeSource {
 public:
  explicit ScopedTimeSource(std::shared_ptr<TimeSource> source);
  ~ScopedTimeSource();
  ScopedTimeSource(const ScopedTimeSource&) = delete;
  ScopedTimeSource& operator=(const ScopedTimeSource&) = delete;

 private:
  std::shared_ptr<TimeSource> _previous;
};

// The system source: QDateTime, QElapsedTimer and QTimer on the calling thread's event loop.
std::shared_ptr<TimeSource> systemTimeSource();

}  // namespace vn::toolkit
