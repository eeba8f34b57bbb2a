#pragma once

#include <QtCore/QString>

#include <optional>

#include "system_type.h"

class RFileItem;

// The name the file manager shows for an entry: the drives root and the folders the core reports
// by a special name, and the standard user folders found by their depth in a path, in the user's
// language; every other entry its edited name or its own name.
class FileNameLocalizer final {
 public:
  FileNameLocalizer() = delete;

  // "" for no entry; an absent system is this PC's.
  static QString getLocalizedFolderName(const RFileItem* item, std::optional<SystemType> systemType = std::nullopt);
  // "This PC" on computers, "This Device" on anything else.
  static QString getDrivesName(SystemType systemType);
};
