// The camera window's texture, its menu data, and the screenshots and recordings it saves into
// the session folder.
#include <QtCore/QBuffer>
#include <QtCore/QDateTime>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

#include <algorithm>

#include "app_localizations.h"
#include "l10n.h"
#include "remote_camera_vm.h"
#include "remote_camera_vm_services.h"
#include "time_source.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double kSavedToastMaxWidth = 320;

// `stem` + `suffix` in `folder`, or with "_1", "_2", … before the suffix when that name is
// taken, so that two files of the same second keep both.
QString freePath(const QString& folder, const QString& stem, const QString& suffix) {
  const QDir dir(folder);
  QString path = dir.filePath(stem + suffix);
  for (int n = 1; QFileInfo::exists(path); ++n) path = dir.filePath(stem + u'_' + QString::number(n) + suffix);
  return path;
}

}  // namespace

QCoro::Task<> RemoteCameraVM::refreshTexture() {
  std::shared_ptr<RemoteCameraVM> self = shared_from_this();
  QCoro::Task<std::optional<TextureIds>> creating = RemoteCameraVMServices::instance().createTexture(pluginId(), 0);
  std::optional<TextureIds> ids;
  try {
    ids = co_await std::move(creating);
  } catch (const std::exception& error) {
    VnLogger::warning(u"[camera_refresh_rdvm] [refreshTexture] "_s + QString::fromUtf8(error.what()));
  }
  if (_disposed) co_return;
  _textureId = ids ? ids->textureId : -1;
  _viewId = ids ? ids->viewId : -1;
  qDebug().noquote() << u"RemoteCameraVM refreshTexture textureId: %1, viewId: %2"_s.arg(_textureId).arg(_viewId);
  if (_viewId != -1) bindView(QString::number(_viewId));
  _notify();
}

void RemoteCameraVM::releaseTexture() {
  if (_viewId == -1) return;
  const qint64 view = _viewId;
  unbindView(QString::number(view), 1);
  RemoteCameraVMServices::instance().releaseTexture(view);
}

void RemoteCameraVM::refreshBubbleMenuData(const BubbleMenuData& data) {
  _menuData = data;
  _notify();
}

QString RemoteCameraVM::_fileStem() const {
  return u"tarvel_"_s + QDateTime::fromMSecsSinceEpoch(vn::toolkit::nowMs()).toString(u"yyyyMMddHHmmss"_s) + u'_' +
         QString::number(_textureId);
}

QImage RemoteCameraVM::grabPicture() const {
  QWidget* area = _screenshotArea.data();
  if (area == nullptr || area->width() < 1 || area->height() < 1) return {};
  QImage pixels(area->size(), QImage::Format_ARGB32);
  pixels.setDevicePixelRatio(1);
  pixels.fill(Qt::black);
  area->render(&pixels);
  return pixels;
}

QCoro::Task<QString> RemoteCameraVM::openScreenShot() {
  std::shared_ptr<RemoteCameraVM> self = shared_from_this();
  RemoteCameraVMServices& services = RemoteCameraVMServices::instance();
  QCoro::Task<QString> folding = services.sessionFolder();
  const QString folder = co_await std::move(folding);
  if (_disposed) co_return QString();
  if (!services.isWritable(folder)) {
    services.showToast(context(), l10n().rdMenuRecordingScreenPermissionTips());
    co_return QString();
  }
  const QImage picture = grabPicture();
  QByteArray png;
  if (!picture.isNull()) {
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG")) png.clear();
  }
  if (png.isEmpty()) co_return QString();
  const QString path = freePath(folder, _fileStem(), u".png"_s);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit()) {
    VnLogger::warning(u"[camera_refresh_rdvm] [openScreenShot] not saved: "_s + file.errorString());
    co_return QString();
  }
  openDirDialog(false);
  co_return path;
}

void RemoteCameraVM::openDirDialog(bool isRecording) {
  QWidget* where = context();
  if (where == nullptr || _disposed) return;
  const QString text = isRecording ? l10n().rdMenuSavedRecord() : l10n().rdMenuSavedScreenShot();
  const double width = std::min(kSavedToastMaxWidth, double(where->window()->width() - 180));
  RemoteCameraVMServices::instance().showLinkToast(where, text, l10n().rdMenuOpenSavedDir(), width, [] {
    // The folder is read again: its setting may have changed since the toast showed.
    []() -> QCoro::Task<> {
      RemoteCameraVMServices& links = RemoteCameraVMServices::instance();
      QCoro::Task<QString> folding = links.sessionFolder();
      const QString folder = co_await std::move(folding);
      if (!folder.isEmpty()) links.openFolder(folder);
    }();
  });
}

QCoro::Task<> RemoteCameraVM::startRecord() {
  std::shared_ptr<RemoteCameraVM> self = shared_from_this();
  if (_recording) closeRecord(true);
  RemoteCameraVMServices& services = RemoteCameraVMServices::instance();
  QCoro::Task<QString> folding = services.sessionFolder();
  const QString folder = co_await std::move(folding);
  if (_disposed) co_return;
  if (!services.isWritable(folder)) {
    services.showToast(context(), l10n().rdMenuRecordingScreenPermissionTips());
    co_return;
  }
  const QString path = freePath(folder, _fileStem(), u".mp4"_s);
  qDebug().noquote() << u"RemoteCameraVM startRecord "_s + QFileInfo(path).fileName();
  _control()->startRecord(path);
  _recording = true;
  _recordStart = vn::toolkit::nowMs() / 1000;
  initMenuList();
}

void RemoteCameraVM::closeRecord(bool showSavedDialog) {
  _control()->stopRecord();
  _recording = false;
  _recordStart = 0;
  initMenuList();
  if (showSavedDialog) openDirDialog(true);
}
