#pragma once

#include <QtCore/QList>

#include <optional>

#include "rd_keyboard_shortcut_model.h"
#include "system_type.h"

// The preset shortcuts of a host, by its platform: 17 on Windows, 14 on macOS, 11 elsewhere (or
// with no host). Built anew on every read from the key table's shared keys.
class RdShortcutVmListVM final {
 public:
  RdShortcutVmListVM() = delete;
  static QList<RdKeyboardShortcutModel> _defaultShortcutList(std::optional<SystemType> platform);
};
