// The companion agent's package read inside the app, for a machine without the system tar: the
// gzip stream is inflated into a tar file beside the package, whose entries are then written under
// the target folder; entries that would leave it are skipped.
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <zlib.h>

#include <memory>
#include <vector>

#include "archive_port.h"
#include "nabbit_exception.h"
#include "nabbit_manager.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qsizetype kBuffer = 1'048'576;

// The archive library's calls, reached only once the extraction has found its module.
const ArchiveApi& lib() { return *archiveApi(); }

void inflateInto(const QString& archive, const QString& tarPath) {
  gzFile in = gzopen(QFile::encodeName(archive).constData(), "rb");
  if (in == nullptr) throw NabbitException(QString(u"cannot open "_s + archive).toStdString());
  QFile out(tarPath);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    gzclose(in);
    throw NabbitException(out.errorString().toStdString());
  }
  std::vector<char> buffer(kBuffer);
  for (;;) {
    const int read = gzread(in, buffer.data(), static_cast<unsigned>(buffer.size()));
    if (read < 0) {
      int code = 0;
      const QString message = QString::fromUtf8(gzerror(in, &code));
      gzclose(in);
      throw NabbitException(QString(u"gzip: "_s + message).toStdString());
    }
    if (read == 0) break;
    if (out.write(buffer.data(), read) != read) {
      gzclose(in);
      throw NabbitException(out.errorString().toStdString());
    }
  }
  gzclose(in);
}

struct ArchiveCloser {
  void operator()(struct archive* reader) const { lib().readFree(reader); }
};

}  // namespace

void NabbitManager::_extractWithArchive(QString archive, QString target) {
  if (archiveApi() == nullptr) throw NabbitException(QString(u"tar: "_s + archiveLoadError()).toStdString());
  const QString tarPath = archive + u".temp.tar"_s;
  inflateInto(archive, tarPath);
  std::unique_ptr<struct archive, ArchiveCloser> reader(lib().readNew());
  lib().readSupportFormatTar(reader.get());
  lib().readSupportFormatGnutar(reader.get());
  if (lib().readOpenFilename(reader.get(), QFile::encodeName(tarPath).constData(), 10240) != ARCHIVE_OK) {
    const QString message = QString::fromUtf8(lib().errorString(reader.get()));
    QFile::remove(tarPath);
    throw NabbitException(QString(u"tar: "_s + message).toStdString());
  }
  std::vector<char> buffer(kBuffer);
  struct archive_entry* entry = nullptr;
  QString failure;
  for (;;) {
    const int status = lib().readNextHeader(reader.get(), &entry);
    if (status == ARCHIVE_EOF) break;
    if (status < ARCHIVE_WARN) {
      failure = QString::fromUtf8(lib().errorString(reader.get()));
      break;
    }
    const QString stored = QString::fromUtf8(lib().entryPathname(entry));
    QString name = stored;
    name.replace(u'\\', u'/');
    if (name.startsWith(u"./"_s)) name.remove(0, 2);
    if (name.isEmpty()) continue;
    if (name.contains(u"../"_s) || name.startsWith(u".."_s) || name.startsWith(u'/')) {
      VnLogger::warning(u"[nabbit_manager] [_extractWithArchive] 跳过不安全路径: "_s + stored);
      continue;
    }
    const QString output = target + u'/' + name;
    if (lib().entryFiletype(entry) == AE_IFDIR) {
      QDir().mkpath(output);
      continue;
    }
    // Links and devices become plain files holding what the archive stores for them.
    QDir().mkpath(QFileInfo(output).absolutePath());
    QFile file(output);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      failure = file.errorString();
      break;
    }
    for (;;) {
      const la_ssize_t read = lib().readData(reader.get(), buffer.data(), buffer.size());
      if (read < 0) {
        failure = QString::fromUtf8(lib().errorString(reader.get()));
        break;
      }
      if (read == 0) break;
      if (file.write(buffer.data(), read) != read) {
        failure = file.errorString();
        break;
      }
    }
    if (!failure.isEmpty()) break;
    // Modes and times are not taken over, except that a program stays one: on this platform the
    // agent cannot start without its executable bit.
    if ((lib().entryPerm(entry) & 0111) != 0) {
      file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
  }
  reader.reset();
  QFile::remove(tarPath);
  if (!failure.isEmpty()) throw NabbitException(QString(u"tar: "_s + failure).toStdString());
}
