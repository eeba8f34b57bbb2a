#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "desktop_setting_enums.h"
#include "time_source.h"

// The session window's side of cloud recording and the AI report: the 30-minute segment timer and
// the window messages that tell the main window a cloud segment started, ended, or that a session
// recording to the cloud or reporting closes. One per window engine: a new timer of any session
// replaces the last.
class RdCloudAiManager final {
 public:
  static RdCloudAiManager& share();

  // Replaces a running timer; `onRestart` runs at every tick (its failure is logged, the timer
  // goes on).
  void startCloudRecordTimer(std::function<QCoro::Task<>()> onRestart);
  void stopCloudRecordTimer();
  bool isCloudRecordTimerRunning() const { return _timer != nullptr; }

  void sendStartRecordVideoToMain(const QCborMap& payload);
  void sendUploadRecordVideoToMain(const QCborMap& payload);
  // The closing notice, only when a cloud recording runs or the AI report is on.
  void closeAiAndCloudRecord(bool aiReportOn, bool recording, RecordVideoEnum currentMode);
  void sendCloseAiAndRecordVideoToMain(const QCborMap& payload);
  QCoro::Task<bool> isFeaturesCloudRecordVideo(QString remoteId);

  // The window-message sender and the allowance check (tests put recorders here); unset: the main
  // window through the hub, and the cloud-recording manager.
  void setMessageSender(std::function<void(QString, QCborMap)> sender) { _sender = std::move(sender); }
  void setAllowanceCheck(std::function<QCoro::Task<bool>(QString)> check) { _allowance = std::move(check); }

  static constexpr qint64 kIntervalSeconds = 1800;

 private:
  RdCloudAiManager() = default;
  void send(const QString& method, const QCborMap& payload);

  std::unique_ptr<vn::toolkit::Timer> _timer;
  std::function<QCoro::Task<>()> _onRestart;
  std::function<void(QString, QCborMap)> _sender;
  std::function<QCoro::Task<bool>(QString)> _allowance;
};
