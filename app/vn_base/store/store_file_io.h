#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

// Whole-file writes of the stores that keep a file of their own.
namespace store_file_io {

// Replaces the file at `path` with `content` through a temporary file beside it, so a failed or
// interrupted write leaves the previous file as it was; the file is readable by this user only
// (it may hold sign-in data). Creates the folder. The empty text on success, else why the file
// was left as it was.
QString saveReplacing(const QString& path, const QByteArray& content);

// Keeps a damaged store file for a recovery by hand: renames it (and its database side files) to
// "<name>.broken-<local time>" beside it, numbered when that name is taken. The new path, or the
// empty text when there was no file or it could not be moved.
QString setAside(const QString& path);

// Why what lies at a store's `path` cannot be the store it was written as, judged before anything
// opens it: "an empty file" (a database file is never empty once written, and an empty one would
// open as a new, empty store) or "not a file" (a folder, say). The empty text when nothing is
// there or it is a file with content; whether that content reads is the opener's to find out.
QString damageOf(const QString& path);

}  // namespace store_file_io
