#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "r_display_setting_item.h"
#include "rd_property_peer.h"
#include "rd_setting_enums.h"
#include "rd_split_screen_data.h"
// By path: that folder also holds an "ordered_json.h" that must not shadow the tool library's.
#include "../../../../vn_core/user_config/remote_template_module_config.h"

// The last window and picture size the user had on one remote screen.
struct LastScreenIndexWindowsSize {
  double lastWindowWidth = 0;
  double lastWindowHeight = 0;
  double lastImageWidth = 0;
  double lastImageHeight = 0;

  bool operator==(const LastScreenIndexWindowsSize&) const = default;
};

// One remote screen's place and size on the remote desktop.
struct RdRemoteScreen {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// A token that a copy of its owner does not share, so that work started by one record can tell
// whether that very record still exists.
struct RdLifeToken {
  std::shared_ptr<int> alive = std::make_shared<int>(0);
  RdLifeToken() = default;
  RdLifeToken(const RdLifeToken&) : RdLifeToken() {}
  RdLifeToken& operator=(const RdLifeToken&) { return *this; }
};

// The property record of one remote-desktop session: what the user chose for this host (stored
// per host by the main window as one JSON text), the account's user part (stored per account),
// and what the session learnt about the remote, which is never stored. A field bears the name of
// its JSON key.
class RdPropertyData {
 public:
  RdPropertyData() = default;

  // --- Per-host properties, in the order toJson writes them.
  FPSType currentFps = FPSType::fps15;
  MouseMode currentMouseMode = MouseMode::touch;
  DesktopMode currentDesktopMode = DesktopMode::game;
  DesktopResolutionType currentFitMode = DesktopResolutionType::auto_;
  Clarity currentClarity = Clarity::hd;
  bool enableDesktopBackground = true;
  bool currentPlayOtherVoice = false;
  RenderMode currentRenderMode = RenderMode::intellect;
  bool automaticRcMute = false;
  std::optional<PerformanceMode> currentPerformanceMode;
  bool currentPerformanceModeisExpanded = false;
  bool currentDisplayWithControl = false;
  double lastWindowWidth = 0;
  double lastWindowHeight = 0;
  double lastImageWidth = 0;
  double lastImageHeight = 0;
  double lastWindowsOffsetX = 0;
  double lastWindowsOffsetY = 0;
  double lastWindowsGlobalOffsetX = 0;
  double lastWindowsGlobalOffsetY = 0;
  double lastDeviceWidth = 0;
  double lastDeviceHeight = 0;
  // Read from storage but never written: the session sets it from the window's pixel ratio.
  double lastDeviceScale = 1.0;
  double lastWindowsScale = 0;
  bool lastIsFullScreen = false;
  bool lastIsMax = false;
  bool lastIsRemoteMobile = false;
  QHash<int, LastScreenIndexWindowsSize> lastScreenIndexWindowsSize;
  bool isOpenAutoUnlock = false;
  bool isOpenBiometricUnlock = false;
  bool isFirstAutoUnlock = true;
  bool isOpenKvmUnlockPhone = false;
  bool isFirstClickBlackBorder = false;
  bool enableDesktopBlackBorder = false;
  bool currentGameMouse = false;
  bool isImmerseMode = false;
  bool enablePrivacyScreen = false;
  PrivacyModeEnum privacyModeEnum = PrivacyModeEnum::working;
  bool currentSendClipboardContent = false;
  bool currentAcceptClipboardContent = false;
  bool isFpsLocked = false;
  bool isFolderShare = false;
  bool isEnableHardDecode = false;
  int lastRemoteVirtualScreenCount = 0;
  bool enableHDR = false;
  BoxRotation currentRotation = BoxRotation::zero;
  BoxRotation currentMouseRotation = BoxRotation::zero;
  bool screenFlowRemotedMouseEnable = false;
  bool touchScreenModeEnable = false;
  bool virtualMouseEnable = true;
  bool splitScreenEnable = false;
  // Split screen, this session only: the screens on view (0 is the main session window) and
  // one record per screen that got a split-screen window.
  QList<int> splitScreenEnableList;
  RdSplitScreenRecords splitScreenData;
  RdSplitScreenData* getSplitScreenData(int screenIndex);
  void setSplitScreenData(const RdSplitScreenData& data, int screenIndex);
  void addSplitScreenChannelId(int screenIndex, int channelId);
  void deleteSplitScreenData(int screenIndex);
  void clearSplitScreenData();
  std::optional<int> getSplitScreenChannelId(int screenIndex) const;
  RdSplitScreenData* getSplitScreenDataByChannelId(int channelId);
  std::optional<int> getSplitScreenIndexByChannelId(int channelId) const;
  void initSplitScreenEnableList(int count);
  void setSplitScreenEnable(int screenIndex, bool on);
  void clearSplitScreenEnableList();
  double bitrate = 1.0;
  bool enableCloudStorage = false;
  CloudStoragePermissionMode cloudStoragePermission = CloudStoragePermissionMode::modifyFiles;

  // --- User part, per signed-in account.
  bool enablePrivacyScreenAuto = false;
  bool showedSmartZImproveFluency = false;
  bool showedSmartZDetectBlackBorder = false;
  bool showedSmartZImprovePerformace = false;
  bool showedSmartZCpuHeight = false;
  bool showedSmartZPrivacyScreen = false;
  bool showedSmartZPlaySound = false;
  bool isShowQuitConfirm = true;
  bool isFirstEnableDisplayWithControl = true;
  bool pendingReconnectRestore = false;
  QString reconnectSid;
  bool reconnectAiReport = false;
  bool reconnectEnableRecordVideo = false;
  RecordVideoEnum reconnectRecordVideoModeEnum = RecordVideoEnum::localRecord;
  bool screenFlowRemotedMouseEnableFirst = true;

  // --- Session state, never stored.
  std::optional<RemoteTemplateModuleConfig> remoteTpl;
  bool isRemoteAndroid = false;
  // The remote is a KVM box: the template's rotations apply and fewer frame rates are offered.
  bool isKvm = false;
  int screenCount = 0;
  int screenIndex = 0;
  ScreenShowStatus screenShowStatus = ScreenShowStatus::single;
  QList<FPSType> fpsList = fpsTypeList();
  QList<MouseMode> mouseModeList = ::mouseModeList();
  QList<Clarity> clarityList = ::clarityList();
  QList<PerformanceMode> performanceModeList = ::performanceModeList();
  QList<BoxRotation> rotationList = boxRotationList();
  QList<RDisplaySettingItem> displaySettingList;
  QList<RDisplaySettingItem> displaySettingListAtStart;
  std::optional<RDisplaySettingItem> originDisplaySetting;
  RDisplaySettingItem currentDisplaySetting;
  RDisplaySettingType currentDisplaySettingType;
  int maxDisplayPixelSize = 0;
  bool isSupport2K = false;
  bool isSupport4K = false;
  bool isSupport8K = false;
  bool isCurrentHEVC = false;
  bool isControlSupportHdrDec = false;
  bool isControlMonitorUseHdr = false;
  bool isClientSupportHdrEnc = false;
  bool isClientMonitorSupportHdr = false;
  bool isNewBlackScreenSupport = false;
  bool isSupportLimitSize = false;
  bool isSupportUsbip = false;
  bool remoteControlSettingFullScreen = false;
  bool remoteControlSettingCloseConfirm = true;
  bool enableDesktopDiagnosis = false;
  bool currentOperateRemoteMouse = false;
  bool currentSyncClipboardText = false;
  bool currentClipboardFileTransfer = false;
  bool isUsbMapping = false;
  bool canUpdateRemoteClient = false;
  bool enableAiReport = false;
  bool enableRecordVideo = false;
  bool forwardChannel = false;
  bool cloudRecordRememberSwitch = false;
  RecordVideoEnum recordVideoModeEnum = RecordVideoEnum::localRecord;
  // The kind of the recording last started, and whether the cloud-recording entry was tapped since
  // the last tap on the record entry.
  RecordVideoEnum activeRecordVideoEnum = RecordVideoEnum::localRecord;
  bool cloudRecordTapped = false;
  MobileImageQuality mobileImageQuality = MobileImageQuality::balance;
  bool isInitialized = false;
  // The remote screens, the resolution picked in the menus, the window's pixel ratio.
  QList<RdRemoteScreen> screenList;
  int selectedResolutionWidth = 0;
  int selectedResolutionHeight = 0;
  double devicePixelRatio = 1.0;
  bool displaySettingListEmpty = true;
  bool isAutoFullScreen = false;
  // The remote reported a newer version of its client; USB over IP was started from the session.
  bool hasRemoteUpdate = false;
  bool isUsbipOn = false;
  // Switches and permissions the menus keep here while the session runs.
  bool isRemoteMouse = false;
  bool keyMousePermission = false;
  bool clipPermission = false;
  bool dragDropPermission = false;
  // Which settings the remote's menus support ("isRemoteMouse", "currentGameMouse", ...).
  QHash<QString, bool> menuListSupportMap;

  // Decodes stored per-host properties key by key: a missing key takes the template's value, then
  // the built-in one; a key that cannot be decoded keeps its value and the others are still read,
  // with one error line per call. An empty text or JSON that is no object changes nothing.
  void formJson(const QString& text);
  // The 53 per-host keys in their fixed order.
  QByteArray toJson() const;
  // Applies the template through formJson, so every stored property not in it is reset.
  void setDefailtConfigRemoteTpl(const RemoteTemplateModuleConfig& tpl);
  // The per-host JSON object the template stands for.
  QCborMap templateJson(const RemoteTemplateModuleConfig& tpl) const;

  // Decodes the user part; returns true when the legacy quit-confirm flag was off, which the
  // caller turns into "do not ask before closing" (the flag then reads true, unsaved).
  bool formJsonUser(const QString& text);
  QByteArray toJsonUser() const;

  // Records the recording state as the reconnect snapshot of connector session `sid`.
  void takeReconnectSnapshot(const QString& sid);
  // Clears the reconnect snapshot; the caller saves the user part.
  void clearReconnectSnapshot();

  // Without equal settings (width, height, HiDPI), the core's last of equals kept; sorted HiDPI
  // first ascending, then width and height descending.
  static QList<RDisplaySettingItem> _removeDuplicates(const QList<RDisplaySettingItem>& list);
  // The index of the same setting, else of the same size; -1 when there is neither.
  static int _findOriginIndex(const QList<RDisplaySettingItem>& list, const RDisplaySettingItem& item);
  // Takes the remote's offered settings as the core answered them (an empty list when it did not),
  // the setting it uses now for the origin, and the one read again for the current setting.
  void applyDisplaySettingList(const QList<RDisplaySettingItem>& offered,
                               const std::optional<RDisplaySettingItem>& originRead,
                               const std::optional<RDisplaySettingItem>& currentRead);

  // Start, first steps: the remote's kind, the frame rates a KVM box offers, and the template
  // (its built-in defaults when none is given) applied over every stored property.
  void startWithTemplate(const std::optional<RemoteTemplateModuleConfig>& tpl, bool remoteIsAndroid, bool kvm);
  // Start, last steps, once stored texts are decoded: a Linux remote has only the game and quality
  // desktop modes; a missing preset (or no template, or a harmony host) is `balance`; every preset
  // but `custom` fixes frame rate and clarity; the two lowest clarities are no longer offered.
  void applyPerformanceRules(bool remoteIsLinux, bool noTemplate, bool remoteIsHarmony);
  // Lowers the clarity to what the current display can show; the new clarity when it changed, for
  // the caller to send as the core's preset size.
  std::optional<Clarity> checkCurrentClarity();
  // The highest offered frame rate (the earlier on a tie), `fps60` when none is offered.
  FPSType maxSupportedFps() const;
  // `fps60` when offered, else the highest offered.
  FPSType highPerformanceFps() const;

  // --- The session's start, its capability reads and the saving (rd_property_data_start.cpp).
  // The session's road to the core and the main window; none before the start.
  std::shared_ptr<RdPropertyPeer> desktopConnector;
  // Whether the start has read the stored per-host text and the user part. A save before that
  // would replace what the user stored for the host with the template's values, so the parts not
  // read yet are left alone.
  bool isStoredPropertyRead = false;
  bool isUserPropertyRead = false;

  // Fills the record for a session: template, the remote's capabilities, the display settings,
  // the stored texts, the main window's settings, then the performance-mode and clarity rules.
  // `preInit` (session preparation) reads nothing from the core and no user part.
  QCoro::Task<> initPropertyData(std::shared_ptr<RdPropertyPeer> connector,
                                 std::optional<RemoteTemplateModuleConfig> tpl, bool remoteIsAndroid, bool kvm,
                                 bool noTemplate, bool preInit = false);
  // The remote's offered settings, the origin and the current one, each read with retries.
  QCoro::Task<> initDisplaySettingList(std::shared_ptr<RdPropertyPeer> connector);
  // Asks until the core answers, 100 ms apart, at most 21 requests.
  static QCoro::Task<std::optional<RDisplaySettingItem>> waitForgetCurrentDisplaySetting(
      std::shared_ptr<RdPropertyPeer> connector, int channelId = 0);
  static QCoro::Task<QList<RDisplaySettingItem>> waitForgetAllDisplaySetting(std::shared_ptr<RdPropertyPeer> connector,
                                                                            int channelId = 0);
  // The remote screens, their count and the shown index, then the codec and HDR capabilities.
  void initScreenCount(RdPropertyPeer& connector);
  void updateHDRSupportStatus();
  // Lowers the clarity as checkCurrentClarity does and sends the new clarity's preset size.
  void checkCurrentClarityAndPresetSize();

  // Stores the per-host properties (per-host recovery on, a connector, the stored text read) and,
  // with `withUserData`, the user part.
  QCoro::Task<> savePropertyData(bool withUserData = true);
  // Stores the user part; before the start read it only the reconnect snapshot's keys are written
  // into what is stored.
  QCoro::Task<> saveUserPropertyData();
  QCoro::Task<> saveReconnectSnapshotFromCurrent(QString sid);
  // Clears the reconnect snapshot and stores the user part.
  QCoro::Task<> clearReconnectSnapshotAndSave();
  // The snapshot of connector session `sid` was dropped as its session ended: a record of that
  // session saved later writes it dropped too.
  static void dropReconnectSnapshot(const QString& sid);
  QCoro::Task<bool> loadRemoteControlSettingCloseConfirm();
  // Closing a session no longer asks first.
  QCoro::Task<> saveRemoteControlSettingCloseConfirm();

  QString currentRenderModeName() const { return renderModeLabel(currentRenderMode); }
  QString currentDesktopModeName() const { return desktopModeNameSelf(currentDesktopMode); }

 private:
  RdLifeToken _life;
};
