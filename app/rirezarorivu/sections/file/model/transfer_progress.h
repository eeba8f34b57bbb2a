#pragma once

#include <QtCore/QList>
#include <QtCore/QtGlobal>

#include <optional>

// One status sample of the running transfer: bytes done at a moment in Unix seconds.
struct TransferProgressSample {
  qint64 transferredBytes = 0;
  qint64 timestamp = 0;
  bool operator==(const TransferProgressSample&) const = default;
};

struct TransferProgressSnapshot {
  qint64 deltaBytes = 0;
  qint64 transferredBytes = 0;
  double progress = 0.0;
  double speed = 0.0;  // bytes per second
  qint64 remainingSeconds = 0;
  QList<TransferProgressSample> window;  // the newest samples, oldest first, at most 5
  std::optional<qint64> reportedTotal;
};

// Turns one sample into progress, speed and time left. `useTotal`: the file size is unknown (or
// the item is a folder), so the core's total is the divisor.
TransferProgressSnapshot computeTransferProgress(qint64 fileSize, const TransferProgressSample& sample,
                                                 qint64 previousTransferred,
                                                 const QList<TransferProgressSample>& window, qint64 totalSize,
                                                 bool useTotal);
