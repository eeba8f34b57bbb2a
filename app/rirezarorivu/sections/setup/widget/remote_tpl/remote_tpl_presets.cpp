/*
 * Holds the fixed table behind the performance modes and the helpers that look a mode up and copy
 * its row into a template record. The balance template is built the same way, on top of the
 * built-in defaults.
 */
#include "remote_tpl_presets.h"

const std::array<PerformancePreset, 4>& performancePresets() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::array<PerformancePreset, 4> presets{{
      {PerformanceMode::speed, Clarity::hd, FPSType::fps15, false, DesktopMode::game, true},
      {PerformanceMode::balance, Clarity::hd, FPSType::fps30, false, DesktopMode::game, true},
      {PerformanceMode::highQuality, Clarity::uhd, FPSType::fps30, false, DesktopMode::realColor, true},
      {PerformanceMode::highPerformance, Clarity::hf, FPSType::fps60, false, DesktopMode::game, true},
  }};
  return presets;
}

std::optional<PerformancePreset> performancePreset(PerformanceMode mode) {
  for (const PerformancePreset& preset : performancePresets()) {
    if (preset.mode == mode) return preset;
  }
  return std::nullopt;
}

void applyPerformancePreset(RemoteTemplateModuleConfig& config, PerformanceMode mode) {
  config.performanceMode = mode;
  const std::optional<PerformancePreset> preset = performancePreset(mode);
  // By now the mode is already written, so for `custom` only that field changes and the picture
  // settings stay as they were.
  if (!preset) return;
  config.clarity = preset->clarity;
  config.fps = preset->fps;
  config.fpsLock = preset->fpsLock;
  config.desktopMode = preset->desktopMode;
  config.enableHardDecode = preset->enableHardDecode;
}

RemoteTemplateModuleConfig balanceRemoteTemplate() {
  RemoteTemplateModuleConfig config = RemoteTemplateModuleConfig::defaultConfig();
  applyPerformancePreset(config, PerformanceMode::balance);
  return config;
}
