#pragma once

#include <qcoro/qcorotask.h>

// The index page's hook for a change of the network exception: nothing in the window's size
// depends on it on this platform, so it only leaves a trace in the log.
class ExpandNotification final {
 public:
  ExpandNotification() = delete;

  static QCoro::Task<> handleWindowSize();
};
