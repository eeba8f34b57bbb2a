#pragma once

#include <QtCore/QString>

// Owner-only modes for what the stores keep on disk (values may carry sign-in data). Both work
// through the file's own descriptor and O_NOFOLLOW, so no other user's link is followed, and never
// touch the process umask, which other threads share.
namespace private_file_modes {

// Creates `folder` and each missing parent with mode 0700; folders that exist keep their mode.
// False when the folder is not there afterwards.
bool makeFolder(const QString& folder);

// Makes `path` an owner-only file before anything is written to it: a missing file is created
// empty with mode 0600 (never replacing one that appears meanwhile), an existing regular file has
// its mode narrowed to 0600. Anything else at the path (a folder, a link) is left for the caller's
// own open to refuse. The text of the failure, or empty; `created` tells whether this call made
// the file.
QString ensureFile(const QString& path, bool* created = nullptr);

}  // namespace private_file_modes
