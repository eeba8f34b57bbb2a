#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <stdexcept>

// The file work of log packaging: choosing the recent logs, writing archives, keeping an archive
// within the size limit. Everything here blocks on the disk; callers run it on a worker thread.
namespace vn::upload_log {

// An archive of exactly this size is still accepted.
inline constexpr qint64 kMaxZipBytes = 52'428'800;

// Base-name beginnings whose newest file a reduced archive keeps first, in this order.
QStringList mustKeepPrefixes();

// A file could not be read or an archive not written.
class LogZipError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct LogFileEntry {
  QString path;
  QString baseName;  // file name with its extension
  qint64 size = 0;
  qint64 modifiedMs = 0;
  friend bool operator==(const LogFileEntry&, const LogFileEntry&) = default;
};

// Direct entries of `folder` that are files ending in ".log", modified at most days × 24 whole
// hours before `nowMs`. Folder order.
QList<LogFileEntry> recentLogFiles(const QString& folder, int days, qint64 nowMs);

// Writes `archivePath` anew holding `files` under their base names (an empty archive when there
// are none). Throws LogZipError.
void writeZip(const QString& archivePath, const QList<LogFileEntry>& files);

// Replaces an oversized `archivePath` by the largest archive within the limit that the
// must-keep rule allows; `files` newest first. Entries of `archivePath` are taken over without
// compressing them again; other files are compressed once. Gives the archive path.
QString reduceToLimit(const QList<LogFileEntry>& files, const QString& workingFolder,
                      const QString& archivePath, const QString& archiveName);

// The whole packing: recent files newest first, added until their sizes reach the limit, the
// archive reduced when it is still too large. Gives the archive path.
QString packFolder(const QString& logFolder, const QString& workingFolder,
                   const QString& archiveName, int days, qint64 nowMs);

}  // namespace vn::upload_log
