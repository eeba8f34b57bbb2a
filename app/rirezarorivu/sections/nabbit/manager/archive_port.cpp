#include "archive_port.h"

#include "module_loader.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct Loaded {
  const ArchiveApi* api = nullptr;
  QString error;
};

QStringList candidates() {
#ifdef VN_ARCHIVE_BUILD_PATH
  return vn::platform::moduleCandidates(QString::fromLatin1(kArchiveModuleName),
                                        QStringLiteral(VN_ARCHIVE_BUILD_PATH));
#else
  return vn::platform::moduleCandidates(QString::fromLatin1(kArchiveModuleName), QString());
#endif
}

Loaded load() {
  Loaded loaded;
  loaded.api = openArchiveModule(candidates(), &loaded.error);
  if (loaded.api == nullptr) VnLogger::error(u"[archive] "_s + loaded.error);
  return loaded;
}

const Loaded& loaded() {
  static const Loaded value = load();
  return value;
}

}  // namespace

const ArchiveApi* archiveApi() { return loaded().api; }

QString archiveLoadError() { return loaded().error; }

const ArchiveApi* openArchiveModule(const QStringList& paths, QString* error) {
  const ArchiveApi* made = nullptr;
  vn::platform::openModuleEntry(paths, kArchiveEntryPoint, u"archive"_s, u"the archive module"_s,
                                u"archive library"_s,
                                [&made](QFunctionPointer entry) {
                                  made = reinterpret_cast<const ArchiveApi* (*)()>(entry)();
                                  return made != nullptr;
                                },
                                error);
  return made;
}
