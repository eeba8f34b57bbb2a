#pragma once

#include <optional>

#include "desktop_setting_enums.h"
#include "module_config.h"

// The remote desktop settings a user saved as a template. Every field may be absent; a template
// read from JSON keeps absent keys absent, defaultConfig() fills them all.
class RemoteTemplateModuleConfig final : public ModuleConfig {
 public:
  std::optional<DesktopResolutionType> fitMode;
  std::optional<PerformanceMode> performanceMode;
  std::optional<Clarity> clarity;
  std::optional<FPSType> fps;
  std::optional<bool> fpsLock;
  std::optional<DesktopMode> desktopMode;
  std::optional<RenderMode> renderMode;
  std::optional<bool> enableHardDecode;
  std::optional<bool> enableDesktopBackground;
  std::optional<bool> forwardChannel;
  std::optional<int> resolutionWithControl;
  std::optional<bool> remoteMouse;
  std::optional<bool> gameMouse;
  std::optional<bool> isImmerseMode;
  std::optional<bool> folderShare;
  std::optional<bool> storageMapping;
  std::optional<bool> enablePrivacyScreen;
  std::optional<PrivacyModeEnum> privacyModeEnum;
  std::optional<bool> automaticRcMute;
  std::optional<bool> playRemoteVoice;
  std::optional<bool> sendClipboardContent;
  std::optional<bool> acceptClipboardContent;
  std::optional<DesktopResolutionType> rcMobileFitMode;
  std::optional<MobileImageQuality> rcMobilePerformanceMode;
  std::optional<bool> rcMobileEnablePrivacyScreen;
  std::optional<bool> rcMobileForwardChannel;
  std::optional<BoxRotation> screenRotation;
  std::optional<BoxRotation> mouseRotation;
  std::optional<bool> isFullScreen;
  std::optional<bool> enableScreenFlowRemotedMouse;
  std::optional<bool> enableCloudStorage;
  // Written under the key "cloudStoragePermission".
  std::optional<CloudStoragePermissionMode> cloudStoragePermissionMode;
  std::optional<bool> enableTouchScreenMode;
  std::optional<bool> splitScreenEnable;

  // Reads every key but the two cloud-storage ones, which stay absent; a missing
  // "enableScreenFlowRemotedMouse" reads true.
  static RemoteTemplateModuleConfig fromJson(const QCborMap& json);
  static RemoteTemplateModuleConfig defaultConfig();

  ModuleName module() const override { return ModuleName::remoteTemplate; }
  // The present fields, in the order of the members above.
  QCborMap toJson() const override;
};
