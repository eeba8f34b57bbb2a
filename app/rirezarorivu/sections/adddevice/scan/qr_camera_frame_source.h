#pragma once

#include <QtCore/QObject>

#include "qr_frame_source.h"

class QCamera;
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;

// The machine's default camera as the scanner's frame source: every frame the camera delivers,
// as a picture.
class QrCameraFrameSource final : public QrFrameSource {
  Q_OBJECT

 public:
  // None when the machine has no camera.
  static QrCameraFrameSource* createIfPresent(QObject* parent);

  ~QrCameraFrameSource() override;

  void start() override;
  void stop() override;
  bool running() const override;

 private:
  explicit QrCameraFrameSource(QObject* parent);
  void deliver(const QVideoFrame& frame);

  QCamera* _camera = nullptr;
  QMediaCaptureSession* _session = nullptr;
  QVideoSink* _sink = nullptr;

  Q_DISABLE_COPY_MOVE(QrCameraFrameSource)
};
