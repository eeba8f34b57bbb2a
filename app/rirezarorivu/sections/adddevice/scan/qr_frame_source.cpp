/*
 * Supplies the scanner's pictures, either from the machine's camera or from a folder that stands
 * in for it when VN_QR_CAMERA_DIR is set. In the folder source a 100 ms timer drives tick, which
 * has newest refresh the cached frame on one tick in ten and emits that frame while it is not
 * null.
 */
#include "qr_frame_source.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>

#include "qr_camera_frame_source.h"

using namespace Qt::Literals::StringLiterals;

QrFrameSource* QrFrameSource::createDefault(QObject* parent) {
  const QString folder = qEnvironmentVariable("VN_QR_CAMERA_DIR");
  if (!folder.isEmpty()) return new QrFolderFrameSource(folder, parent);
  return QrCameraFrameSource::createIfPresent(parent);
}

QrFolderFrameSource::QrFolderFrameSource(QString folder, QObject* parent)
    : QrFrameSource(parent), _folder(std::move(folder)), _timer(new QTimer(this)) {
  _timer->setInterval(100);
  connect(_timer, &QTimer::timeout, this, &QrFolderFrameSource::tick);
}

QrFolderFrameSource::~QrFolderFrameSource() = default;

void QrFolderFrameSource::start() {
  // Zero makes the immediate tick below read the folder, rather than wait for the next multiple of
  // ten.
  _ticks = 0;
  _timer->start();
  tick();
}

void QrFolderFrameSource::stop() { _timer->stop(); }

bool QrFolderFrameSource::running() const { return _timer->isActive(); }

QImage QrFolderFrameSource::framed(const QImage& picture) {
  QImage frame(kWidth, kHeight, QImage::Format_RGB32);
  frame.fill(Qt::white);
  if (picture.isNull()) return frame;
  // 800 x 600 keeps its size and is drawn at (240, 60); 2560 x 1000 exceeds the frame and shrinks
  // to 1280 x 500 at (0, 110).
  const QSize size = picture.size().boundedTo(QSize(kWidth, kHeight)) == picture.size()
                         ? picture.size()
                         : picture.size().scaled(kWidth, kHeight, Qt::KeepAspectRatio);
  QPainter painter(&frame);
  painter.drawImage(QRect(QPoint((kWidth - size.width()) / 2, (kHeight - size.height()) / 2), size), picture);
  return frame;
}

QImage QrFolderFrameSource::newest() {
  const QFileInfoList files = QDir(_folder).entryInfoList(QDir::Files, QDir::Time);
  for (const QFileInfo& file : files) {
    if (file.absoluteFilePath() == _file && file.lastModified() == _modified) return _frame;
    QImageReader reader(file.absoluteFilePath());
    const QImage picture = reader.read();
    if (picture.isNull()) continue;
    _file = file.absoluteFilePath();
    _modified = file.lastModified();
    _frame = framed(picture);
    return _frame;
  }
  // The path goes with the frame: if it were kept, a file that came back with the same time would
  // match above and return a null frame.
  _file.clear();
  _frame = {};
  return {};
}

void QrFolderFrameSource::tick() {
  // The folder is read again once a second; the frames between repeat the last picture.
  if (_ticks++ % 10 == 0) newest();
  if (!_frame.isNull()) Q_EMIT frame(_frame);
}
