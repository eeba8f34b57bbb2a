// The encoding library behind qr_encoder_port.h: the module the app opens when it first draws a
// QR code. The library and Qt's core types, nothing of the app.
#include <qrencode.h>

#include <memory>

#include "qr_encoder_port.h"

namespace {

QrMatrix encode(const QByteArray& text) {
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeData(static_cast<int>(text.size()), reinterpret_cast<const unsigned char*>(text.constData()), 0,
                        QR_ECLEVEL_L),
      &QRcode_free);
  QrMatrix matrix;
  if (!code || code->width <= 0) return matrix;
  const qsizetype count = static_cast<qsizetype>(code->width) * code->width;
  matrix.modules.resize(count);
  // The library marks a dark module in the lowest bit; the other bits say what the module is for.
  for (qsizetype i = 0; i < count; ++i) matrix.modules[i] = static_cast<char>(code->data[i] & 1);
  matrix.width = code->width;
  return matrix;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const QrEncoderApi* vn_qr_encoder() {
  static const QrEncoderApi api{&encode};
  return &api;
}
