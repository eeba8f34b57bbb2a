#pragma once

#include <QtCore/QList>

#include <memory>
#include <optional>

#include "file_sort_spec.h"
#include "system_type.h"

class RFileItem;

// The shown entries of a folder in display order. By name, disks come first and folders next
// whichever the direction; by time, size or kind the three groups (disks, folders, files) are
// ordered within and joined the other way round when descending.
class FileListSorter final {
 public:
  FileListSorter() = delete;

  // `systemType` is the side's: it decides which entries are hidden and the shown names.
  static QList<std::shared_ptr<RFileItem>> sort(const RFileItem* folder, const FileSortSpec& spec,
                                                bool isShowHideHiddenFile = false,
                                                std::optional<SystemType> systemType = std::nullopt);
};
