#pragma once

#include <array>
#include <optional>

#include "remote_template_module_config.h"

// One named preset of the picture settings. `custom` has none: it keeps what the user chose.
struct PerformancePreset {
  PerformanceMode mode;
  Clarity clarity;
  FPSType fps;
  bool fpsLock;
  DesktopMode desktopMode;
  bool enableHardDecode;
};

// Every preset, in the order of the modes.
const std::array<PerformancePreset, 4>& performancePresets();
// None for `custom`.
std::optional<PerformancePreset> performancePreset(PerformanceMode mode);
// Sets the mode and, unless it is `custom`, its preset's fields.
void applyPerformancePreset(RemoteTemplateModuleConfig& config, PerformanceMode mode);

// What an account without a stored template starts from: the defaults with the balance preset.
RemoteTemplateModuleConfig balanceRemoteTemplate();
