#include "qrcode_utils.h"

#include <QtCore/QBuffer>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QFuture>
#include <QtCore/QHash>
#include <QtGui/QPainter>
#include <QtConcurrent/QtConcurrentRun>
#include <QtWidgets/QWidget>

#include <qcoro/qcorofuture.h>

#include <chrono>
#include <stdexcept>

#include "pexa_path_define.h"
#include "qr_encoder_port.h"
#include "qrcode_frame_builder.h"
#include "user_folders.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QHash<QString, QString>& pathCache() {
  static QHash<QString, QString> cache;
  return cache;
}

QString joinPath(const QStringList& parts) { return parts.join(u'/'); }

qint64 microsecondsSinceEpoch() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void removeQuietly(const QString& path) {
  if (!path.isEmpty() && QFileInfo::exists(path)) QFile::remove(path);
}

// What the worker reports: the written path, or "" with what went wrong (logged by the caller).
struct QrFileResult {
  QString path;
  QString warning;
  QString error;

  static QrFileResult written(const QString& path) {
    QrFileResult result;
    result.path = path;
    return result;
  }
  static QrFileResult warned(const QString& text) {
    QrFileResult result;
    result.warning = text;
    return result;
  }
  static QrFileResult failed(const QString& text) {
    QrFileResult result;
    result.error = text;
    return result;
  }
};

// The picture written through a temporary file in the same folder and a rename, so readers never
// see half a picture; no temporary file stays after a failure. Any thread.
QrFileResult writeQrPictureFile(const QString& content, const QString& imagePath) {
  QString tempPath;
  try {
    QByteArray png;
    {
      // A missing encoder module is told apart from a text the encoder refuses.
      if (qrEncoderApi() == nullptr) throw std::runtime_error(qrEncoderLoadError().toStdString());
      const QImage image = QrcodeUtils::renderQrImage(content);
      if (image.isNull()) throw std::runtime_error("the text cannot be encoded as a QR code");
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      image.save(&buffer, "PNG");
    }
    if (png.isEmpty()) return QrFileResult::warned(u"pngByteData is null"_s);
    const QFileInfo target(imagePath);
    if (!QDir().mkpath(target.absolutePath())) {
      throw std::runtime_error(QString(u"cannot create folder "_s + target.absolutePath()).toStdString());
    }
    tempPath = imagePath + u"."_s + QString::number(microsecondsSinceEpoch()) + u".tmp"_s;
    QFile temp(tempPath);
    if (!temp.open(QIODevice::WriteOnly | QIODevice::Truncate) || temp.write(png) != png.size() || !temp.flush()) {
      throw std::runtime_error(QString(u"cannot write "_s + tempPath + u": "_s + temp.errorString()).toStdString());
    }
    temp.close();
    if (QFileInfo::exists(imagePath) && !QFile::remove(imagePath)) {
      throw std::runtime_error(QString(u"cannot remove "_s + imagePath).toStdString());
    }
    if (!QFile::rename(tempPath, imagePath)) {
      throw std::runtime_error(QString(u"cannot rename "_s + tempPath + u" to "_s + imagePath).toStdString());
    }
    return QrFileResult::written(imagePath);
  } catch (const std::exception& error) {
    removeQuietly(tempPath);
    return QrFileResult::failed(QString::fromUtf8(error.what()));
  }
}

}  // namespace

QImage QrcodeUtils::renderQrImage(const QString& content, int size) {
  const QrEncoderApi* encoder = qrEncoderApi();
  if (encoder == nullptr) return {};
  const QrMatrix code = encoder->encode(content.toUtf8());
  if (code.width <= 0) return {};
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  const int modules = code.width;
  // Each module gets the pixels between its own rounded edges, so the code fills the picture and
  // no gap opens between neighbours.
  const auto edge = [&](int index) { return static_cast<int>(static_cast<qint64>(index) * size / modules); };
  for (int y = 0; y < modules; ++y) {
    for (int x = 0; x < modules; ++x) {
      if (code.modules.at(y * modules + x) == 0) continue;
      painter.fillRect(QRect(QPoint(edge(x), edge(y)), QPoint(edge(x + 1) - 1, edge(y + 1) - 1)), Qt::black);
    }
  }
  return image;
}

QCoro::Task<QString> QrcodeUtils::generateExtendScreenQrCodeImageFile(QString content, QString imagePath) {
  if (imagePath.isEmpty()) {
    VnLogger::warning(u"[QrcodeUtils] generateExtendScreenQrCodeImageFile failed, qrCodeImagePath is empty"_s);
    co_return QString();
  }
  // Drawing, encoding and writing the picture take long enough to stall the window at every
  // renewal: they run on a worker, which shares nothing and only reports back.
  QFuture<QrFileResult> writing =
      QtConcurrent::run([content, imagePath] { return writeQrPictureFile(content, imagePath); });
  const QrFileResult result = co_await writing;
  if (!result.warning.isEmpty()) {
    VnLogger::warning(u"[QrcodeUtils] generateExtendScreenQrCodeImageFile failed, "_s + result.warning);
  }
  if (!result.error.isEmpty()) {
    VnLogger::error(u"[QrcodeUtils] generateExtendScreenQrCodeImageFile error: "_s + result.error);
  }
  const QString written = result.path;
  co_return written;
}

QString QrcodeUtils::getQrCodeImagePath(const QString& fileName, const std::optional<QString>& qrCodeBmpFilePath) {
  if (fileName.isEmpty()) return {};
  const auto cached = pathCache().constFind(fileName);
  if (cached != pathCache().constEnd()) return *cached;
  try {
    const QString root = qrCodeBmpFilePath && !qrCodeBmpFilePath->isEmpty() ? *qrCodeBmpFilePath
                                                                           : vn::platform::programDataRoot();
    const QString path = root.isEmpty() ? QString() : joinPath({root, u"Pexa"_s, u"Tarvel"_s, u"image"_s, fileName});
    pathCache().insert(fileName, path);
    return path;
  } catch (const std::exception& error) {
    VnLogger::warning(u"[QrcodeUtils] getQrCodeImagePath error: "_s + QString::fromUtf8(error.what()));
  }
  return {};
}

QString QrcodeUtils::stripProductFolders(const QString& folder) {
  QString path = QDir::cleanPath(folder);
  if (QFileInfo(path).fileName() == u"Tarvel"_s) path = QFileInfo(path).path();
  if (QFileInfo(path).fileName() == u"Pexa"_s) path = QFileInfo(path).path();
  return path;
}

QCoro::Task<QString> QrcodeUtils::getbuildQrCodeImagePathFromLocal() {
  co_return stripProductFolders(PPathDefine::getUserAppSupport());
}

QWidget* QrcodeUtils::buildFrame(QWidget* context, double height, QWidget* child, bool masked, double radius,
                                 double opacity, double padding, double width,
                                 std::optional<QColor> frameBorderColor, double frameBorderWidth) {
  auto* card = new QWidget(context);
  card->setObjectName(u"qrcodeCard"_s);
  card->setFixedSize(static_cast<int>(width + 0.5), static_cast<int>(height + 0.5));
  if (masked) {
    QWidget* backdrop = QrcodeFrameBuilder::buildOverlayBackdrop(radius, height, width);
    backdrop->setParent(card);
    backdrop->move(0, 0);
  }
  QWidget* frame = QrcodeFrameBuilder::buildQrFrame(radius, card, frameBorderColor, frameBorderWidth, height, child,
                                                    masked ? opacity : 1.0, padding, width);
  frame->move(0, 0);
  return card;
}

void QrcodeUtils::resetCacheForTest() { pathCache().clear(); }
