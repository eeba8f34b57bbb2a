#pragma once

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include <optional>

#include "bubble_anchor_point_scale.h"
#include "r_display_setting_item.h"
#include "rd_setting_enums.h"

// The remote-desktop settings remembered for one host. A default-constructed record is a new
// record (what a host without a "desktop" object gets); fromJson of an object gives a key's
// missing-key default instead, which differs for the desktop mode and the two clipboard-content
// switches. Every field is named after its key.
struct HostStoreDesktopModel {
  DesktopResolutionType fit = DesktopResolutionType::auto_;
  qint64 currentFps = 15;
  qint64 currentClarity = 2;
  std::optional<RDisplaySettingItem> currentDisplaySetting;
  std::optional<BubbleAnchorPointScale> bubbleAnchorPointScale;
  bool enablePrivacyScreen = false;
  bool enablePrivacyScreenAuto = false;
  bool automaticRcMute = false;
  bool enableDesktopBackground = true;
  bool enableDesktopDiagnosis = false;
  bool agreeDesktopDiagnosis = false;
  DesktopMode currentDesktopMode = DesktopMode::intellect;
  RenderMode currentRenderMode = RenderMode::intellect;
  bool currentPlayOtherVoice = false;
  bool currentOperateRemoteMouse = false;
  bool currentSyncClipboardText = false;
  bool currentClipboardFileTransfer = false;
  bool currentSendClipboardContent = true;
  // The stored key is spelt "currentAccecpClipboardContent".
  bool currentAcceptClipboardContent = true;
  std::optional<QString> currentRemoteDesktopProperty;
  std::optional<QString> currentRemoteDesktopPropertyWithoutSyncCheck;
  bool cloudRecordRememberSwitch = false;

  static HostStoreDesktopModel fromJson(const QCborMap& map);
  // Every key in order; the display setting and the toolbar position only when held.
  QCborMap toJson() const;
};
