#include "log_zip_packer.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <zip.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace vn::upload_log {
namespace {

constexpr qint64 kMsPerHour = 3'600'000;

[[noreturn]] void fail(const QString& what) { throw LogZipError(what.toStdString()); }

// libzip leaves out the file of an archive without entries, but an empty package is still sent.
void writeEmptyZip(const QString& archivePath) {
  static const char kEndOfCentralDirectory[22] = {0x50, 0x4b, 0x05, 0x06};
  QFile file(archivePath);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(kEndOfCentralDirectory, sizeof kEndOfCentralDirectory) !=
          qint64(sizeof kEndOfCentralDirectory)) {
    fail(u"cannot write "_s + archivePath + u": "_s + file.errorString());
  }
}

qint64 sizeOf(const QString& path) { return QFileInfo(path).size(); }

}  // namespace

QStringList mustKeepPrefixes() {
  return {u"shell"_s,        u"history"_s,     u"remote_file"_s,   u"dragserver"_s,
          u"desktop.agent"_s, u"checkupdate"_s, u"tarvel_service"_s};
}

QList<LogFileEntry> recentLogFiles(const QString& folder, int days, qint64 nowMs) {
  QList<LogFileEntry> files;
  if (folder.isEmpty()) return files;
  const QFileInfoList entries =
      QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort);
  for (const QFileInfo& info : entries) {
    if (!info.isFile() || !info.filePath().endsWith(u".log"_s)) continue;
    const qint64 modifiedMs = info.lastModified().toMSecsSinceEpoch();
    // Whole hours, truncated: 72 h 59 min counts as 72.
    const qint64 hours = (nowMs - modifiedMs) / kMsPerHour;
    if (hours > qint64(days) * 24) continue;
    files.append({info.absoluteFilePath(), info.fileName(), info.size(), modifiedMs});
  }
  return files;
}

void writeZip(const QString& archivePath, const QList<LogFileEntry>& files) {
  QFile::remove(archivePath);
  if (files.isEmpty()) {
    writeEmptyZip(archivePath);
    return;
  }
  int errorCode = 0;
  const QByteArray archiveBytes = QFile::encodeName(archivePath);
  zip_t* archive = zip_open(archiveBytes.constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorCode);
  if (archive == nullptr) {
    zip_error_t error;
    zip_error_init_with_code(&error, errorCode);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    fail(u"cannot create "_s + archivePath + u": "_s + text);
  }
  for (const LogFileEntry& file : files) {
    // Read up front so that an unreadable file stops the packing here, not inside zip_close.
    if (!QFileInfo(file.path).isReadable()) {
      zip_discard(archive);
      fail(u"cannot read "_s + file.path);
    }
    const QByteArray sourcePath = QFile::encodeName(file.path);
    zip_source_t* source = zip_source_file(archive, sourcePath.constData(), 0, -1);
    const QByteArray name = file.baseName.toUtf8();
    if (source == nullptr ||
        zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      const QString text = QString::fromUtf8(zip_strerror(archive));
      if (source != nullptr) zip_source_free(source);
      zip_discard(archive);
      fail(u"cannot add "_s + file.path + u": "_s + text);
    }
  }
  if (zip_close(archive) != 0) {
    const QString text = QString::fromUtf8(zip_strerror(archive));
    zip_discard(archive);
    QFile::remove(archivePath);
    fail(u"cannot write "_s + archivePath + u": "_s + text);
  }
}

QString reduceToLimit(const QList<LogFileEntry>& files, const QString& workingFolder,
                      const QString& archivePath, const QString& archiveName) {
  QList<LogFileEntry> chosen;
  const QStringList prefixes = mustKeepPrefixes();
  QList<bool> prefixTaken(prefixes.size(), false);
  for (const LogFileEntry& file : files) {
    for (qsizetype i = 0; i < prefixes.size(); ++i) {
      if (prefixTaken[i] || !file.baseName.startsWith(prefixes[i])) continue;
      prefixTaken[i] = true;
      if (!chosen.contains(file)) chosen.append(file);
    }
  }
  const QString tmpPath = QDir(workingFolder).filePath(u"_tmp_"_s + archiveName);
  for (const LogFileEntry& file : files) {
    if (chosen.contains(file)) continue;
    chosen.append(file);
    writeZip(tmpPath, chosen);
    if (sizeOf(tmpPath) > kMaxZipBytes) {
      chosen.removeLast();
      QFile::remove(tmpPath);
      break;
    }
    QFile::remove(archivePath);
    if (!QFile::rename(tmpPath, archivePath)) {
      fail(u"cannot move "_s + tmpPath + u" to "_s + archivePath);
    }
  }
  return archivePath;
}

QString packFolder(const QString& logFolder, const QString& workingFolder,
                   const QString& archiveName, int days, qint64 nowMs) {
  if (!QDir().mkpath(workingFolder)) fail(u"cannot create "_s + workingFolder);
  const QString archivePath = QDir(workingFolder).filePath(archiveName);
  QList<LogFileEntry> files = recentLogFiles(logFolder, days, nowMs);
  std::stable_sort(files.begin(), files.end(), [](const LogFileEntry& a, const LogFileEntry& b) {
    return a.modifiedMs > b.modifiedMs;
  });
  QList<LogFileEntry> packed;
  qint64 total = 0;
  for (const LogFileEntry& file : files) {
    packed.append(file);
    total += file.size;
    // The file that reaches the limit is already in.
    if (total >= kMaxZipBytes) break;
  }
  writeZip(archivePath, packed);
  if (sizeOf(archivePath) <= kMaxZipBytes) return archivePath;
  return reduceToLimit(files, workingFolder, archivePath, archiveName);
}

}  // namespace vn::upload_log
