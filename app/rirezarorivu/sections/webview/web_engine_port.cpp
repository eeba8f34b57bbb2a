#include "web_engine_port.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include "module_loader.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::web_engine {

namespace {

struct Loaded {
  Engine* engine = nullptr;
  QString error;
};

QStringList candidates() {
#ifdef VN_WEB_ENGINE_BUILD_PATH
  return vn::platform::moduleCandidates(QString::fromLatin1(kModuleName), QStringLiteral(VN_WEB_ENGINE_BUILD_PATH));
#else
  return vn::platform::moduleCandidates(QString::fromLatin1(kModuleName), QString());
#endif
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
  Engine* made = nullptr;
  vn::platform::openModuleEntry(paths, kEntryPoint, u"web_engine"_s, u"the web engine module"_s, u"engine"_s,
                  [&made](QFunctionPointer entry) {
                    made = reinterpret_cast<Engine* (*)()>(entry)();
                    return made != nullptr;
                  },
                  error);
  return made;
}

}  // namespace vn::web_engine
