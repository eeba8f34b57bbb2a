/*
 * Keeps the download dialog's current state and passes each change through emitState(), which
 * stores it before signalling, so a slot that calls state() already sees the new one. After
 * dispose() states are still stored but no longer signalled.
 */
#include "nabbit_view_model.h"

#include <QtCore/QDateTime>

#include "time_source.h"

namespace {

qint64 startOf2000() { return QDateTime(QDate(2000, 1, 1), QTime(0, 0)).toMSecsSinceEpoch(); }

}  // namespace

void NabbitViewModel::emitState(NabbitDownloadDialogState state) {
  _state = state;
  if (!_disposed) Q_EMIT stateChanged(_state);
}

void NabbitViewModel::resetDownloadDialog() { emitState({}); }

void NabbitViewModel::updateDownloadProgress(int progress) {
  const qint64 now = vn::toolkit::nowMs();
  if (_lastProgressAt == 0) _lastProgressAt = startOf2000();
  // Both conditions must hold: 40 followed by 40 after 60 ms is dropped, while 41 passes at once.
  if (progress == _lastProgress && now - _lastProgressAt < 100) return;
  _lastProgress = progress;
  _lastProgressAt = now;
  emitState({progress, _state.phase, _state.shouldDismiss});
}

void NabbitViewModel::markExtracting() { emitState({0, NabbitDownloadDialogPhase::extracting, false}); }

void NabbitViewModel::markSuccess() { emitState({100, NabbitDownloadDialogPhase::success, false}); }

void NabbitViewModel::markDownloadFailed() { emitState({0, NabbitDownloadDialogPhase::downloadFailed, false}); }

void NabbitViewModel::markExtractFailed() { emitState({0, NabbitDownloadDialogPhase::extractFailed, false}); }

void NabbitViewModel::dismissDownloadDialog() {
  // A second dismissal emits nothing; the first keeps the phase, so the dialog closes without
  // changing its texts.
  if (_state.shouldDismiss) return;
  emitState({0, _state.phase, true});
}

void NabbitViewModel::dispose() { _disposed = true; }
