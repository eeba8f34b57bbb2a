#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdint>
#include <optional>

namespace vn::core_standin {

// The file feature's listings in the core's entry form ("file_name", "full_path", "is_dir", ...).
// A path is answered in its own style: "", "#drives" and "X:\..." (or "X:/...") the Windows way
// (backslashes, drives C: and D:, the special folders "#desktop", "#personal" and "#downloads",
// hidden dot names), "/..." the POSIX way. Times are FILETIME ticks. A missing path, or one that
// leaves its folder, has no listing.
class FileListings final {
 public:
  FileListings() = delete;

  // The host's folder of the plug-in (see FileTransfers); C: and D: are its folders "C" and "D".
  static std::optional<QByteArray> remote(uint32_t pluginId, const QString& path, bool withChildren);
  // This PC's disk: "/..." as it is; the drives list holds the root "/" as its one drive.
  static std::optional<QByteArray> local(const QString& path, bool withChildren);

  // The Windows-style special folders, as full paths on a host.
  static QString specialFolder(const QString& specialName);
};

}  // namespace vn::core_standin
