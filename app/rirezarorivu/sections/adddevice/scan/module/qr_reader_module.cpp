// The reading library behind qr_reader_port.h: the module the app opens when it first reads a
// picture for QR codes. The library and Qt's core and picture types, nothing of the app.
#include <QtGui/QImage>

#include <ZXing/ReadBarcode.h>

#include "qr_reader_port.h"

namespace {

QStringList read(const QImage& picture) {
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
  QStringList texts;
  for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
    if (result.isValid()) texts.append(QString::fromStdString(result.text()));
  }
  return texts;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const QrReaderApi* vn_qr_reader() {
  static const QrReaderApi api{&read};
  return &api;
}
