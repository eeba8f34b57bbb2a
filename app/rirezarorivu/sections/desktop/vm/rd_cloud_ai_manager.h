#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <memory>

#include "desktop_setting_enums.h"
#include "time_source.h"

// The session window's side of cloud recording and the AI report: the 30-minute segment timers and
// the window messages that tell the main window a cloud segment started, ended, or that a session
// recording to the cloud or reporting closes. One per window engine, one segment timer per
// session in it: the tabs of a window record apart, and one tab's stop leaves the others running.
class RdCloudAiManager final {
 public:
  static RdCloudAiManager& share();

  // Replaces the running timer of `owner` (a session); `onRestart` runs at every tick (its
  // failure is logged, the timer goes on).
  void startCloudRecordTimer(const void* owner, std::function<QCoro::Task<>()> onRestart);
  void stopCloudRecordTimer(const void* owner);
  bool isCloudRecordTimerRunning(const void* owner) const { return _timers.count(owner) != 0; }
  // Every session's timer (a test's clean-up).
  void stopAllCloudRecordTimers();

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

  struct SegmentTimer {
    std::unique_ptr<vn::toolkit::Timer> timer;
    std::function<QCoro::Task<>()> onRestart;
  };
  std::map<const void*, SegmentTimer> _timers;
  std::function<void(QString, QCborMap)> _sender;
  std::function<QCoro::Task<bool>(QString)> _allowance;
};
