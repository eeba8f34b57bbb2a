#include "feature_notification_service.h"

#include <QtConcurrent/QtConcurrent>
#include <QtCore/QCryptographicHash>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <qcoro/qcorofuture.h>

#include "app_localizations.h"
#include "cloud_record_video_sink.h"
#include "global.h"
#include "l10n.h"
#include "route/root_router.h"
#include "router_dialog.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

bool flag(const QCborMap& data, const QString& key) { return data.value(key).toBool(false); }

QString text(const QCborMap& data, const QString& key) {
  const QCborValue value = data.value(key);
  return value.isString() ? value.toString() : QString();
}

qint64 integer(const QCborMap& data, const QString& key) {
  const QCborValue value = data.value(key);
  if (value.isInteger()) return value.toInteger();
  if (value.isDouble()) return qint64(value.toDouble());
  return 0;
}

QString noticeText(NotificationType type) {
  switch (type) {
    case NotificationType::ai:
      return l10n().aiReportTip();
    case NotificationType::cloud:
      return l10n().cloudRecordVideoTip();
    case NotificationType::both:
      break;
  }
  return l10n().aiReportAndCloudRecordTip();
}

std::shared_ptr<CloudRecordVideoSink>& installedRecorder() {
  static std::shared_ptr<CloudRecordVideoSink> manager;
  return manager;
}

}  // namespace

CloudRecordVideoSink* CloudRecordVideoSink::share() { return installedRecorder().get(); }
void CloudRecordVideoSink::install(std::shared_ptr<CloudRecordVideoSink> manager) {
  installedRecorder() = std::move(manager);
}

FeatureNotificationService& FeatureNotificationService::share() {
  static FeatureNotificationService service;
  return service;
}

QWidget* FeatureNotificationService::appContext() const { return Global::appContextOrNull(); }

void FeatureNotificationService::handleShowDialog(const QCborMap& data) {
  const bool recording = flag(data, u"isRecording"_s);
  const bool aiReporting = flag(data, u"isAiReporting"_s);
  NotificationType type = NotificationType::both;
  if (aiReporting && !recording) type = NotificationType::ai;
  if (recording && !aiReporting) type = NotificationType::cloud;
  enqueue(type, appContext());
}

void FeatureNotificationService::enqueue(NotificationType type, QWidget* context) {
  const QString name = notificationTypeName(type);
  if (_shown.contains(name)) return;
  if (_showing) {
    if (!_pending.contains(name)) _pending.append(name);
    return;
  }
  _buffered.insert(name);
  if (context != nullptr) _gatherContext = context;
  if (!_gather) _gather = vn::toolkit::singleShot(kGatherMs, [this] { onGathered(); });
}

void FeatureNotificationService::onGathered() {
  NotificationType type = NotificationType::cloud;
  if (_buffered.contains(u"both"_s) || (_buffered.contains(u"ai"_s) && _buffered.contains(u"cloud"_s))) {
    type = NotificationType::both;
  } else if (_buffered.contains(u"ai"_s)) {
    type = NotificationType::ai;
  }
  _buffered.clear();
  // The timer is running this callback: it is released after it returns.
  vn::toolkit::Timer* running = _gather.release();
  QWidget* context = _gatherContext.isNull() ? appContext() : _gatherContext.data();
  presentDialog(context, type);
  QMetaObject::invokeMethod(QCoreApplication::instance(), [running] { delete running; }, Qt::QueuedConnection);
}

void FeatureNotificationService::presentDialog(QWidget* context, NotificationType type) {
  _showing = true;
  _shown.insert(notificationTypeName(type));
  RouterDialog::ModalDialogOptions options;
  options.title = l10n().warmTips();
  options.content = noticeText(type);
  options.showCloseButton = false;
  options.barrierDismissible = false;
  options.cancelText = l10n().cancel();
  options.sureText = l10n().proceedImmediately();
  options.cancelCallback = [this, type](QWidget* dialogContext) { cancel(type, dialogContext); };
  options.sureCallback = [this, type](QWidget* dialogContext) {
    FeatureNotificationActions::confirm(*this, type, dialogContext);
  };
  [](const QWidget* where, RouterDialog::ModalDialogOptions values, FeatureNotificationService* self,
     NotificationType shownType) -> QCoro::Task<> {
    try {
      co_await RouterDialog::showModalDialog(where, std::move(values));
    } catch (const std::exception& error) {
      // No window to show it in: the notice counts as closed, so the next one can come.
      VnLogger::warning(u"[feature_notification_service] [_presentDialog] "_s + QString::fromUtf8(error.what()));
      self->_showing = false;
      self->_shown.remove(notificationTypeName(shownType));
    }
  }(context, std::move(options), this, type);
}

void FeatureNotificationService::cancel(NotificationType type, QWidget* dialogContext) {
  _showing = false;
  _shown.remove(notificationTypeName(type));
  if (vn::kit::RootRouter* router = vn::kit::RootRouter::of(dialogContext)) router->pop(dialogContext);
  FeatureNotificationActions::showNext(*this, appContext());
}

void FeatureNotificationService::handleStartCloudRecordVideo(const QCborMap& data) {
  CloudRecordVideoSink* manager = CloudRecordVideoSink::share();
  if (manager == nullptr) return;
  manager->startRecord(text(data, u"fastcode"_s), text(data, u"filename"_s), text(data, u"remoteid"_s),
                       integer(data, u"seqnum"_s), integer(data, u"sid"_s), integer(data, u"starttime"_s));
}

std::pair<QString, qint64> FeatureNotificationService::fileDigestAndSize(const QString& path) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return {QString(), 0};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&file)) return {QString(), 0};
  return {QString::fromLatin1(hash.result().toHex().toUpper()), QFileInfo(path).size()};
}

QCoro::Task<> FeatureNotificationService::handleUploadCloudRecordVideo(QCborMap data) {
  const QString filename = text(data, u"filename"_s);
  const qint64 endtime = integer(data, u"endtime"_s);
  // A recording may be large: hashing it must not hold up the UI.
  QFuture<std::pair<QString, qint64>> reading = QtConcurrent::run(&FeatureNotificationService::fileDigestAndSize, filename);
  const std::pair<QString, qint64> digest = co_await reading;
  CloudRecordVideoSink* manager = CloudRecordVideoSink::share();
  if (manager == nullptr || endtime == 0 || digest.first.isEmpty() || digest.second == 0) co_return;
  manager->endRecord(endtime, digest.first, digest.second, filename);
}

void FeatureNotificationService::resetForTest() {
  _showing = false;
  _shown.clear();
  _buffered.clear();
  _pending.clear();
  _gather.reset();
  _gatherContext.clear();
}
