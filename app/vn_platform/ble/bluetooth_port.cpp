#include "bluetooth_port.h"

#include <QtCore/QFileInfo>
#include <QtCore/QLibrary>

#include "install_paths.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::platform::bluetooth {
namespace {

struct Loaded {
  Stack* stack = nullptr;
  QString error;
};

// Beside the program, as installed and as the build puts the program and its modules. The test
// programs run from a folder of their own, so a build with tests also knows where it put the
// module.
QStringList candidates() {
  QStringList paths{installedLibraryPath(QString::fromLatin1(kModuleName))};
#ifdef VN_BLUETOOTH_BUILD_PATH
  const QString built = QStringLiteral(VN_BLUETOOTH_BUILD_PATH);
  if (!paths.contains(built)) paths.append(built);
#endif
  return paths;
}

Loaded load() {
  Loaded loaded;
  loaded.stack = openModule(candidates(), &loaded.error);
  if (loaded.stack == nullptr) VnLogger::error(u"[bluetooth] "_s + loaded.error);
  return loaded;
}

const Loaded& loaded() {
  static const Loaded value = load();
  return value;
}

}  // namespace

Stack* stack() { return loaded().stack; }

QString loadError() { return loaded().error; }

Stack* openModule(const QStringList& paths, QString* error) {
  QString why;
  for (const QString& path : paths) {
    if (!QFileInfo::exists(path)) continue;
    // Kept for the process's life: the stack's objects live until it ends.
    auto* library = new QLibrary(path);
    using Entry = Stack* (*)();
    auto entry = reinterpret_cast<Entry>(library->resolve(kEntryPoint));
    if (entry == nullptr) {
      why = library->errorString();
      delete library;
      continue;
    }
    if (Stack* made = entry()) {
      VnLogger::info(u"[bluetooth] loaded "_s + path);
      return made;
    }
    why = u"the Bluetooth module gave no stack: "_s + path;
  }
  if (why.isEmpty()) why = u"the Bluetooth module is missing"_s;
  if (error != nullptr) *error = why;
  return nullptr;
}

}  // namespace vn::platform::bluetooth
