#pragma once

#include <QtCore/QString>

#include <optional>

// Names of the remote-control settings: the keys of change notifications ({<name>: value}) and of
// the model's listener calls. The order is part of the contract; append only.
enum class VNRcConfigKeys {
  all,
  logPath,
  fileFlashPath,
  needHideHiddenFile,
  updateMode,
  autoRun,
  autoLogin,
  bindDevicelist,
  remoteControlSettingSyn,
  lock,
  useSystemUser,
  useCustomPassword,
  useAppAuth,
  useDoubleVerification,
  vcodeRefreshRule,
  autoLockScreen,
  folderSharePath,
  deviceMessage,
  assistance,
  controlMessage,
  advertMessage,
  hotkeyEnable,
  hotkeySetting,
  hotkeySettingList,
  screenshotsPath,
  keyboardMap,
  keyboardMapList,
  ipFilterEnable,
  ipLimit,
  timeFilterEnable,
  timeLimit,
  certificateVerify,
  mousePriority,
  privacyScreen,
  emptyGroup,
  mobileNetworkRemind,
  teamCircle,
  remoteControlMoveUpShowTitle,
  remoteControlCloseConfirm,
  enableGameDriver,
  aiReportCloseConfirm,
  enableAiConversationFloatingBall,
  syncClipboardByFastcode,
  transferFileByFastcode,
  visitFolderByFastcode,
  visitFolderListByFastcode,
  cloudStorageCachePath,
  betaPushEnabled,
  preventSleepOnStartup,
  enableRemotePrint,
};

inline constexpr int kVNRcConfigKeyCount = static_cast<int>(VNRcConfigKeys::enableRemotePrint) + 1;

// The value's name, as it appears in change maps.
QString vnRcConfigKeyName(VNRcConfigKeys key);
// The value named `name` (exact spelling); none for any other text.
std::optional<VNRcConfigKeys> vnRcConfigKeyFromName(const QString& name);
