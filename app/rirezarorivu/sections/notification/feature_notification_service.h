#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

#include "feature_guide/feature_notification_actions.h"

namespace vn::toolkit {
class Timer;
}

// The main window's session-log notices: remote-desktop windows say that an AI report or a cloud
// recording ended, and one dialog at a time tells the user where to find the result. Notices
// arriving within 1200 ms of the first merge into one; while a dialog is open, other kinds wait
// (once each) and a kind already shown is dropped. It also passes the start and the upload of
// cloud recordings on to the recording manager. Main window, UI thread only.
class FeatureNotificationService final : public FeatureNotificationHost {
 public:
  static constexpr qint64 kGatherMs = 1200;

  static FeatureNotificationService& share();

  // "closeAiAndCloudRecordVideoTip": `isRecording`, `isAiReporting`.
  void handleShowDialog(const QCborMap& data);
  // "startCloudRecordVideoFile".
  void handleStartCloudRecordVideo(const QCborMap& data);
  // "uploadCloudRecordVideoFile": the file's digest and size are read off the UI thread.
  QCoro::Task<> handleUploadCloudRecordVideo(QCborMap data);

  void enqueue(NotificationType type, QWidget* context);
  // The dialog's Cancel.
  void cancel(NotificationType type, QWidget* dialogContext);

  // FeatureNotificationHost
  bool isShowing() const override { return _showing; }
  void setShowing(bool showing) override { _showing = showing; }
  QSet<QString>& shownTypes() override { return _shown; }
  QStringList& pendingTypes() override { return _pending; }
  void presentDialog(QWidget* context, NotificationType type) override;
  QWidget* appContext() const override;

  // The upper-case SHA-256 and size of a file; empty and 0 when it cannot be read.
  static std::pair<QString, qint64> fileDigestAndSize(const QString& path);
  // Forgets every notice (tests).
  void resetForTest();

 private:
  void onGathered();

  bool _showing = false;
  QSet<QString> _shown;
  QSet<QString> _buffered;
  QStringList _pending;
  std::unique_ptr<vn::toolkit::Timer> _gather;
  QPointer<QWidget> _gatherContext;
};
