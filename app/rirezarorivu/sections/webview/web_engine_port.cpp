#include "web_engine_port.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QLibrary>
#include <QtCore/QStringList>

#include "install_paths.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::web_engine {

namespace {

struct Loaded {
  Engine* engine = nullptr;
  QString error;
};

// Beside the program, as installed and as the build puts the program and its modules. The test
// programs run from a folder of their own, so a build with tests also knows where it put the
// module.
QStringList candidates() {
  QStringList paths{vn::platform::installedLibraryPath(QString::fromLatin1(kModuleName))};
#ifdef VN_WEB_ENGINE_BUILD_PATH
  const QString built = QStringLiteral(VN_WEB_ENGINE_BUILD_PATH);
  if (!paths.contains(built)) paths.append(built);
#endif
  return paths;
}

Loaded load() {
  // The engine composes its pages in GL contexts shared with one global context, which its module
  // makes when it is opened. Set now, not at start: at start the application object would make
  // that context itself and load the GL driver into every window. Set before the module is
  // opened, it also tells the engine's libraries, which check it as they load, that the program
  // asked for shared contexts.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  Loaded loaded;
  loaded.engine = openModule(candidates(), &loaded.error);
  if (loaded.engine == nullptr) VnLogger::error(u"[web_engine] "_s + loaded.error);
  return loaded;
}

const Loaded& loaded() {
  static const Loaded value = load();
  return value;
}

}  // namespace

Engine* engine() { return loaded().engine; }

QString loadError() { return loaded().error; }

Engine* openModule(const QStringList& paths, QString* error) {
  QString why;
  for (const QString& path : paths) {
    if (!QFileInfo::exists(path)) continue;
    // Kept for the process's life: the engine's objects live until the application ends.
    auto* library = new QLibrary(path);
    using Entry = Engine* (*)();
    auto entry = reinterpret_cast<Entry>(library->resolve(kEntryPoint));
    if (entry == nullptr) {
      why = library->errorString();
      delete library;
      continue;
    }
    if (Engine* made = entry()) {
      VnLogger::info(u"[web_engine] loaded "_s + path);
      return made;
    }
    why = u"the web engine module gave no engine: "_s + path;
  }
  if (why.isEmpty()) why = u"the web engine module is missing"_s;
  if (error != nullptr) *error = why;
  return nullptr;
}

}  // namespace vn::web_engine
