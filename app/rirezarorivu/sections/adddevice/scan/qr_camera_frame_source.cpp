#include "qr_camera_frame_source.h"

#include <QtMultimedia/QCamera>
#include <QtMultimedia/QMediaCaptureSession>
#include <QtMultimedia/QMediaDevices>
#include <QtMultimedia/QVideoFrame>
#include <QtMultimedia/QVideoSink>

QrCameraFrameSource* QrCameraFrameSource::createIfPresent(QObject* parent) {
  if (QMediaDevices::defaultVideoInput().isNull()) return nullptr;
  return new QrCameraFrameSource(parent);
}

QrCameraFrameSource::QrCameraFrameSource(QObject* parent)
    : QrFrameSource(parent),
      _camera(new QCamera(QMediaDevices::defaultVideoInput(), this)),
      _session(new QMediaCaptureSession(this)),
      _sink(new QVideoSink(this)) {
  _session->setCamera(_camera);
  _session->setVideoSink(_sink);
  connect(_sink, &QVideoSink::videoFrameChanged, this, &QrCameraFrameSource::deliver);
}

QrCameraFrameSource::~QrCameraFrameSource() = default;

void QrCameraFrameSource::start() { _camera->start(); }

void QrCameraFrameSource::stop() { _camera->stop(); }

bool QrCameraFrameSource::running() const { return _camera->isActive(); }

void QrCameraFrameSource::deliver(const QVideoFrame& frame) {
  if (!frame.isValid()) return;
  const QImage picture = frame.toImage();
  if (!picture.isNull()) Q_EMIT this->frame(picture.convertToFormat(QImage::Format_RGB32));
}
