#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantList>

#include <qcoro/qcorotask.h>

#include <memory>

#include "switch_version_download_status.h"
#include "time_source.h"

namespace vn::core_link {
class VNMsgHeaderView;
}

// Drives the switch to the classic client: the download of its UI shell by the local service
// (with simulated progress while the service works), and the moment of the switch, which waits
// for open blocking tasks. One per main window (provider entry). Timers run on the time seam.
class SwitchVersionViewModel final : public QObject {
  Q_OBJECT

 public:
  static constexpr int kDownloadKind = 7;
  static constexpr int kDownloadBeginId = 1255;
  static constexpr int kDownloadResultId = 1099;
  static constexpr qint64 kDownloadBeginTimeoutMs = 10'000;
  static constexpr qint64 kSwitchDelayMs = 500;

  explicit SwitchVersionViewModel(QObject* parent = nullptr);
  ~SwitchVersionViewModel() override;

  SwitchVersionDownloadStatus downloadStatus() const { return _downloadStatus; }
  int progress() const { return _progress; }
  bool autoSwitchEnabled() const { return _autoSwitchEnabled; }
  void setAutoSwitchEnabled(bool enabled) { _autoSwitchEnabled = enabled; }
  int blockingTaskCount() const { return _blockingTaskCount; }
  bool pendingSwitchAfterDownload() const { return _pendingSwitchAfterDownload; }

  // Starts the download unless one runs.
  QCoro::Task<> switchToOldVersion();
  bool checkOldVersionExist() const;
  void beginBlockingTask();
  void endBlockingTask();
  // Marks the app as exiting and switches 500 ms later.
  void switchVersionAndExitApp();
  // Hands over, asks the service to switch and starts the classic client. On any failure the app
  // stays open and is no longer marked as exiting.
  QCoro::Task<> switchVersion();

  void callbackVNRPCMsgNotify(int id, const QVariantList& message, const vn::core_link::VNMsgHeaderView& header);
  void dispose();

  // The version parameter of the download for an app version ("16.8.0.34767" → "16.8.0.34766").
  static QString versionParamOf(const QString& appVersion);

 Q_SIGNALS:
  void changed();

 private:
  class Listener;

  void _startProgress();
  void _scheduleProgressTick();
  void _finishProgress();
  void _onDownloadBegin(const QVariantList& message);
  void _onDownloadBeginTimeout();
  // False, with a log line, for an end that arrives when no download runs.
  bool _downloadEndIsCurrent(const QString& method) const;
  void _onDownloadVersionFailed();
  void _onDownloadVersionSuccess();
  QCoro::Task<> _downloadOldVersion();

  SwitchVersionDownloadStatus _downloadStatus = SwitchVersionDownloadStatus::idle;
  bool _autoSwitchEnabled = true;
  int _progress = 0;
  std::unique_ptr<vn::toolkit::Timer> _progressTimer;
  std::unique_ptr<vn::toolkit::Timer> _downloadBeginTimer;
  std::unique_ptr<vn::toolkit::Timer> _switchTimer;
  int _blockingTaskCount = 0;
  bool _pendingSwitchAfterDownload = false;
  std::shared_ptr<Listener> _listener;
  bool _disposed = false;
};
