#include "rd_cloud_ai_manager.h"

#include "app_window_manager.h"
#include "cloud_record_video_mgr.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

RdCloudAiManager& RdCloudAiManager::share() {
  static RdCloudAiManager manager;
  return manager;
}

void RdCloudAiManager::startCloudRecordTimer(const void* owner, std::function<QCoro::Task<>()> onRestart) {
  stopCloudRecordTimer(owner);
  VnLogger::debug(u"[RdCloudAiManager] startCloudRecordTimer interval="_s + QString::number(kIntervalSeconds));
  SegmentTimer& entry = _timers[owner];
  entry.onRestart = std::move(onRestart);
  entry.timer = vn::toolkit::periodic(kIntervalSeconds * 1000, [this, owner] {
    const auto found = _timers.find(owner);
    if (found == _timers.end() || !found->second.onRestart) return;
    [](std::function<QCoro::Task<>()> restart) -> QCoro::Task<> {
      try {
        auto running = restart();
        co_await std::move(running);
      } catch (const std::exception& error) {
        VnLogger::debug(u"[RdCloudAiManager] error in onRestart: "_s + QString::fromUtf8(error.what()) + u"\n"_s);
      }
    }(found->second.onRestart);
  });
}

void RdCloudAiManager::stopCloudRecordTimer(const void* owner) {
  if (_timers.erase(owner) == 0) return;
  VnLogger::debug(u"[RdCloudAiManager] stopCloudRecordTimer"_s);
}

void RdCloudAiManager::stopAllCloudRecordTimers() {
  if (_timers.empty()) return;
  _timers.clear();
  VnLogger::debug(u"[RdCloudAiManager] stopCloudRecordTimer"_s);
}

void RdCloudAiManager::send(const QString& method, const QCborMap& payload) {
  if (_sender) {
    _sender(method, payload);
    return;
  }
  // Delivery is all a session waits for: the main window answers none of these.
  [](QString name, QCborMap data) -> QCoro::Task<> {
    try {
      auto sending = AppWindowManager::share().sendMessageToMain(name, data);
      co_await std::move(sending);
    } catch (const std::exception& error) {
      VnLogger::warning(u"[RdCloudAiManager] [send] "_s + name + u": "_s + QString::fromUtf8(error.what()));
    }
  }(method, payload);
}

void RdCloudAiManager::sendStartRecordVideoToMain(const QCborMap& payload) {
  send(u"startCloudRecordVideoFile"_s, payload);
}

void RdCloudAiManager::sendUploadRecordVideoToMain(const QCborMap& payload) {
  send(u"uploadCloudRecordVideoFile"_s, payload);
}

void RdCloudAiManager::closeAiAndCloudRecord(bool aiReportOn, bool recording, RecordVideoEnum currentMode) {
  const bool cloud = recording && currentMode == RecordVideoEnum::cloudRecord;
  if (!cloud && !aiReportOn) return;
  sendCloseAiAndRecordVideoToMain({{u"isRecording"_s, cloud}, {u"isAiReporting"_s, aiReportOn}});
}

void RdCloudAiManager::sendCloseAiAndRecordVideoToMain(const QCborMap& payload) {
  send(u"closeAiAndCloudRecordVideoTip"_s, payload);
}

QCoro::Task<bool> RdCloudAiManager::isFeaturesCloudRecordVideo(QString remoteId) {
  if (_allowance) {
    auto checking = _allowance(remoteId);
    co_return co_await std::move(checking);
  }
  auto checking = CloudRecordVideoMgr::share().checkAllowUpload(remoteId);
  co_return co_await std::move(checking);
}
