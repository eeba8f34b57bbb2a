#pragma once

#include <QtCore/QObject>

#include <memory>

#include "qr_frame_source.h"

namespace vn::platform::media {
class Camera;
}

// The machine's default camera as the scanner's frame source: every frame the camera delivers,
// as a picture. The camera comes from the media module (media_devices_port.h), opened on the
// first scan.
class QrCameraFrameSource final : public QrFrameSource {
  Q_OBJECT

 public:
  // None when the machine has no camera, or the media module cannot be opened.
  static QrCameraFrameSource* createIfPresent(QObject* parent);

  ~QrCameraFrameSource() override;

  void start() override;
  void stop() override;
  bool running() const override;

 private:
  explicit QrCameraFrameSource(QObject* parent);
  void deliver(const QImage& picture);

  std::unique_ptr<vn::platform::media::Camera> _camera;

  Q_DISABLE_COPY_MOVE(QrCameraFrameSource)
};
