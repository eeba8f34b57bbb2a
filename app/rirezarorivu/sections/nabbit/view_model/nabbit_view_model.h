#pragma once

#include <QtCore/QObject>

// The download dialog's phases, in the order a download moves through them.
enum class NabbitDownloadDialogPhase { downloading, downloadFailed, extracting, extractFailed, success };

// One state of the download dialog: immutable, a new one for each change.
struct NabbitDownloadDialogState {
  int progress = 0;
  NabbitDownloadDialogPhase phase = NabbitDownloadDialogPhase::downloading;
  bool shouldDismiss = false;

  bool operator==(const NabbitDownloadDialogState&) const = default;
  // The progress as the bar and its label draw it (0 to 100).
  int shownProgress() const { return progress < 0 ? 0 : (progress > 100 ? 100 : progress); }
};

// The uninstall dialog's phases and states.
enum class NabbitUninstallPhase { uninstalling, completed };
struct NabbitUninstallDialogState {
  NabbitUninstallPhase phase = NabbitUninstallPhase::uninstalling;
  bool shouldDismiss = false;

  bool operator==(const NabbitUninstallDialogState&) const = default;
};

// The state of the companion agent's download dialog. A dialog reads `state()` when it opens and
// then follows `stateChanged`, so one shown again after "Run in Background" never starts blank.
// Repeated progress within 100 ms is dropped, so a fast download does not rebuild the dialog for
// every block.
class NabbitViewModel final : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  const NabbitDownloadDialogState& state() const { return _state; }

  void resetDownloadDialog();
  void updateDownloadProgress(int progress);
  void markExtracting();
  void markSuccess();
  void markDownloadFailed();
  void markExtractFailed();
  void dismissDownloadDialog();
  void dispose();

 Q_SIGNALS:
  void stateChanged(const NabbitDownloadDialogState& state);

 private:
  void emitState(NabbitDownloadDialogState state);

  NabbitDownloadDialogState _state;
  int _lastProgress = -1;
  qint64 _lastProgressAt = 0;  // the start of 2000 (local time) until the first report
  bool _disposed = false;
};
