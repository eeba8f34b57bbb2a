#include "camera_recorder.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

#include <dlfcn.h>

using namespace Qt::Literals::StringLiterals;

namespace vn::core_standin {

namespace {

struct Module {
  CameraRecorderOpen open = nullptr;
  QString error;
};

// Beside the library this code is in, wherever that was loaded from; then by its name alone, for a
// core copied away from its module (the loader's own search path).
Module loadModule() {
  Module module;
  Dl_info self{};
  QStringList tried;
  if (dladdr(reinterpret_cast<const void*>(&loadModule), &self) != 0 && self.dli_fname != nullptr)
    tried << QFileInfo(QString::fromLocal8Bit(self.dli_fname)).absolutePath() + u'/' +
                 QString::fromLatin1(kCameraRecorderModule);
  tried << QString::fromLatin1(kCameraRecorderModule);
  QStringList reasons;
  for (const QString& path : tried) {
    // Kept loaded for the process's life: recorders the module made may outlive any one user.
    void* handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) {
      reasons << QString::fromLocal8Bit(dlerror());
      continue;
    }
    module.open = reinterpret_cast<CameraRecorderOpen>(dlsym(handle, kCameraRecorderOpen));
    if (module.open != nullptr) return module;
    reasons << path + u" has no "_s + QString::fromLatin1(kCameraRecorderOpen);
  }
  module.error = u"the camera's encoder module does not load: "_s + reasons.join(u"; "_s);
  return module;
}

}  // namespace

std::unique_ptr<CameraRecorder> CameraRecorder::open(const QString& path, int width, int height, int framesPerSecond,
                                                     QString& error) {
  static const Module module = loadModule();
  if (module.open == nullptr) {
    error = module.error;
    return nullptr;
  }
  return std::unique_ptr<CameraRecorder>(module.open(path, width, height, framesPerSecond, error));
}

}  // namespace vn::core_standin
