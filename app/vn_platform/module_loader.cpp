#include "module_loader.h"

#include <QtCore/QFileInfo>
#include <QtCore/QLibrary>

#include "install_paths.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::platform {

QStringList moduleCandidates(const QString& file, const QString& built) {
  QStringList paths{installedLibraryPath(file)};
  if (!built.isEmpty() && !paths.contains(built)) paths.append(built);
  return paths;
}

bool openModuleEntry(const QStringList& paths, const char* entryPoint, const QString& tag, const QString& name,
                     const QString& gives, const std::function<bool(QFunctionPointer)>& make, QString* error) {
  QString why;
  for (const QString& path : paths) {
    if (!QFileInfo::exists(path)) continue;
    auto* library = new QLibrary(path);
    const QFunctionPointer entry = library->resolve(entryPoint);
    if (entry == nullptr) {
      why = library->errorString();
      delete library;
      continue;
    }
    if (make(entry)) {
      // A module stays loaded for the process's life; its handle is kept where it can be found
      // to the end (a list of its own would go with the statics, before a leak check looks).
      static auto* const loaded = new QList<QLibrary*>;
      loaded->append(library);
      VnLogger::info(u"["_s + tag + u"] loaded "_s + path);
      return true;
    }
    delete library;
    why = name + u" gave no "_s + gives + u": "_s + path;
  }
  if (why.isEmpty()) why = name + u" is missing"_s;
  if (error != nullptr) *error = why;
  return false;
}

void logModuleMissing(const QString& tag, const QString& error) { VnLogger::error(u"["_s + tag + u"] "_s + error); }

}  // namespace vn::platform
