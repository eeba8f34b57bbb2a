/*
 * Wraps the default camera as a QrFrameSource: the open camera calls deliver with each picture,
 * which emits it as RGB32. The constructor is private and createIfPresent gives out only sources
 * with an open camera, so the other methods use _camera without a null test.
 */
#include "qr_camera_frame_source.h"

#include <QtGui/QImage>

#include "media_devices_port.h"

QrCameraFrameSource* QrCameraFrameSource::createIfPresent(QObject* parent) {
  vn::platform::media::Devices* devices = vn::platform::media::devices();
  if (devices == nullptr) return nullptr;
  std::unique_ptr<QrCameraFrameSource> source(new QrCameraFrameSource(parent));
  // The camera is the source's own, so no frame comes after the source is gone.
  source->_camera = devices->openDefaultCamera([raw = source.get()](const QImage& picture) { raw->deliver(picture); });
  // The unique_ptr deletes the half-made source, which also takes it off its parent.
  if (!source->_camera) return nullptr;
  return source.release();
}

QrCameraFrameSource::QrCameraFrameSource(QObject* parent) : QrFrameSource(parent) {}

QrCameraFrameSource::~QrCameraFrameSource() = default;

void QrCameraFrameSource::start() { _camera->start(); }

void QrCameraFrameSource::stop() { _camera->stop(); }

bool QrCameraFrameSource::running() const { return _camera->active(); }

void QrCameraFrameSource::deliver(const QImage& picture) {
  Q_EMIT this->frame(picture.convertToFormat(QImage::Format_RGB32));
}
