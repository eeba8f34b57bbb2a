#include "plugin_runner.h"

#include "engine_registrar.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLibrary>

using namespace Qt::Literals::StringLiterals;

namespace vn::toolkit::plugins {

std::vector<PluginRunner::Entry> PluginRunner::defaultPlugins() {
  return {{u"tablet-bridge"_s, u"TabletPluginCApiRegisterWithRegistrar"_s},
          {u"passless-bridge"_s, u"PasslessBridgeCApiRegisterWithRegistrar"_s}};
}

PluginRunner::PluginRunner(QWidget* view) : _view(view) {}

PluginRunner::~PluginRunner() { shutdown(); }

bool PluginRunner::load(const QString& path, const QString& exportName) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  if (canonical.isEmpty()) {
    qWarning("[plugin_runner] [load] no such library: %s", qUtf8Printable(path));
    return false;
  }
  if (_loaded.contains(canonical)) {
    return true;
  }
  QLibrary library(canonical);
  library.setLoadHints(QLibrary::PreventUnloadHint);
  if (!library.load()) {
    qWarning("[plugin_runner] [load] %s", qUtf8Printable(library.errorString()));
    return false;
  }
  const auto registerFn = reinterpret_cast<VnPluginRegisterFn>(library.resolve(exportName.toLatin1().constData()));
  if (registerFn == nullptr) {
    qWarning("[plugin_runner] [load] %s lacks %s", qUtf8Printable(canonical), qUtf8Printable(exportName));
    return false;
  }
  auto registrar = std::make_unique<EngineRegistrar>(_view);
  registerFn(registrar->ref());
  _registrars.push_back(std::move(registrar));
  _loaded.append(canonical);
  return true;
}

int PluginRunner::loadDefaultPlugins(const QString& folder) {
  const QDir dir(folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder);
  int count = 0;
  for (const Entry& entry : defaultPlugins()) {
    if (load(dir.filePath(u"lib"_s + entry.library + u".so"_s), entry.exportName)) {
      ++count;
    }
  }
  return count;
}

void PluginRunner::shutdown() {
  while (!_registrars.empty()) {
    _registrars.back()->shutdown();
    _registrars.pop_back();
  }
}

}  // namespace vn::toolkit::plugins
