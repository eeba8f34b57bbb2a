#pragma once

#include <optional>

#include "module_config.h"

// The common options that follow the user from PC to PC. Every flag may be absent.
class CommonModuleConfig final : public ModuleConfig {
 public:
  std::optional<bool> isShowRemoteHiddenFile;
  std::optional<bool> isShowLocalHiddenFile;
  std::optional<bool> autoeprivacyscreen;
  std::optional<bool> hideDesktopWallpaper;
  std::optional<bool> showClientApplicationList;
  std::optional<bool> hasEverEnabledQflNetwork;
  std::optional<bool> hasEverEnabledFncMapping;
  std::optional<bool> hasEverTrulyCreatedFncMapping;

  static CommonModuleConfig fromJson(const QCborMap& json);

  ModuleName module() const override { return ModuleName::common; }
  // The present flags only.
  QCborMap toJson() const override;
  // A copy with the two hidden-file flags replaced where given.
  CommonModuleConfig copyWith(std::optional<bool> showLocalHiddenFile = std::nullopt,
                              std::optional<bool> showRemoteHiddenFile = std::nullopt) const;
};
