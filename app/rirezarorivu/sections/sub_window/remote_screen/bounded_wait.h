#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

// How a bounded wait ended.
struct BoundedWaitResult {
  bool timedOut = false;
  // The failure's text when the task failed.
  std::optional<QString> error;
};

// Waits for `task` at most `limitMs` of the installed clock. A task that outlives the bound runs
// on unobserved; its late end is ignored.
QCoro::Task<BoundedWaitResult> awaitWithin(QCoro::Task<> task, qint64 limitMs);
