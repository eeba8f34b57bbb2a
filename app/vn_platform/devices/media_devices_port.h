#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>

class QImage;

// Cameras and microphones as the app sees them. The media layer links a dozen sound and codec
// libraries that the dynamic loader would map and bind at every start, so it lives in a module of
// its own that the app opens on the first question about a camera or a microphone, or on the QR
// scan's first camera; nothing else includes or links it. The module uses Qt and nothing of the
// app.
namespace vn::platform::media {

// One open camera. Frames come to the callback it was opened with, on the GUI thread, while it
// runs; none after it is destroyed.
class Camera {
 public:
  virtual ~Camera() = default;

  virtual void start() = 0;
  virtual void stop() = 0;
  virtual bool active() const = 0;
};

class Devices {
 public:
  virtual ~Devices() = default;

  virtual bool hasCamera() = 0;
  virtual bool hasMicrophone() = 0;
  // The machine's default camera, stopped; none when it has no camera.
  virtual std::unique_ptr<Camera> openDefaultCamera(std::function<void(const QImage& picture)> frame) = 0;
};

// The module's one entry point, a C function of this name returning Devices*.
inline constexpr char kEntryPoint[] = "vn_media_devices";
// The module's base name (lib<name>.so beside the program).
inline constexpr char kModuleName[] = "vn_media_devices";

// The media layer, its module loaded on the first call; none when the module is missing or cannot
// be loaded (loadError() says why), which the callers take as a machine without cameras and
// microphones. Later calls give the same answer. GUI thread only.
Devices* devices();
QString loadError();

// Opens the module from the first of `paths` that holds one and gives its devices; none, with
// `error` saying why, when none does. devices() opens the usual places with it, once.
Devices* openModule(const QStringList& paths, QString* error);

}  // namespace vn::platform::media
