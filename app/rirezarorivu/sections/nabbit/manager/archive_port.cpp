#include "archive_port.h"

#include "module_loader.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QStringList candidates() {
#ifdef VN_ARCHIVE_BUILD_PATH
  return vn::platform::moduleCandidates(QString::fromLatin1(kArchiveModuleName),
                                        QStringLiteral(VN_ARCHIVE_BUILD_PATH));
#else
  return vn::platform::moduleCandidates(QString::fromLatin1(kArchiveModuleName), QString());
#endif
}

const vn::platform::OpenedModule<const ArchiveApi>& opened() {
  static const auto value = vn::platform::openModuleOnce(&openArchiveModule, candidates(), u"archive"_s);
  return value;
}

}  // namespace

const ArchiveApi* archiveApi() { return opened().table; }

QString archiveLoadError() { return opened().error; }

const ArchiveApi* openArchiveModule(const QStringList& paths, QString* error) {
  return vn::platform::openModuleTable<const ArchiveApi>(paths, kArchiveEntryPoint, u"archive"_s,
                                                         u"the archive module"_s, u"archive library"_s, error);
}
