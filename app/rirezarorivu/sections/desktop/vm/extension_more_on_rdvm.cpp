// Screenshots and recordings of a session: the folder, the file names, the picture taken by the
// core or rendered from the session view, local recordings and the cloud recording's segments
// with their window messages, and the toast that opens the folder; and the remote sound and AI
// report switches of the same menu.
#include <QtCore/QBuffer>
#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <QtWidgets/QWidget>

#include <algorithm>

#include "app_localizations.h"
#include "pexa_path_define.h"
#include "l10n.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "rd_cloud_ai_manager.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "time_source.h"
#include "vn_host.h"
#include "vn_logger.h"
#include "vn_path_utils.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kAnnounceDelayMs = 3000;
constexpr qint64 kSegmentGapMs = 500;

QString stampNow() {
  return QDateTime::fromMSecsSinceEpoch(vn::toolkit::nowMs()).toString(u"yyyyMMddHHmmss"_s);
}

// `stem` + `suffix` in `folder`, or with "_1", "_2", … before the suffix when a file of that name
// exists, so that two captures in one second keep both files.
QString freePath(const QString& folder, const QString& stem, const QString& suffix) {
  const QDir dir(folder);
  QString path = dir.filePath(stem + suffix);
  for (int n = 1; QFileInfo::exists(path); ++n) path = dir.filePath(stem + u'_' + QString::number(n) + suffix);
  return path;
}

}  // namespace

QCoro::Task<QString> RemoteDesktopVM::getVideoPath() {
  QCoro::Task<QString> asking = RemoteDesktopVMServices::instance().screenVideoPath();
  QString folder = co_await std::move(asking);
  VnLogger::debug(u"getVideoPath path="_s + folder);
  if (folder.isEmpty()) {
    // The product files folder, where the cloud-recording store looks for the segments too.
    QCoro::Task<QString> naming = PPathDefine::getShotScreenPath();
    folder = co_await std::move(naming);
  }
  if (!QDir().mkpath(folder)) VnLogger::debug(u"getVideoPath error=cannot create "_s + PPathDefine::maskedPath(folder));
  co_return folder;
}

QCoro::Task<QString> RemoteDesktopVM::_recordFolder() {
  if (!recordFolder) {
    std::shared_ptr<RemoteDesktopVM> keep = shared_from_this();
    QCoro::Task<QString> fetching = getVideoPath();
    const QString folder = co_await std::move(fetching);
    if (!recordFolder) recordFolder = folder;
  }
  const QString folder = *recordFolder;
  co_return folder;
}

QByteArray RemoteDesktopVM::_getJpegImage() const {
  QWidget* boundary = surfaceBoundary.data();
  if (boundary == nullptr || boundary->width() < 1 || boundary->height() < 1) return {};
  QImage pixels(boundary->size(), QImage::Format_RGBA8888);
  pixels.setDevicePixelRatio(1);
  pixels.fill(Qt::black);
  boundary->render(&pixels);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpg");
  writer.setQuality(90);
  if (!writer.write(pixels)) return {};
  return bytes;
}

QCoro::Task<QString> RemoteDesktopVM::openScreenShot(int channel, QPointer<QWidget> toastContext, bool isWhiteBoard) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  const QString stem = u"tarvel_"_s + stampNow() + u'_' + QString::number(channelId);
  QCoro::Task<QString> folding = _recordFolder();
  const QString folder = co_await std::move(folding);
  if (!VnPathUtils::checkPathHasWritePermission(folder)) {
    showToast(l10n().rdMenuRecordingScreenPermissionTips(), toastContext);
    const QString name = stem + u".jpg"_s;
    co_return name;
  }
  const QString path = freePath(folder, stem, u".jpg"_s);
  bool saved = false;
  if ((nativeViewId > 0 && textureId < 1) || propertyData.splitScreenEnable) {
    const auto connector = _interface();
    saved = connector && connector->_controlDesktopSnap(channel, path);
  } else {
    const QByteArray jpeg = _getJpegImage();
    QSaveFile file(path);
    saved = !jpeg.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size() && file.commit();
  }
  if (!saved) {
    // Nothing was written: no "saved" toast for a file that is not there.
    VnLogger::warning(u"[extension_more_on_rdvm] [openScreenShot] not saved: "_s + PPathDefine::maskedPath(path));
    co_return QString();
  }
  const QString text = isWhiteBoard ? l10n().rdMenuSavedWhiteBoard() : l10n().rdMenuSavedScreenShot();
  QCoro::Task<> toasting = openDirDialog(text, isWhiteBoard ? u"白板"_s : u"截屏"_s);
  co_await std::move(toasting);
  co_return path;
}

QCoro::Task<> RemoteDesktopVM::openDirDialog(QString text, QString action) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  QCoro::Task<QString> folding = _recordFolder();
  const QString folder = co_await std::move(folding);
  QWidget* where = context.data();
  if (where == nullptr || isDisposed) co_return;
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  const double width = std::min(320.0, double(where->window()->width() - 180));
  services.showLinkToast(where, text, l10n().rdMenuOpenSavedDir(), width, [folder, action] {
    RemoteDesktopVMServices& links = RemoteDesktopVMServices::instance();
    links.sendDataAnalysisEvent(u"远程电脑桌面_更多"_s, action, u"打开保存文件夹"_s);
    links.openFolder(folder);
  });
}

QCoro::Task<> RemoteDesktopVM::startRecord() {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RdPropertyData& p = propertyData;
  if (isRecording) {
    QCoro::Task<> stopping = closeRecord();
    Q_UNUSED(stopping);
  }
  const RecordVideoEnum wasActive = p.activeRecordVideoEnum;
  p.enableRecordVideo = true;
  p.activeRecordVideoEnum = RecordVideoEnum::localRecord;
  QCoro::Task<QString> folding = _recordFolder();
  const QString folder = co_await std::move(folding);
  if (!VnPathUtils::checkPathHasWritePermission(folder)) {
    showToast(l10n().rdMenuRecordingScreenPermissionTips());
    // Nothing records: the switch must not say otherwise.
    p.enableRecordVideo = false;
    p.activeRecordVideoEnum = wasActive;
    RemoteDesktopVMServices::instance().buildRdMenuList(*this);
    co_return;
  }
  const QString path = freePath(folder, u"tarvel_"_s + stampNow() + u'_' + QString::number(textureId), u".mp4"_s);
  qDebug().noquote() << u"[record][ohos] =============== startRecord fileName="_s + path;
  const auto connector = _interface();
  if (!connector || !connector->_setRecordStart(channelId, path)) {
    // The core records nothing: the switch must not say otherwise, and the user hears why.
    VnLogger::error(u"[remote_desktop_vm_more] [startRecord] the core refused to record"_s);
    showToast(l10n().rdMenuRecordNotSaved());
    p.enableRecordVideo = false;
    p.activeRecordVideoEnum = wasActive;
    RemoteDesktopVMServices::instance().buildRdMenuList(*this);
    co_return;
  }
  localRecordFileName = path;
  isRecording = true;
  recordStartTime = vn::toolkit::nowMs() / 1000;
  if (p.recordVideoModeEnum == RecordVideoEnum::cloudRecord) {
    p.activeRecordVideoEnum = RecordVideoEnum::cloudRecord;
    const auto record = host();
    const QString partnerId = record ? record->fastcode() : QString();
    const QString hostRemoteId = isFastCodeControl() ? u"0"_s : (record ? record->remoteId() : remoteId);
    bool numeric = false;
    qint64 sid = connector ? connector->sid.toLongLong(&numeric) : 0;
    if (!numeric) sid = vn::toolkit::nowMs() * 1000;
    pendingCloudAnnouncement = QCborMap{{u"fastcode"_s, partnerId},     {u"remoteid"_s, hostRemoteId},
                                        {u"filename"_s, path},          {u"sid"_s, sid},
                                        {u"seqnum"_s, recordSeqNum},    {u"starttime"_s, recordStartTime}};
    pendingCloudFileName = path;
    std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
    RdCloudAiManager::share().startCloudRecordTimer(this, [weak]() -> QCoro::Task<> {
      const std::shared_ptr<RemoteDesktopVM> vm = weak.lock();
      if (!vm || vm->isDisposed) co_return;
      if (vm->propertyData.recordVideoModeEnum != RecordVideoEnum::cloudRecord || !vm->propertyData.enableRecordVideo)
        co_return;
      VnLogger::debug(u"[remote_desktop_vm_more][RdCloudAiManager.onRestart] cloud timer start restart record"_s);
      QCoro::Task<> closing = vm->closeRecord();
      Q_UNUSED(closing);
      vm->cloudRestartTimer = vn::toolkit::singleShot(kSegmentGapMs, [weak] {
        const std::shared_ptr<RemoteDesktopVM> next = weak.lock();
        if (!next || next->isDisposed || next->propertyData.recordVideoModeEnum != RecordVideoEnum::cloudRecord) return;
        QCoro::Task<> starting = next->startRecord();
        Q_UNUSED(starting);
      });
    });
    cloudAnnouncementTimer = vn::toolkit::singleShot(kAnnounceDelayMs, [weak] {
      const std::shared_ptr<RemoteDesktopVM> vm = weak.lock();
      if (!vm || !vm->pendingCloudAnnouncement) return;
      const QCborMap announcement = *vm->pendingCloudAnnouncement;
      vm->pendingCloudAnnouncement.reset();
      if (vm->propertyData.recordVideoModeEnum != RecordVideoEnum::cloudRecord) return;
      RdCloudAiManager::share().sendStartRecordVideoToMain(announcement);
      vm->cloudRecordFileName = vm->pendingCloudFileName;
    });
  }
  RemoteDesktopVMServices::instance().buildRdMenuList(*this);
}

QCoro::Task<> RemoteDesktopVM::closeRecord(bool manualStop) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RdPropertyData& p = propertyData;
  p.enableRecordVideo = false;
  if (const auto connector = _interface()) connector->_setRecordStop(channelId);
  isRecording = false;
  recordStartTime = 0;
  recordEndTime = vn::toolkit::nowMs() / 1000;
  const RecordVideoEnum active = p.activeRecordVideoEnum;
  if (active == RecordVideoEnum::cloudRecord) {
    // A segment stopped before its announcement went out is announced now, so that the main
    // window uploads this segment and not the one before it.
    cloudAnnouncementTimer.reset();
    if (pendingCloudAnnouncement) {
      const QCborMap announcement = *pendingCloudAnnouncement;
      pendingCloudAnnouncement.reset();
      RdCloudAiManager::share().sendStartRecordVideoToMain(announcement);
      cloudRecordFileName = pendingCloudFileName;
    }
  }
  const QString fileName = cloudRecordFileName;
  const qint64 endTime = recordEndTime;
  if (manualStop) {
    cloudRestartTimer.reset();
    RdCloudAiManager::share().stopCloudRecordTimer(this);
  }
  if (manualStop && p.cloudRecordRememberSwitch) {
    p.cloudRecordRememberSwitch = false;
    QCoro::Task<> saving = saveCloudRecordRememberSwitch(false, remoteId);
    co_await std::move(saving);
  }
  if (active == RecordVideoEnum::cloudRecord) {
    RdCloudAiManager::share().sendUploadRecordVideoToMain({{u"filename"_s, fileName}, {u"endtime"_s, endTime}});
    recordSeqNum += 1;
  } else if (!localRecordFileName.isEmpty() && !QFileInfo(localRecordFileName).isFile()) {
    // A stop the core took without writing anything: "saved" would send the user to an empty
    // folder.
    VnLogger::error(u"[remote_desktop_vm_more] [closeRecord] the recording left no file"_s);
    showToast(l10n().rdMenuRecordNotSaved());
  } else {
    QCoro::Task<> toasting = openDirDialog(l10n().rdMenuSavedRecord());
    Q_UNUSED(toasting);
  }
  localRecordFileName.clear();
  if (!isDisposed) RemoteDesktopVMServices::instance().buildRdMenuList(*this);
}

QCoro::Task<> RemoteDesktopVM::switchRecordVideoMode(RecordVideoEnum mode) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RdPropertyData& p = propertyData;
  if (mode == p.recordVideoModeEnum) co_return;
  p.recordVideoModeEnum = mode;
  if (!p.enableRecordVideo) co_return;
  if (mode == RecordVideoEnum::cloudRecord) {
    QCoro::Task<> starting = startRecord();
    co_await std::move(starting);
    co_return;
  }
  if (p.activeRecordVideoEnum == RecordVideoEnum::cloudRecord) {
    QCoro::Task<> stopping = closeRecord(true);
    co_await std::move(stopping);
  }
  QCoro::Task<> starting = startRecord();
  co_await std::move(starting);
}

QCoro::Task<> RemoteDesktopVM::saveCloudRecordRememberSwitch(bool on, QString hostId) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  if (hostId.isEmpty()) co_return;
  QCoro::Task<> saving = RemoteDesktopVMServices::instance().setCloudRecordRememberSwitch(std::move(hostId), on);
  co_await std::move(saving);
}

QCoro::Task<> RemoteDesktopVM::switchPlayOtherVoice(bool on, QPointer<QWidget> toastContext, bool save) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  RdPropertyData& p = propertyData;
  if (isVoiceOn) {
    showToast(l10n().playRemoteDeviceSoundOnTwoWayAudio(), toastContext);
    services.buildRdMenuList(*this);
    co_return;
  }
  const PluginType type = getSoundPluginType();
  if (on) {
    VoicePluginOptions options;
    options.isChat = 1;
    options.enablePlayout = 1;
    if (_connectVoicePlugin(type, options) < 0) {
      p.currentPlayOtherVoice = false;
      services.buildRdMenuList(*this);
      co_return;
    }
    isSoundPluginStarted = true;
  } else if (isPlayOtherVoice) {
    VoicePluginOptions options;
    options.isConnect = false;
    options.mute = 1;
    if (_connectVoicePlugin(type, options) < 0) {
      p.currentPlayOtherVoice = true;
      services.buildRdMenuList(*this);
      co_return;
    }
  }
  if (on && toastContext) showToast(l10n().play_remote_device_sound(), toastContext);
  p.currentPlayOtherVoice = on;
  isPlayOtherVoice = on;
  if (!save) co_return;
  services.buildRdMenuList(*this);
  QCoro::Task<> saving = services.savePropertyData(*this, false);
  co_await std::move(saving);
}

void RemoteDesktopVM::setAiReportStart(bool on) {
  if (const auto connector = _interface()) connector->_setAiReportStart(on);
  RemoteDesktopVMServices::instance().buildRdMenuList(*this);
}
