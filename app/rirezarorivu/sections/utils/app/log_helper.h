#pragma once

#include <qcoro/qcorotask.h>

// The log folder the remote-control configuration names, for the tray's and the native menu's
// "Logs" entries.
class LogHelper final {
 public:
  LogHelper() = delete;

  // Opens the configured log folder through the shell helper; false when none is configured or
  // the shell refused it.
  static QCoro::Task<bool> openLogPath();
};
