#include "log_zip_port.h"

#include "log_zip_packer.h"
#include "module_loader.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::upload_log {
namespace {

QStringList candidates() {
#ifdef VN_LOG_ZIP_BUILD_PATH
  return vn::platform::moduleCandidates(QString::fromLatin1(kZipModuleName), QStringLiteral(VN_LOG_ZIP_BUILD_PATH));
#else
  return vn::platform::moduleCandidates(QString::fromLatin1(kZipModuleName), QString());
#endif
}

const vn::platform::OpenedModule<const ZipTable>& opened() {
  static const auto value = vn::platform::openModuleOnce(&openZipModule, candidates(), u"log_zip"_s);
  return value;
}

}  // namespace

const ZipTable* zipTable() { return opened().table; }

QString zipLoadError() { return opened().error; }

const ZipTable* openZipModule(const QStringList& paths, QString* error) {
  return vn::platform::openModuleTable<const ZipTable>(paths, kZipEntryPoint, u"log_zip"_s,
                                                       u"the log zip module"_s, u"zip library"_s, error);
}

const ZipTable& requireZipTable(const ZipTable* table, const QString& loadError, const QString& archivePath) {
  if (table == nullptr) throw LogZipError(QString(u"cannot write "_s + archivePath + u": "_s + loadError).toStdString());
  return *table;
}

}  // namespace vn::upload_log
