#include "vn_rc_config_keys.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

const std::array<QString, kVNRcConfigKeyCount>& rcConfigKeyNames() {
  static const std::array<QString, kVNRcConfigKeyCount> names{
      u"all"_s,
      u"logPath"_s,
      u"fileFlashPath"_s,
      u"needHideHiddenFile"_s,
      u"updateMode"_s,
      u"autoRun"_s,
      u"autoLogin"_s,
      u"bindDevicelist"_s,
      u"remoteControlSettingSyn"_s,
      u"lock"_s,
      u"useSystemUser"_s,
      u"useCustomPassword"_s,
      u"useAppAuth"_s,
      u"useDoubleVerification"_s,
      u"vcodeRefreshRule"_s,
      u"autoLockScreen"_s,
      u"folderSharePath"_s,
      u"deviceMessage"_s,
      u"assistance"_s,
      u"controlMessage"_s,
      u"advertMessage"_s,
      u"hotkeyEnable"_s,
      u"hotkeySetting"_s,
      u"hotkeySettingList"_s,
      u"screenshotsPath"_s,
      u"keyboardMap"_s,
      u"keyboardMapList"_s,
      u"ipFilterEnable"_s,
      u"ipLimit"_s,
      u"timeFilterEnable"_s,
      u"timeLimit"_s,
      u"certificateVerify"_s,
      u"mousePriority"_s,
      u"privacyScreen"_s,
      u"emptyGroup"_s,
      u"mobileNetworkRemind"_s,
      u"teamCircle"_s,
      u"remoteControlMoveUpShowTitle"_s,
      u"remoteControlCloseConfirm"_s,
      u"enableGameDriver"_s,
      u"aiReportCloseConfirm"_s,
      u"enableAiConversationFloatingBall"_s,
      u"syncClipboardByFastcode"_s,
      u"transferFileByFastcode"_s,
      u"visitFolderByFastcode"_s,
      u"visitFolderListByFastcode"_s,
      u"cloudStorageCachePath"_s,
      u"betaPushEnabled"_s,
      u"preventSleepOnStartup"_s,
      u"enableRemotePrint"_s,
  };
  return names;
}

}  // namespace

QString vnRcConfigKeyName(VNRcConfigKeys key) {
  const int index = static_cast<int>(key);
  if (index < 0 || index >= kVNRcConfigKeyCount) {
    return {};
  }
  return rcConfigKeyNames()[static_cast<size_t>(index)];
}

std::optional<VNRcConfigKeys> vnRcConfigKeyFromName(const QString& name) {
  const auto& names = rcConfigKeyNames();
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) {
      return static_cast<VNRcConfigKeys>(i);
    }
  }
  return std::nullopt;
}
