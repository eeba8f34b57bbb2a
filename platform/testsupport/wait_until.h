#pragma once

#include <QtCore/QCoreApplication>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QThread>

#include <algorithm>
#include <functional>

namespace vn::test {

// Runs the event loop until `done` holds or the time-out passes; returns whether it held. Sleeps
// between rounds so a wait on another process does not take a core from it: a millisecond after a
// check that costs nothing, and twice the check's own time (at most 100 ms) after one that asks
// another process, such as a window tool or an app's test seam. Asked back to back, those checks
// kept the processes they wait on from a core (fifteen tool runs a second on a two-core machine).
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
  QDeadlineTimer deadline(timeoutMs);
  QElapsedTimer checking;
  while (true) {
    checking.start();
    if (done()) return true;
    const qint64 checkMs = checking.elapsed();
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(static_cast<unsigned long>(std::clamp<qint64>(2 * checkMs, 1, 100)));
  }
}

}  // namespace vn::test
