#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>

#include <optional>

#include "log_zip_packer.h"

// How many bytes each entry takes in a zip archive, so that the size of an archive of any
// selection of entries is known before it is written: the end record plus the sum of the
// entries' shares. An entry's share does not depend on its place in the archive while offsets
// stay below 4 GiB, which every archive within the size limit does.
namespace vn::upload_log {

// Fixed parts of the records of the zip format (each followed by its variable-length fields).
inline constexpr qint64 kZipLocalHeaderBytes = 30;    // + name + extra field
inline constexpr qint64 kZipCentralHeaderBytes = 46;  // + name + extra field + comment
inline constexpr qint64 kZipEndRecordBytes = 22;      // + archive comment

struct ZipEntryShare {
  qint64 index = 0;  // the entry's index in the archive (central-directory order)
  qint64 bytes = 0;  // local header, data, any data descriptor, central-directory record
};

// The share of every entry of `archivePath`, keyed by the entry's raw name bytes. None for an
// archive this reader does not follow (zip64, spanned, commented or damaged); callers then
// measure the files themselves.
std::optional<QHash<QByteArray, ZipEntryShare>> zipEntryShares(const QString& archivePath);

// The share `file` takes in any archive writeZip makes: the file is compressed once, alone, into
// `scratchPath` (removed again), and the share is that archive's size less its end record.
// Throws LogZipError.
qint64 measureZipEntryShare(const LogFileEntry& file, const QString& scratchPath);

}  // namespace vn::upload_log
