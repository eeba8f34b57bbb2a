#include "transfer_progress.h"

#include <algorithm>

namespace {

constexpr qsizetype kWindowSize = 5;

// A sample from an earlier second, or one that jumps back over the previous amount (the core
// restarted the file), starts the window again.
QList<TransferProgressSample> updatedWindow(const QList<TransferProgressSample>& old,
                                            const TransferProgressSample& sample, qint64 previous) {
  QList<TransferProgressSample> window = old;
  if (window.isEmpty()) {
    window.append(sample);
    return window;
  }
  const TransferProgressSample& newest = window.last();
  if (sample.timestamp < newest.timestamp ||
      (previous > 0 && newest.transferredBytes < previous && sample.transferredBytes >= previous)) {
    return {sample};
  }
  window.append(sample);
  return window;
}

}  // namespace

TransferProgressSnapshot computeTransferProgress(qint64 fileSize, const TransferProgressSample& sample,
                                                 qint64 previousTransferred,
                                                 const QList<TransferProgressSample>& window, qint64 totalSize,
                                                 bool useTotal) {
  TransferProgressSnapshot snapshot;
  const qint64 done = sample.transferredBytes;
  snapshot.deltaBytes = std::max<qint64>(0, done - previousTransferred);
  snapshot.transferredBytes = done;
  if (fileSize <= 0) snapshot.reportedTotal = totalSize;

  const qint64 divisor = useTotal ? totalSize : fileSize;
  snapshot.progress = divisor > 0 ? std::max(0.0, static_cast<double>(done) / static_cast<double>(divisor)) : 0.0;

  snapshot.window = updatedWindow(window, sample, previousTransferred);
  while (snapshot.window.size() > kWindowSize) snapshot.window.removeFirst();

  if (snapshot.window.size() >= 2) {
    const TransferProgressSample& oldest = snapshot.window.first();
    const TransferProgressSample& newest = snapshot.window.last();
    const qint64 bytes = std::max<qint64>(0, newest.transferredBytes - oldest.transferredBytes);
    const qint64 seconds = newest.timestamp - oldest.timestamp;
    if (seconds >= 1) {
      snapshot.speed = std::max(1.0, static_cast<double>(bytes) / static_cast<double>(seconds));
    }
  }

  if (snapshot.speed > 1.0) {
    // A folder's total is all the estimate knows; what is left of it is not reported.
    const double left = useTotal ? static_cast<double>(totalSize) : static_cast<double>(fileSize - done);
    snapshot.remainingSeconds = std::max<qint64>(0, static_cast<qint64>(left / snapshot.speed));
  }
  return snapshot;
}
