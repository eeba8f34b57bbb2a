#include "qr_code_decoder.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFutureWatcher>
#include <QtCore/QPointer>

#include <ZXing/ReadBarcode.h>

QrCodeDecoder::QrCodeDecoder(QObject* parent) : QObject(parent) {}

QrCodeDecoder::~QrCodeDecoder() = default;

QList<DecodedQrCode> QrCodeDecoder::decode(const QImage& picture) {
  if (picture.isNull()) return {};
  // Camera frames come as 32-bit pixels, which the reader takes as they are; anything else is
  // brought to luminance first.
  const bool native = picture.format() == QImage::Format_RGB32 || picture.format() == QImage::Format_ARGB32;
  const QImage image = native || picture.format() == QImage::Format_Grayscale8
                           ? picture
                           : picture.convertToFormat(QImage::Format_Grayscale8);
  const ZXing::ImageView view(image.constBits(), image.width(), image.height(),
                              native ? ZXing::ImageFormat::BGRX : ZXing::ImageFormat::Lum,
                              static_cast<int>(image.bytesPerLine()));
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setTryHarder(true);
  QList<DecodedQrCode> codes;
  for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
    if (result.isValid()) codes.append({QString::fromStdString(result.text())});
  }
  return codes;
}

bool QrCodeDecoder::offer(const QImage& frame) {
  if (_busy) {
    ++_dropped;
    return false;
  }
  _busy = true;
  auto* watcher = new QFutureWatcher<QList<DecodedQrCode>>(this);
  connect(watcher, &QFutureWatcher<QList<DecodedQrCode>>::finished, this, [this, watcher] {
    const QList<DecodedQrCode> codes = watcher->result();
    watcher->deleteLater();
    _busy = false;
    Q_EMIT frameRead();
    if (!codes.isEmpty()) Q_EMIT detected(codes);
  });
  watcher->setFuture(QtConcurrent::run([frame] { return decode(frame); }));
  return true;
}
