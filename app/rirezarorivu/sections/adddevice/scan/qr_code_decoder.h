#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QImage>

// One code found in a picture.
struct DecodedQrCode {
  QString text;
  friend bool operator==(const DecodedQrCode&, const DecodedQrCode&) = default;
};

// Reads QR codes (QR only) out of camera frames off the UI thread. A frame that arrives while
// the last one is still being read is dropped, so a slow reader never builds a queue.
class QrCodeDecoder final : public QObject {
  Q_OBJECT

 public:
  explicit QrCodeDecoder(QObject* parent = nullptr);
  ~QrCodeDecoder() override;

  // The codes of one picture, on the calling thread; none when the reader's module is missing
  // (qr_reader_port.h).
  static QList<DecodedQrCode> decode(const QImage& picture);

  // Takes the frame unless one is being read; false when it was dropped.
  bool offer(const QImage& frame);
  bool busy() const { return _busy; }
  int dropped() const { return _dropped; }

 Q_SIGNALS:
  // On the decoder's thread of birth; only for frames that held at least one code.
  void detected(QList<DecodedQrCode> codes);
  // Every frame read, with or without codes (benchmarks, tests).
  void frameRead();

 private:
  bool _busy = false;
  int _dropped = 0;

  Q_DISABLE_COPY_MOVE(QrCodeDecoder)
};
