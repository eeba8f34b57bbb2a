/*
 * Passes camera frames to the decoder and turns its results into ScannedBarcode lists. While
 * running, a frame is stored, announced by frame() and then offered for decoding; the codes come
 * back later and must pass the running check again. analyzeImage() goes around that path: it
 * decodes a file on a pool thread and hands the codes straight to its caller.
 */
#include "scan_code_controller.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtGui/QImageReader>

#include <qcoro/qcorofuture.h>

#include "qr_code_decoder.h"
#include "qr_frame_source.h"

namespace {

// One decoded text fills both values, so rawValue is set for each code here, even when the text is
// empty.
QList<ScannedBarcode> barcodesOf(const QList<DecodedQrCode>& codes) {
  QList<ScannedBarcode> barcodes;
  for (const DecodedQrCode& code : codes) barcodes.append({code.text, code.text});
  return barcodes;
}

}  // namespace

ScanCodeController::ScanCodeController(QrFrameSource* source, QObject* parent)
    : QObject(parent), _source(source), _decoder(new QrCodeDecoder(this)) {
  if (_source) {
    _source->setParent(this);
    connect(_source, &QrFrameSource::frame, this, [this](const QImage& picture) {
      if (!_running) return;
      _lastFrame = picture;
      Q_EMIT frame();
      _decoder->offer(picture);
    });
  }
  connect(_decoder, &QrCodeDecoder::detected, this, [this](const QList<DecodedQrCode>& codes) {
    // A frame read after the camera stopped belongs to the code that stopped it.
    if (_running) Q_EMIT detected(barcodesOf(codes));
  });
}

ScanCodeController::~ScanCodeController() = default;

void ScanCodeController::start() {
  _running = true;
  if (_source) _source->start();
}

void ScanCodeController::stop() {
  _running = false;
  if (_source) _source->stop();
}

QCoro::Task<QList<ScannedBarcode>> ScanCodeController::analyzeImage(QString path) {
  QFuture<QList<DecodedQrCode>> reading = QtConcurrent::run([path] {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    return picture.isNull() ? QList<DecodedQrCode>() : QrCodeDecoder::decode(picture);
  });
  const QList<DecodedQrCode> codes = co_await reading;
  co_return barcodesOf(codes);
}
