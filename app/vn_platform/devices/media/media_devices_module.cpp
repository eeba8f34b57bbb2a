// The media layer behind media_devices_port.h: the module the app opens on its first question
// about a camera or a microphone. Qt only, nothing of the app.
#include <QtCore/QObject>
#include <QtGui/QImage>
#include <QtMultimedia/QAudioDevice>
#include <QtMultimedia/QCamera>
#include <QtMultimedia/QCameraDevice>
#include <QtMultimedia/QMediaCaptureSession>
#include <QtMultimedia/QMediaDevices>
#include <QtMultimedia/QVideoFrame>
#include <QtMultimedia/QVideoSink>

#include "media_devices_port.h"

namespace vn::platform::media {
namespace {

class MediaCamera final : public Camera {
 public:
  MediaCamera(const QCameraDevice& device, std::function<void(const QImage&)> frame)
      : _camera(new QCamera(device, &_owner)), _session(new QMediaCaptureSession(&_owner)), _sink(new QVideoSink(&_owner)) {
    _session->setCamera(_camera);
    _session->setVideoSink(_sink);
    // The owner lives on the GUI thread, so a frame the sink hands over from elsewhere is queued
    // to it; the owner's end with the camera ends the connection.
    QObject::connect(_sink, &QVideoSink::videoFrameChanged, &_owner, [frame = std::move(frame)](const QVideoFrame& f) {
      if (!f.isValid()) return;
      const QImage picture = f.toImage();
      if (!picture.isNull()) frame(picture);
    });
  }

  void start() override { _camera->start(); }
  void stop() override { _camera->stop(); }
  bool active() const override { return _camera->isActive(); }

 private:
  QObject _owner;
  QCamera* _camera;
  QMediaCaptureSession* _session;
  QVideoSink* _sink;
};

class MediaDevices final : public Devices {
 public:
  bool hasCamera() override { return !QMediaDevices::videoInputs().isEmpty(); }
  bool hasMicrophone() override { return !QMediaDevices::audioInputs().isEmpty(); }

  std::unique_ptr<Camera> openDefaultCamera(std::function<void(const QImage&)> frame) override {
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    if (device.isNull()) return nullptr;
    return std::make_unique<MediaCamera>(device, std::move(frame));
  }
};

}  // namespace
}  // namespace vn::platform::media

extern "C" Q_DECL_EXPORT vn::platform::media::Devices* vn_media_devices() {
  static vn::platform::media::MediaDevices devices;
  return &devices;
}
