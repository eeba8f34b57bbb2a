/*
 * Shows a local picture file and reloads it when a file system watcher reports a change. Both
 * watcher signals end in onFolderEvent(), which checks the file again and calls refreshImage();
 * that evicts the cached picture and leaves it to build() to decide whether a reload is needed.
 * _file and _exists describe the file as last checked, and build() shows an empty box unless both
 * are set.
 */
#include "image/image_refresh_widget.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileSystemWatcher>
#include <QtGui/QPainter>

#include <cmath>

#include "image/pexa_image_cache.h"
#include "kit/box_fit.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

ImageRefreshWidget::ImageRefreshWidget(Options options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _path(_options.imagePath) {
  startWatchingImageFile();
  refreshImage();
}

ImageRefreshWidget::~ImageRefreshWidget() { stopWatching(); }

QString ImageRefreshWidget::normalizePath(const QString& path) {
  return QFileInfo(path).absoluteFilePath().replace(u'\\', u'/').toLower();
}

void ImageRefreshWidget::setOptions(Options options) {
  const bool otherPath = options.imagePath != _options.imagePath;
  _options = std::move(options);
  if (otherPath) {
    // The old watcher goes first, so no event for the old file can arrive under the new path.
    // _file and _exists are reset by hand because startWatchingImageFile() returns early on an
    // empty path without touching them.
    stopWatching();
    _path = _options.imagePath;
    _file.reset();
    _exists = false;
    startWatchingImageFile();
  }
  updateGeometry();
  refreshImage();
}

void ImageRefreshWidget::setImageInfo() {
  _file = QFileInfo(_path);
  _exists = _file->exists();
}

void ImageRefreshWidget::startWatchingImageFile() {
  if (_path.isEmpty()) return;
  setImageInfo();
  const QString folder = _file->absolutePath();
  if (!_exists || !QDir(folder).exists()) return;
  _watchedPath = normalizePath(_file->absoluteFilePath());
  auto* watcher = new QFileSystemWatcher(this);
  // The folder tells of files created (and replaced by a rename); the file itself of writes in
  // place, which a folder watch does not report.
  const QStringList refused = watcher->addPaths({folder, _file->absoluteFilePath()});
  // Only a refused folder gives up watching; if just the file is refused, folder events still
  // come. The picture is shown either way.
  if (refused.contains(folder)) {
    VnLogger::warning(u"[ImageRefreshWidget] [_startWatchingImageFile] : failed listener "_s +
                      u"cannot watch the folder "_s + folder);
    delete watcher;
    return;
  }
  connect(watcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString&) {
    // The signal names the folder, not the entry that changed, so the file's own path is passed
    // on. A change to a neighbouring file gets this far too, but build() then finds the same key
    // and keeps the picture.
    onFolderEvent(_file ? _file->absoluteFilePath() : QString());
  });
  connect(watcher, &QFileSystemWatcher::fileChanged, this, &ImageRefreshWidget::onFolderEvent);
  _subscription = watcher;
}

void ImageRefreshWidget::stopWatching() {
  delete _subscription;
  _subscription = nullptr;
}

void ImageRefreshWidget::onFolderEvent(const QString& changedPath) {
  if (changedPath.isEmpty() || normalizePath(changedPath) != _watchedPath) return;
  const QFileInfo now(changedPath);
  // A deletion is not a change of a watched kind: the last picture stays.
  if (!now.exists()) return;
  // A file written anew by replacing it loses its own watch; keep watching the new one.
  if (_subscription != nullptr && !_subscription->files().contains(now.absoluteFilePath())) {
    _subscription->addPath(now.absoluteFilePath());
  }
  setImageInfo();
  refreshImage();
}

void ImageRefreshWidget::refreshImage() {
  if (_path.isEmpty() || !_exists || !_file) {
    build();
    return;
  }
  // Without this, build() could get the old content back from the cache after a rewrite.
  PexaImageCache::instance().evict(_file->absoluteFilePath());
  build();
}

QString ImageRefreshWidget::pictureKey() const {
  // QFileInfo caches what it has read, so a new object is needed to see the current modification
  // time.
  QFileInfo fresh(_file->absoluteFilePath());
  const QDateTime modified = fresh.lastModified();
  return modified.isValid() ? QString::number(modified.toMSecsSinceEpoch()) : fresh.absoluteFilePath();
}

void ImageRefreshWidget::build() {
  if (!_exists || !_file) {
    _picture = {};
    _shownKey.clear();
    update();
    return;
  }
  const QString key = pictureKey();
  // The same key keeps the picture shown, as the same keyed picture does.
  if (key != _shownKey || _picture.isNull()) {
    _shownKey = key;
    // A file that cannot be read leaves a null picture, and the null check above makes the next
    // build() try again even with an unchanged key.
    _picture = PexaImageCache::instance().file(_file->absoluteFilePath()).value_or(QImage());
  }
  update();
}

QSize ImageRefreshWidget::sizeHint() const {
  return {int(std::ceil(_options.width)), int(std::ceil(_options.height))};
}

void ImageRefreshWidget::paintEvent(QPaintEvent*) {
  if (_picture.isNull()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  // The exact size from the options, not the widget's rectangle: sizeHint() rounds up, for example
  // 120.5 to 121, and a layout may give more room.
  const QRectF box(0, 0, _options.width, _options.height);
  painter.drawImage(vn::kit::fittedRect(vn::kit::BoxFit::contain, _picture.deviceIndependentSize(), box), _picture);
}
