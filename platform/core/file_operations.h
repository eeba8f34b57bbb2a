#pragma once

#include <QtCore/QString>

#include <cstdint>
#include <optional>

namespace vn::core_standin {

// The file feature's single-entry operations done for real. On the host's folder (see
// FileTransfers): 1 deletes (a folder with everything in it; a link is removed, never followed),
// 3 creates a folder, 5 renames; each answers 0 when taken (-1 when a path leaves the folder) and
// posts its outcome as a scope-3 event 3, 4 or 5 with the path(s), a0.h 1 for success. On this
// PC's disk: 4 creates a folder, 6 renames; they answer 0 when done, else -1. None for any other
// operation.
class FileOperations final {
 public:
  FileOperations() = delete;
  static std::optional<int32_t> operate(uint32_t pluginId, int32_t op, const QString& first, const QString& second);
};

}  // namespace vn::core_standin
