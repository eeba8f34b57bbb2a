#include "web_engine_port.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

#include "module_loader.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::web_engine {

namespace {

QStringList candidates() {
#ifdef VN_WEB_ENGINE_BUILD_PATH
  return vn::platform::moduleCandidates(QString::fromLatin1(kModuleName), QStringLiteral(VN_WEB_ENGINE_BUILD_PATH));
#else
  return vn::platform::moduleCandidates(QString::fromLatin1(kModuleName), QString());
#endif
}

const vn::platform::OpenedModule<Engine>& opened() {
  static const auto value = [] {
    // The engine composes its pages in GL contexts shared with one global context, which its
    // module makes when it is opened. Set now, not at start: at start the application object would
    // make that context itself and load the GL driver into every window. Set before the module is
    // opened, it also tells the engine's libraries, which check it as they load, that the program
    // asked for shared contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return vn::platform::openModuleOnce(&openModule, candidates(), u"web_engine"_s);
  }();
  return value;
}

}  // namespace

Engine* engine() { return opened().table; }

QString loadError() { return opened().error; }

Engine* openModule(const QStringList& paths, QString* error) {
  return vn::platform::openModuleTable<Engine>(paths, kEntryPoint,
                                               u"web_engine"_s, u"the web engine module"_s, u"engine"_s, error);
}

}  // namespace vn::web_engine
