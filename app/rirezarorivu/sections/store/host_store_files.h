#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

// The file work of the host store, run only while hostStoreLock is held (and on the stores'
// worker thread, never the event loop's).

// `ok`: the file holds a JSON object; `missing`: no file, or an empty one; `corrupt`: unreadable,
// not JSON, or JSON that is not an object.
enum class HostFileReadStatus { ok, missing, corrupt };
// "_HostFileReadStatus." and the value's name.
QString toString(HostFileReadStatus status);

struct HostFileReadResult {
  HostFileReadStatus status = HostFileReadStatus::missing;
  // The object when `ok`, empty otherwise; keys keep the file's order.
  QCborMap data;
  // Why the file is corrupt.
  QString error;
};

namespace host_store_files {

HostFileReadResult readHostFileUnlocked(const QString& path);
// Writes `map` to `path` + ".tmp", flushed to the disk, and renames it over `path`. On failure
// the temporary file is removed, `path` is left as it was, false is answered and `error` says
// why.
bool writeJsonMapAtomicUnlocked(const QString& path, const QCborMap& map, QString* error = nullptr);

}  // namespace host_store_files
