#pragma once

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtGui/QImage>

#include <qcoro/qcorotask.h>

#include "qr_frame_source.h"
#include "qr_scan_throttle_state.h"

class QrCodeDecoder;

// The scanner's camera: frames from its source are shown and read for QR codes (QR only), off
// the UI thread; a frame that comes while one is read is dropped. A picked picture is read the
// same way.
class ScanCodeController final : public QObject {
  Q_OBJECT

 public:
  // Takes `source` (may be none: no camera picture) as a child.
  explicit ScanCodeController(QrFrameSource* source, QObject* parent = nullptr);
  ~ScanCodeController() override;

  void start();
  void stop();
  bool running() const { return _running; }
  QrFrameSource* source() const { return _source; }
  const QImage& lastFrame() const { return _lastFrame; }
  QrCodeDecoder* decoder() const { return _decoder; }

  // The codes of the picture in `path`; empty when it cannot be read or holds none.
  QCoro::Task<QList<ScannedBarcode>> analyzeImage(QString path);

 Q_SIGNALS:
  void frame();
  // Only while running; one detection per frame that held codes.
  void detected(QList<ScannedBarcode> barcodes);

 private:
  QPointer<QrFrameSource> _source;
  QrCodeDecoder* _decoder = nullptr;
  QImage _lastFrame;
  bool _running = false;

  Q_DISABLE_COPY_MOVE(ScanCodeController)
};
