// libzip behind log_zip_port.h: the module the log packing opens for its first archive. The library
// and Qt, nothing of the app.
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <zip.h>

#include <algorithm>

#include "log_zip_port.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::upload_log {
namespace {

QString codeText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  const QString text = QString::fromUtf8(zip_error_strerror(&error));
  zip_error_fini(&error);
  return text;
}

// An archive opened for reading its entries, closed with the object.
class OpenedZip {
 public:
  OpenedZip() = default;
  explicit OpenedZip(const QString& path) { open(path); }
  ~OpenedZip() {
    if (_archive != nullptr) zip_discard(_archive);
  }
  OpenedZip(const OpenedZip&) = delete;
  OpenedZip& operator=(const OpenedZip&) = delete;

  // The library's reason when it does not open.
  QString open(const QString& path) {
    int errorCode = 0;
    const QByteArray bytes = QFile::encodeName(path);
    _archive = zip_open(bytes.constData(), ZIP_RDONLY, &errorCode);
    return _archive != nullptr ? QString() : codeText(errorCode);
  }
  zip_t* get() const { return _archive; }

 private:
  zip_t* _archive = nullptr;
};

bool opens(const QString& archivePath) { return OpenedZip(archivePath).get() != nullptr; }

bool failWithArchive(zip_t* archive, const QString& what, QString* error) {
  *error = what + u": "_s + QString::fromUtf8(zip_strerror(archive));
  zip_discard(archive);
  return false;
}

bool write(const QString& archivePath, const QList<ZipInput>& inputs, const QString& reusedArchivePath,
           QString* error) {
  // Taken-over entries are read when the new archive is closed, so the earlier one stays open
  // until then.
  OpenedZip reused;
  if (std::any_of(inputs.cbegin(), inputs.cend(), [](const ZipInput& input) { return input.reusedIndex >= 0; })) {
    const QString why = reused.open(reusedArchivePath);
    if (reused.get() == nullptr) {
      *error = u"cannot open "_s + reusedArchivePath + u": "_s + why;
      return false;
    }
  }
  int errorCode = 0;
  const QByteArray archiveBytes = QFile::encodeName(archivePath);
  zip_t* archive = zip_open(archiveBytes.constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
  if (archive == nullptr) {
    *error = u"cannot create "_s + archivePath + u": "_s + codeText(errorCode);
    return false;
  }
  for (const ZipInput& input : inputs) {
    zip_source_t* source = nullptr;
    if (input.reusedIndex >= 0) {
      // Start 0 and length 0: the whole entry, as it is stored.
      source = zip_source_zip(archive, reused.get(), zip_uint64_t(input.reusedIndex), 0, 0, 0);
    } else {
      // Checked up front so that an unreadable file stops the packing here, not inside zip_close.
      if (!QFileInfo(input.path).isReadable()) {
        zip_discard(archive);
        *error = u"cannot read "_s + input.path;
        return false;
      }
      const QByteArray sourcePath = QFile::encodeName(input.path);
      source = zip_source_file(archive, sourcePath.constData(), 0, -1);
    }
    if (source == nullptr) return failWithArchive(archive, u"cannot add "_s + input.path, error);
    if (zip_file_add(archive, input.name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      zip_source_free(source);
      return failWithArchive(archive, u"cannot add "_s + input.path, error);
    }
  }
  if (zip_close(archive) != 0) {
    const QString text = QString::fromUtf8(zip_strerror(archive));
    zip_discard(archive);
    QFile::remove(archivePath);
    *error = u"cannot write "_s + archivePath + u": "_s + text;
    return false;
  }
  return true;
}

}  // namespace
}  // namespace vn::upload_log

extern "C" Q_DECL_EXPORT const vn::upload_log::ZipTable* vn_log_zip() {
  static const vn::upload_log::ZipTable table{&vn::upload_log::opens, &vn::upload_log::write};
  return &table;
}
