#pragma once

#include <qcoro/qcorotask.h>

// Keeps the screen on through the session bus's screen-saver service. Without the service the
// calls only write a debug line. Enabling twice keeps one inhibition.
class WakeLock final {
 public:
  static QCoro::Task<> enable();
  static QCoro::Task<> disable();
};
