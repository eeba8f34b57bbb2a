#include "log_zip_packer.h"

#include <unistd.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <zip.h>

#include <algorithm>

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

[[noreturn]] void failWithArchive(zip_t* archive, const QString& what) {
  const QString text = QString::fromUtf8(zip_strerror(archive));
  zip_discard(archive);
  fail(what + u": "_s + text);
}

zip_t* createZip(const QString& archivePath) {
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
  return archive;
}

// The entries of an earlier archive whose compressed data a new archive takes over unchanged.
struct ReusedEntries {
  zip_t* archive = nullptr;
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
  zip_t* archive = createZip(archivePath);
  for (const LogFileEntry& file : files) {
    const QByteArray name = file.baseName.toUtf8();
    zip_source_t* source = nullptr;
    if (reused.archive != nullptr && reused.shares->contains(name)) {
      // Start 0 and length 0: the whole entry, as it is stored.
      source = zip_source_zip(archive, reused.archive, zip_uint64_t(reused.shares->value(name).index),
                              0, 0, 0);
    } else {
      // Checked up front so that an unreadable file stops the packing here, not inside zip_close.
      if (!QFileInfo(file.path).isReadable()) {
        zip_discard(archive);
        fail(u"cannot read "_s + file.path);
      }
      const QByteArray sourcePath = QFile::encodeName(file.path);
      source = zip_source_file(archive, sourcePath.constData(), 0, -1);
    }
    if (source == nullptr) failWithArchive(archive, u"cannot add "_s + file.path);
    if (zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
      zip_source_free(source);
      failWithArchive(archive, u"cannot add "_s + file.path);
    }
  }
  if (zip_close(archive) != 0) {
    const QString text = QString::fromUtf8(zip_strerror(archive));
    zip_discard(archive);
    QFile::remove(archivePath);
    fail(u"cannot write "_s + archivePath + u": "_s + text);
  }
}

// An archive opened for reading its entries, closed with the object.
class OpenedZip {
 public:
  explicit OpenedZip(const QString& path) {
    int errorCode = 0;
    const QByteArray bytes = QFile::encodeName(path);
    _archive = zip_open(bytes.constData(), ZIP_RDONLY, &errorCode);
  }
  ~OpenedZip() {
    if (_archive != nullptr) zip_discard(_archive);
  }
  OpenedZip(const OpenedZip&) = delete;
  OpenedZip& operator=(const OpenedZip&) = delete;
  zip_t* get() const { return _archive; }
  void close() {
    if (_archive != nullptr) zip_discard(_archive);
    _archive = nullptr;
  }

 private:
  zip_t* _archive = nullptr;
};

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
  OpenedZip packed(archivePath);
  const std::optional<QHash<QByteArray, ZipEntryShare>> known =
      packed.get() != nullptr ? zipEntryShares(archivePath) : std::nullopt;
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

  const ReusedEntries reused =
      known ? ReusedEntries{packed.get(), &*known} : ReusedEntries{};
  // The written size is checked all the same: should it ever pass the limit, the newest
  // additions go again until it does not.
  while (added > 0) {
    writeZipReusing(tmpPath, chosen, reused);
    if (sizeOf(tmpPath) <= kMaxZipBytes) {
      packed.close();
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
