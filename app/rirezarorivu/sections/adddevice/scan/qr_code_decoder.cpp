/*
 * Reads one frame at a time on a worker thread: offer sets _busy, hands the picture to
 * QtConcurrent and gets the result back through a watcher, whose finished slot clears _busy and
 * emits the signals. _busy and _dropped have no lock, so offer belongs on the decoder's own
 * thread.
 */
#include "qr_code_decoder.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFutureWatcher>
#include <QtCore/QPointer>

#include "qr_reader_port.h"

QrCodeDecoder::QrCodeDecoder(QObject* parent) : QObject(parent) {}

QrCodeDecoder::~QrCodeDecoder() = default;

QList<DecodedQrCode> QrCodeDecoder::decode(const QImage& picture) {
  if (picture.isNull()) return {};
  const QrReaderApi* reader = qrReaderApi();
  if (reader == nullptr) return {};
  const QStringList texts = reader->read(picture);
  QList<DecodedQrCode> codes;
  for (const QString& text : texts) codes.append({text});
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
    // Cleared before the signals, so a slot may offer the next frame at once.
    _busy = false;
    Q_EMIT frameRead();
    if (!codes.isEmpty()) Q_EMIT detected(codes);
  });
  watcher->setFuture(QtConcurrent::run([frame] { return decode(frame); }));
  return true;
}
