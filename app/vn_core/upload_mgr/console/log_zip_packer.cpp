#include "log_zip_packer.h"

#include <unistd.h>

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>

#include <algorithm>
#include <optional>

#include "log_zip_port.h"
#include "zip_entry_sizes.h"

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

namespace {

// The entries of an earlier archive whose compressed data a new archive takes over unchanged.
struct ReusedEntries {
  QString archivePath;
  const QHash<QByteArray, ZipEntryShare>* shares = nullptr;
};

// Writes `archivePath` anew; an entry found in `reused` is copied there without compressing it
// again, any other file is read and compressed.
void writeZipReusing(const QString& archivePath, const QList<LogFileEntry>& files,
                     const ReusedEntries& reused) {
  QFile::remove(archivePath);
  if (files.isEmpty()) {
    writeEmptyZip(archivePath);
    return;
  }
  const ZipTable& zip = requireZipTable(zipTable(), zipLoadError(), archivePath);
  QList<ZipInput> inputs;
  inputs.reserve(files.size());
  for (const LogFileEntry& file : files) {
    ZipInput input{file.baseName.toUtf8(), file.path};
    if (reused.shares != nullptr) {
      const auto it = reused.shares->constFind(input.name);
      if (it != reused.shares->constEnd()) input.reusedIndex = it->index;
    }
    inputs.append(input);
  }
  QString error;
  if (!zip.write(archivePath, inputs, reused.archivePath, &error)) fail(error);
}

}  // namespace

void writeZip(const QString& archivePath, const QList<LogFileEntry>& files) {
  writeZipReusing(archivePath, files, {});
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

  // Adding files back one by one, each trial archive written in full, is what the selection
  // means; but since an archive's size is its end record plus each entry's share, the trials are
  // done on those shares instead. Files the oversized archive holds already have their share
  // (and their compressed data) there; any other is compressed once to learn its share.
  const ZipTable* zip = zipTable();
  const std::optional<QHash<QByteArray, ZipEntryShare>> known =
      zip != nullptr && zip->opens(archivePath) ? zipEntryShares(archivePath) : std::nullopt;
  const auto shareOf = [&](const LogFileEntry& file) {
    if (known) {
      const auto it = known->constFind(file.baseName.toUtf8());
      if (it != known->constEnd()) return it->bytes;
    }
    return measureZipEntryShare(file, tmpPath);
  };
  qint64 total = kZipEndRecordBytes;
  for (const LogFileEntry& file : chosen) total += shareOf(file);
  qsizetype added = 0;
  for (const LogFileEntry& file : files) {
    if (chosen.contains(file)) continue;
    const qint64 share = shareOf(file);
    if (total + share > kMaxZipBytes) break;
    total += share;
    chosen.append(file);
    ++added;
  }

  const ReusedEntries reused = known ? ReusedEntries{archivePath, &*known} : ReusedEntries{};
  // The written size is checked all the same: should it ever pass the limit, the newest
  // additions go again until it does not.
  while (added > 0) {
    writeZipReusing(tmpPath, chosen, reused);
    if (sizeOf(tmpPath) <= kMaxZipBytes) {
      QFile::remove(archivePath);
      if (!QFile::rename(tmpPath, archivePath)) {
        fail(u"cannot move "_s + tmpPath + u" to "_s + archivePath);
      }
      return archivePath;
    }
    QFile::remove(tmpPath);
    chosen.removeLast();
    --added;
  }
  return archivePath;
}

QString packFolder(const QString& logFolder, const QString& workingFolder,
                   const QString& archiveName, int days, qint64 nowMs) {
  if (!QDir().mkpath(workingFolder)) fail(u"cannot create "_s + workingFolder);
  // The logs are private: a folder of another user, or one reached through a link, is not used.
  const QFileInfo folder(workingFolder);
  if (folder.isSymLink() || folder.ownerId() != uint(::getuid())) {
    fail(u"the log working folder is not this user's own: "_s + workingFolder);
  }
  QFile::setPermissions(workingFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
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
  QFile::setPermissions(archivePath, QFile::ReadOwner | QFile::WriteOwner);
  if (sizeOf(archivePath) <= kMaxZipBytes) return archivePath;
  return reduceToLimit(files, workingFolder, archivePath, archiveName);
}

}  // namespace vn::upload_log
