#include "main_window_message_rules.h"

#include <QtCore/QCborMap>
#include <QtCore/QString>

#include "window_message_rules.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct RuleGroup {
  QStringList methods;
  WindowKinds kinds;
  QCborValue refusal{QCborValue::Null};
};

const WindowKinds kSession{WindowKind::session};
const WindowKinds kSessionOrNotice{WindowKind::session, WindowKind::notice};
const WindowKinds kSignIn{WindowKind::signIn};
const WindowKinds kAssistant{WindowKind::assistant};
// The flash-transfer window is one of the main window's other windows; the handler of its
// uploads also checks that the sender is the flash-transfer window the main window opened.
const WindowKinds kFlashWindow{WindowKind::other};
const WindowKinds kSessionOrFlashWindow{WindowKind::session, WindowKind::other};
// No sub-window at all: only the main engine's own dispatches reach these.
const WindowKinds kMainOnly{WindowKind::main};
// Every window the main window started, whatever its kind.
const WindowKinds kStartedWindows{WindowKind::main,   WindowKind::session, WindowKind::assistant,
                                  WindowKind::notice, WindowKind::signIn,  WindowKind::other};

QList<RuleGroup> groups() {
  const QCborValue emptyText{QString()};
  return {
      // Stored credentials: the session window of the host signs in with them.
      {{u"autoUnlockPassword"_s, u"HostStoreGetSysName"_s, u"HostStoreGetSysPassword"_s,
        u"HostStoreGetVisitPwd"_s, u"HostStoreGetVisitCode"_s, u"HostStoreGetCreditPwd"_s,
        u"HostStoreGetCreditSignature"_s},
       kSession, emptyText},
      {{u"updateTabInputInfo"_s, u"HostStoreSetNameAndPwd"_s, u"HostStoreSetVisitPwd"_s,
        u"HostStoreSetVisitCode"_s, u"HostStoreSetCreditPwd"_s, u"HostStoreSetCreditSignature"_s,
        u"HostStoreClearLoginInfo"_s, u"HostStoreSetIsRememberPwd"_s, u"HostStoreUpdateIsRememberPwd"_s},
       kSession},
      // Signing in and adding an account come from the web sign-in window.
      {{u"forceLoginAccount"_s, u"attachAccount"_s}, kSignIn, QCborValue(false)},
      // The logs: a session window's diagnosis uploads them; nobody else moves or uploads them.
      {{u"upload_log_zip"_s}, kSession},
      {{u"methodLoggerPathUpdate"_s}, kMainOnly},
      // Opening sessions: a session window switching feature, a hand-over notice.
      {{u"changeControlOpenFastcodeDesktop"_s, u"cancelChangeControlRequest"_s,
        u"refreshChangeControlCode"_s, u"sendPluginConnect"_s},
       kSessionOrNotice},
      // The bottom-right stack: the notice windows report their heights and leave it; a
      // session's own chat-and-voice window joins it too.
      {{u"methodRightBottomUpdate"_s, u"methodRightBottomDelete"_s, u"methodRightBottomUpdateAll"_s},
       kSessionOrNotice},
      // Closing or forgetting windows and tabs of sessions.
      {{u"removeTab"_s, u"updateTabSignalColor"_s, u"remote_new_tab"_s, u"resotre_always_on_top"_s,
        u"methodCloseRemoteOtherSubWindow"_s,
        u"methodRemoveKeycodeDataMapAfterSubWindowHideInCloseProgress"_s, u"InnerClosePlugin"_s,
        u"methodChannelControlClose"_s},
       kSession},
      // The keyboard shortcuts and keyboard switches of a session's host.
      {{u"saveKeyboardShortcutList"_s, u"getKeyboardShortcutList"_s, u"clearKeyboardShortcutList"_s,
        u"saveKeyboardShortcutItem"_s, u"deleteKeyboardShortcutItem"_s, u"closeKeyboardShortcutBox"_s,
        u"closeAllKeyboardShortcutBoxes"_s, u"getKeyboardShortcutFloatingEnabled"_s,
        u"setKeyboardShortcutFloatingEnabled"_s, u"getIsFirstUseCustomKeyboard"_s, u"setIsFirstUseCustomKeyboard"_s,
        u"getIsFirstUseCombinationKey"_s, u"setIsFirstUseCombinationKey"_s},
       kSession},
      // The assistant's own questions about this computer and the controlled one.
      {{u"GetRemoteDeviceInfo"_s, u"LaunchRemoteTaskManager"_s}, kAssistant},
      // The flash transfer: the flash-transfer window's own requests, the flash host's file
      // session's reports (its connect screen's too), and the main window's own question.
      {{u"sendFileFlashTransfer"_s}, kFlashWindow, QCborValue(QCborMap{{u"succeed"_s, false}})},
      {{u"setFileFlashTransferType"_s, u"tryCloseRemoteFileWindow"_s, u"openRemoteFileWindow"_s,
        u"openDeviceList"_s, u"cancelFileTransfer"_s, u"windowLaunchSuccess"_s},
       kFlashWindow},
      {{u"remoteFileConnectSuccess"_s, u"fileReadyAddTransferList"_s, u"syncFileTransferProgress"_s,
        u"fileTransferStateChange"_s, u"fileAlreadyCanceled"_s, u"fileAlreadyDeleted"_s,
        u"fileAlreadyPaused"_s, u"syncFileFlashTransferPath"_s},
       kSession},
      {{u"sendFileTransferConflict"_s}, kSession, QCborValue(false)},
      {{u"closeFileFlashTransferWindow"_s}, kSessionOrFlashWindow},
      {{u"queryFileFlashTransferDetectorType"_s}, kMainOnly},
      // The status bar of connected controllers: the notice windows confirm an end, ask for the
      // sign-in tip and report a lost service link; the rest is the main window's own relay.
      {{u"connectGroupCancelConfirmClick"_s, u"connectRemoteLoginTips"_s, u"connectGroupCppRpcDisconnect"_s},
       WindowKinds{WindowKind::notice}},
      // The sensitive-process alert answers with the user's choice (interrupt or continue).
      {{u"sensitiveProcessAlertAction"_s}, WindowKinds{WindowKind::notice}},
      // The KVM box's float window passes the box's details on to the main window.
      {{u"w8MsgDevInfoChanged"_s}, WindowKinds{WindowKind::notice}},
      {{u"connectGroupAddItem"_s, u"connectGroupAddList"_s, u"connectGroupRemoveItem"_s,
        u"connectGroupCloseAllConnection"_s, u"connectGroupItemVoiceStatus"_s, u"cppIAuthorStatusChange"_s,
        u"isVerifyCodeControl"_s, u"loginStateChange"_s, u"verifyCodeRuleChange"_s},
       kMainOnly},
      // Quitting the program is the tray's and the main window's.
      {{u"app_window_exit"_s}, kMainOnly},
      // The registry: what a window may change of it is checked against its own entries.
      {{u"addOrUpdateMainWindowData"_s, u"removeMainWindowDataByWindowId"_s,
        u"removeMainWindowDataByKeyCode"_s, u"clearMainWindowInvalidData"_s, u"getMainWindowMap"_s},
       WindowKinds::any()},
      // The account each window starts with; its handler leaves out what only sessions read.
      {{u"getMainInfo"_s}, kStartedWindows},
      // The service configuration: its handlers grant each kind its own keys.
      {{u"getConfigFromService"_s, u"setConfigToService"_s}, kStartedWindows},
      // Everything else every sub-window may ask: account queries, preferences, per-host
      // settings, ads, navigation of the main window.
      {{u"getVNRcConfigRpcFolderSharePath"_s, u"w8_play_remote_sound"_s,
        u"w8_local_mouse"_s, u"check_w8_exist"_s, u"w8_video_type"_s, u"w8_color_type"_s,
        u"w8_video_quality"_s, u"w8_menu_info"_s, u"addTaskBarSeamless"_s,
        u"remoteStartSeamlessCount"_s, u"getSeamlesssPath"_s, u"toFolderSetting"_s,
        u"mainWindowShow"_s, u"startCloudRecordVideoFile"_s, u"uploadCloudRecordVideoFile"_s,
        u"closeAiAndCloudRecordVideoTip"_s, u"addBlackBadge"_s, u"getCloudStorageInfo"_s,
        u"getPortForwardInfo"_s, u"setPortForwardInfo"_s, u"removePortForwardInfo"_s,
        u"GetTabletMapEnable"_s, u"GetGamepadMappedIndex"_s, u"ShowEndSessionAd"_s,
        u"shared_preferences_get_data"_s, u"shared_preferences_set_data"_s,
        u"shared_preferences_remove_data"_s, u"shared_preferences_get_and_set_if_empty"_s,
        u"shared_preferences_delete_data"_s, u"shared_preferences_delete_all_data"_s,
        // The sub-window store's account and configuration queries.
        u"getUserid"_s, u"getAccount"_s, u"getIsPersonAccount"_s, u"accountIsLogined"_s,
        u"sendRefreshToken"_s, u"getBindLoginMethods"_s, u"getClientId"_s, u"getClientSecret"_s,
        u"getLocalRemoteId"_s, u"getMacAddr"_s, u"getDeviceName"_s, u"getChannelName"_s,
        u"getClientApi"_s, u"getLogUploadApi"_s, u"getOverseasDomainMap"_s,
        u"getCurrentThemeMode"_s, u"getUserConfig"_s, u"saveUserConfig"_s,
        u"getTransAdInfo"_s,
        u"updateAdvertisementCache"_s, u"getAdvertisementCache"_s, u"resetAdvertisementCache"_s,
        u"deleteAdvertisementCache"_s, u"deleteAdvertisementCacheWithAdId"_s,
        u"insertCampaignList"_s, u"getCampaignList"_s, u"setAdverDeadLine"_s,
        u"handleClickAdv"_s, u"openLoginPage"_s, u"getRetryCount"_s, u"incrementRetryCount"_s,
        u"resetRetryCount"_s, u"addFileTransferItem"_s, u"getFileTransferItem"_s,
        u"cleanAllOfCurrentAccount"_s, u"extendInfo"_s, u"isDesktopControlled"_s,
        // Logs written by sub-windows and their upload records.
        u"getHostInfo"_s, u"firstlogCloseDesktop"_s, u"methodLoggerMessage"_s,
        u"methodLoggerIsDebug"_s,
        // The assistant window's opener.
        u"StartAiConversation"_s,
        // Navigation of the main window, locale and theme.
        u"jumptoSettings"_s, u"jumptoDevices"_s, u"jumptoToolkit"_s, u"jumptoPexaActivityVorn"_s,
        u"jumptoHome"_s, u"jumptoBlacklist"_s, u"handleUrlRoute"_s, u"clearFastcode"_s,
        u"changeLocale"_s, u"changeThemeMode"_s, u"addTab"_s,
        // Per-host settings of sessions that are no secrets.
        u"HostStoreIsRememberPwd"_s, u"HostStoreGetVisitType"_s, u"HostStoreSetVisitType"_s,
        u"HostStoreOpenCreditControlAuthPage"_s, u"HostStoreCancelCreditApply"_s,
        u"HostStoreUpdateHostInfo"_s, u"HostStoreCurrentRemoteUserProperty"_s,
        u"HostStoreUpdateRemoteUserProperty"_s, u"HostStoreCurrentServerLineByRemoteId"_s,
        u"HostStoreUpdateServerLineByRemoteId"_s, u"HostStoreCurrentServerLineByFastCode"_s,
        u"HostStoreUpdateServerLineByFastCode"_s, u"GetAccountHostConfigModel"_s,
        u"UpdateAccountHostConfigModel"_s, u"methodGetCloudRecordSettingCloseConfirm"_s,
        u"methodSetCloudRecordSettingCloseConfirm"_s, u"HostStoreGetCurrentFps"_s,
        u"HostStoreUpdateCurrentFps"_s, u"methodGetCurrentClarity"_s,
        u"HostStoreUpdateCurrentClarity"_s, u"HostStoreCurrentDisplaySetting"_s,
        u"HostStoreUpdateCurrentDisplaySetting"_s, u"HostStoreCurrentPlayOtherVoice"_s,
        u"HostStoreGetUpdateCurrentPlayOtherVoice"_s, u"HostStoreCurrentRemoteDesktopProperty"_s,
        u"HostStoreUpdateRemoteDesktopProperty"_s, u"HostStoreCurrentDesktopMode"_s,
        u"HostStoreUpdateCurrentDesktopMode"_s, u"HostStoreEnableDesktopBackground"_s,
        u"HostStoreUpdateEnableDesktopBackground"_s, u"HostStoreUpdateDesktopDiagnosis"_s,
        u"HostStoreBubbleAnchorPointScale"_s, u"HostStoreUpdateBubbleAnchorPointScale"_s,
        u"HostStoreEnablePrivacyScreen"_s, u"HostStoreUpdateEnablePrivacyScreen"_s,
        u"HostStoreEnablePrivacyScreenAuto"_s, u"HostStoreUpdateEnablePrivacyScreenAuto"_s,
        u"HostStoreGetAutomaticRcMute"_s, u"HostStoreUpdateAutomaticRcMute"_s,
        u"HostStoreAgreeDesktopDiagnosis"_s, u"HostStoreUpdateAgreeDesktopDiagnosis"_s,
        u"HostStoreCurrentRemoteDesktopPropertyWithoutSyncCheck"_s,
        u"HostStoreUpdateRemoteDesktopPropertyWithoutSyncCheck"_s,
        u"methodGetCloudRecordRememberSwitch"_s, u"methodSetCloudRecordRememberSwitch"_s,
        u"HostStoreCurrentRenderMode"_s, u"HostStoreGetResolutionType"_s,
        u"HostStoreEnableDesktopDiagnosis"_s, u"HostStoreCurrentOperateRemoteMouse"_s,
        u"HostStoreCurrentSyncClipboardText"_s, u"HostStoreCurrentClipboardFileTransfer"_s,
        u"HostStoreCurrentSendClipboardContent"_s, u"HostStoreCurrentAccecpClipboardContent"_s,
        u"HostStoreUpdateResolutionType"_s, u"HostStoreUpdateCurrentRenderMode"_s,
        u"HostStoreUpdateOperateRemoteMouse"_s, u"HostStoreUpdateSyncClipboardText"_s,
        u"HostStoreUpdateClipboardFileTransfer"_s, u"HostStoreUpdateSendClipboardContent"_s,
        u"HostStoreUpdateAccecpClipboardContent"_s, u"HostStoreGetRemoteFileLastAccessPath"_s,
        u"HostStoreSetRemoteFileLastAccessPath"_s, u"methodCheekFirstRemoteDesktopGuide"_s,
        u"methodCheekFirstRemoteFileGuide"_s, u"methodCheekFirstCustomGuide"_s,
        u"methodSetNeedInstallGuide"_s, u"methodSetNeedRemoteDesktopGuide"_s,
        u"methodSetNeedRemoteFileGuide"_s, u"methodSetNeedCustomGuide"_s, u"HotKeyEnable"_s,
        u"HostKeyMap"_s, u"HostStoreKeyboardMapType"_s, u"HostStoreCheckHaveMicrophone"_s,
        u"HostStoreOpenMicrophoneDlg"_s, u"methodGetRemoteControlSettingCloseConfirm"_s,
        u"methodSetRemoteControlSettingCloseConfirm"_s, u"methodGetAiReportSettingCloseConfirm"_s,
        u"methodSetAiReportSettingCloseConfirm"_s, u"methodIsRemoteSettingRecovery"_s,
        u"HostStoreCurrentEnableSyncRemotePerm"_s, u"methodIsRemoteControlSettingFullScreen"_s,
        u"methodIsRemoteControlSettingMoveUpShowTitle"_s, u"methodVideoPath"_s,
        u"GetRemotePrivacySettings"_s, u"pluginDisconnectTag"_s, u"fastcodeCtrlHistory"_s,
        u"FindAllPluginConnectWindowIdList"_s, u"FindWindowIdListWithRemoteId"_s,
        u"HandleNoSleepIfNeeded"_s, u"methodSwitchVersion"_s},
       WindowKinds::any()},
  };
}

}  // namespace

void MainWindowMessageRules::install() {
  WindowMessageRules& rules = WindowMessageRules::share();
  for (const RuleGroup& group : groups()) rules.set(group.methods, group.kinds, group.refusal);
  rules.setInstalled(true);
}

QStringList MainWindowMessageRules::methods() {
  QStringList names;
  for (const RuleGroup& group : groups()) names += group.methods;
  return names;
}
