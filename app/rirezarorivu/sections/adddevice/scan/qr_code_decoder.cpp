#include "qr_code_decoder.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFutureWatcher>
#include <QtCore/QPointer>

#include <ZXing/ReadBarcode.h>

QrCodeDecoder::QrCodeDecoder(QObject* parent) : QObject(parent) {}

QrCodeDecoder::~QrCodeDecoder() = default;

QList<DecodedQrCode> QrCodeDecoder::decode(const QImage& picture) {
  if (picture.isNull()) return {};
  // Luminance is all the reader looks at; one conversion spares it its own.
  const QImage grey = picture.format() == QImage::Format_Grayscale8 ? picture : picture.convertToFormat(QImage::Format_Grayscale8);
  const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                              static_cast<int>(grey.bytesPerLine()));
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
