#include "media_devices_port.h"

#include <QtCore/QFileInfo>
#include <QtCore/QLibrary>

#include "install_paths.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::platform::media {
namespace {

struct Loaded {
  Devices* devices = nullptr;
  QString error;
};

// Beside the program, as installed and as the build puts the program and its modules. The test
// programs run from a folder of their own, so a build with tests also knows where it put the
// module.
QStringList candidates() {
  QStringList paths{installedLibraryPath(QString::fromLatin1(kModuleName))};
#ifdef VN_MEDIA_DEVICES_BUILD_PATH
  const QString built = QStringLiteral(VN_MEDIA_DEVICES_BUILD_PATH);
  if (!paths.contains(built)) paths.append(built);
#endif
  return paths;
}

Loaded load() {
  Loaded loaded;
  loaded.devices = openModule(candidates(), &loaded.error);
  if (loaded.devices == nullptr) VnLogger::error(u"[media_devices] "_s + loaded.error);
  return loaded;
}

const Loaded& loaded() {
  static const Loaded value = load();
  return value;
}

}  // namespace

Devices* devices() { return loaded().devices; }

QString loadError() { return loaded().error; }

Devices* openModule(const QStringList& paths, QString* error) {
  QString why;
  for (const QString& path : paths) {
    if (!QFileInfo::exists(path)) continue;
    // Kept for the process's life: the media layer's objects and threads live until it ends.
    auto* library = new QLibrary(path);
    using Entry = Devices* (*)();
    auto entry = reinterpret_cast<Entry>(library->resolve(kEntryPoint));
    if (entry == nullptr) {
      why = library->errorString();
      delete library;
      continue;
    }
    if (Devices* made = entry()) {
      VnLogger::info(u"[media_devices] loaded "_s + path);
      return made;
    }
    why = u"the media devices module gave no devices: "_s + path;
  }
  if (why.isEmpty()) why = u"the media devices module is missing"_s;
  if (error != nullptr) *error = why;
  return nullptr;
}

}  // namespace vn::platform::media
