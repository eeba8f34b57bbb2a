#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QCborMap>
#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtCore/QJsonObject>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QPointF>
#include <QtCore/QPointer>
#include <QtCore/QRectF>
#include <QtCore/QSet>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QTransform>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <map>
#include <optional>
#include <vector>

#include "auto_unlock_type.h"
#include "bubble_menu_data.h"
#include "change_control_invite_result.h"
#include "d_point.h"
#include "virtual_mouse_drag_bounds.h"
#include "control_desktop_listener.h"
#include "plugin_error.h"
#include "plugin_type.h"
#include "rd_keyboard_key_button_model.h"
#include "rd_keyboard_shortcut_model.h"
#include "model/desktop/desktop_input_values.h"
#include "model/desktop/r_desktop_property.h"
#include "rd_menu_operations.h"
#include "rd_menu_types.h"
#include "rd_diagnosis_data.h"
#include "rd_property_data.h"
#include "remote_desktop_vm_menu_list_control.h"
#include "remote_auxiliary_channel_vm.h"
#include "remote_desktop_info_model.h"
#include "hot_key.h"
#include "keyboard_mode_type.h"
#include "rd_keyboard_key_button_model.h"
#include "multiple_tab_session.h"
#include "system_type.h"
#include "tab_visibility_notifier.h"
#include "uikit_plugin_texture.h"
#include "vn_plugin_mgr.h"

class AppLocalizations;
class MultipleTabMenuController;
enum class UbwKmPermissionWindowType;
class QKeyEvent;
class QTimer;
class QWidget;
class RdReconnectManager;
struct RestrictTipState;
class RemoteAudioVM;
class RemoteFolderShareVM;
class VNHost;
class VNPluginDesktopConnector;
enum class VNMouseType : int;

namespace vn::toolkit {
class Timer;
}

// The system cursor kind for a Windows cursor id of the remote; the arrow ("basic") for others.
class CursorStyle {
 public:
  CursorStyle() = delete;
  static QString getMouseStyle(qint64 id);
};

// One restriction tip of a fast-code session: the glyph of the app's icon font and its text.
struct RestrictTipModel {
  int icon = 0;
  QString text;
};

// The view model of one remote-desktop view of a session window (a tab's main view or a
// split-screen window). It obtains the drawing surface (a texture, or a native child window by
// render mode) from the view plug-in, binds it to the core through the desktop connector, sizes
// it, follows the connection's states and saves the host's settings. The connector holds it
// weakly, as state listener and as desktop event listener. Made with `create`, owned by its
// widget through the shared pointer, used on the engine's loop only.
class RemoteDesktopVM final : public QObject,
                              public ControlDesktopListener,
                              public IPluginMgrStateListener,
                              public IRemoteAuxiliaryChannelVMDelegate,
                              public MultipleTabSession,
                              public std::enable_shared_from_this<RemoteDesktopVM> {
  Q_OBJECT

 public:
  struct Arguments {
    QPointer<QWidget> context;
    QString remoteId;
    PluginType pluginType = PluginType::desktop;
    QString windowKeyCode;
    std::optional<QList<qint64>> availableServerLines;
    bool isSplitScreenWindow = false;
    QPointer<MultipleTabMenuController> multipleTabController;
    QPointer<TabVisibilityNotifier> tabVisibilityNotifier;
    std::function<void(int)> onSwitchServerLine;
    int serverLine = 0;
  };

  // Makes the view model and schedules its start-up (`_init` after the menu-control parse).
  static std::shared_ptr<RemoteDesktopVM> create(Arguments arguments);
  ~RemoteDesktopVM() override;

  // Identity and binding.
  QPointer<QWidget> context;
  QString remoteId;
  PluginType pluginType = PluginType::desktop;
  QString windowKeyCode;
  std::optional<QList<qint64>> availableServerLines;
  bool isSplitScreenWindow = false;
  QPointer<MultipleTabMenuController> multipleTabController;
  std::function<void(int)> onSwitchServerLine;
  int serverLine = 0;
  int channelId = 0;
  UikitPluginTexture pluginTexture;
  qint64 textureId = -1;
  qint64 nativeViewId = -1;
  bool isSupportNativeView = false;
  bool isListeningPluginCallback = false;
  bool isDisposed = false;
  // The start-up (`_init`) ran to its end.
  bool isStartupDone = false;

  // Remote image and display.
  int remoteImageWidth = 0;
  int remoteImageHeight = 0;
  int localMaxFps = 0;
  int controlType = 6;
  bool isSupportFollowDisplay = false;
  bool isSupportScreenFlowRemotedMouse = false;
  // The picture and display state the core's callbacks keep.
  qint64 connectStartTime = 0;
  bool isSpeedModeAtFirstFrame = false;
  qint64 firstFrameDelay = 0;
  bool isBlackBorderDetected = false;
  // In remote-image pixels: left, top, right, bottom.
  QRectF blackBorderRect;
  bool isWarpWindowPending = false;
  bool isSupportBlackScreen = false;
  bool isBlackScreenSupportKnown = false;
  // Completed (and cleared) by the remote's privacy-screen support answer.
  std::function<void(bool)> privacyScreenCompleter;
  bool privacyScreenRestorePending = false;
  // When this client last commanded the extended display (monotonic ms); none when it did not.
  std::optional<qint64> extendDisplayCtrlTick;
  bool extendDisplayStatusSeen = false;
  bool extendDisplayRequested = false;
  std::unique_ptr<vn::toolkit::Timer> extFollowDisplayTimer;
  std::unique_ptr<vn::toolkit::Timer> followDisplayTimer;
  bool isFollowDisplayOn = false;
  bool isScreenFlowRemotedMouseOn = false;
  bool isClientIMEEnabled = false;
  bool isYelvoConnected = false;
  bool isShowRemoteMouseMovingTip = false;
  bool isRecording = false;
  // The video service records this host to the cloud (false until it said so), and the
  // remembered cloud-recording choice was applied in this session.
  bool isCloudRecordOn = false;
  bool cloudRecordSwitchApplied = false;
  // Cloud mapping: the storage address of the main window, the temporary account (memory only,
  // never logged or saved), the storage's size, and a mount or unmount waiting for the remote.
  QString cloudStorageUrl;
  QString cloudDiskUser;
  QString cloudDiskPassword;
  qint64 cloudDiskTotalSize = 0;
  bool isCloudDiskInfoPending = true;
  bool isCloudStorageOpen = false;
  std::unique_ptr<vn::toolkit::Timer> cloudStorageOpenTimer;
  bool isRemoteUpdating = false;
  int seamlessSessionId = 0;

  // Settings and account.
  RdPropertyData propertyData;
  // The host's connect answer's menu control; none when it carried none.
  std::optional<MenuControlInfo> menuControl;
  bool isPersonAccount = false;
  QString deviceVersion;
  bool enableTabletMap = false;
  int gamepadMappedIndex = -1;
  QString uploadLogKey;
  bool isQuitting = false;
  bool enableControl = false;
  bool isSplitScreenGuideShown = false;
  QList<RestrictTipModel> restrictTipList;

  // Surface and pointer.
  QSizeF surfaceViewSize;
  double surfaceScale = 1.0;
  bool surfaceOverflow = false;
  int surfaceRequestSeq = 0;
  double cursorScale = 1.0;
  BubbleMenuData bubbleMenuData;
  // The remote view's laid-out boxes for fit mode and original size; the view attaches them.
  QPointer<QWidget> fitViewBox;
  QPointer<QWidget> originViewBox;

  // Seamless mode (extension_seamless_on_rdvm.cpp). `seamlessParam`: the app the session was
  // opened for; `seamlessAppStates`: the apps started in this session; `seamlessSavedResolution`:
  // the fit mode to give back when the mode ends.
  std::optional<QString> seamlessParam;
  std::optional<QString> seamlessPath;
  bool isSeamlessMode = false;
  bool isSeamlessRunning = false;
  bool seamlessClosed = false;
  bool isSeamlessStarted = false;
  bool isSeamlessClosing = false;
  QHash<QString, bool> seamlessAppStates;
  std::optional<DesktopResolutionType> seamlessSavedResolution;
  std::unique_ptr<vn::toolkit::Timer> seamlessCloseTimer;
  std::unique_ptr<vn::toolkit::Timer> seamlessTaskBarTimer;
  static constexpr const char16_t* seamlessRestoreKey = u"seamless_restore";
  static constexpr qint64 kSeamlessTaskBarDelayMs = 200;
  static constexpr qint64 kSeamlessCloseCheckMs = 30000;
  QCoro::Task<> startSeamless();
  void SendSeamlessResToMain();
  void seamlessError(const QString& message);
  bool _runStartSeamlessMode(const QVariantMap& map);
  bool _runTaskBarQuitSeamlessMode(const QVariantMap& map);
  void _closeSeamlessDesktop();
  void _seamlessAddTaskBar();
  void _checkIsCloseSeamless();
  void checkIsstartSeamlessBylockStatus(std::optional<int> lockState, std::optional<int> unlockResult);
  // Leaves the mode and tells the main window to drop the taskbar entries.
  void stopSeamless();
  // Gives the remote desktop back; with `isClearMark` the session's seamless state goes too.
  void quitSeamlessMode(bool isClearMark = true);
  void _clearSeamlessMark();
  void _reconnSeamless();

  // Per-session flags of the extensions, by name.
  QVariantMap extraStates;

  // --- Assistant reminders (extension_smartz_on_rdvm.cpp): a 30-second measuring timer with a
  // countdown of four measuring ticks a cycle, a 180-second decision timer raising at most one
  // card, the card on screen and the result card's text and picture. The shown marks live in the
  // account's user part of `propertyData`; the need flags in `extraStates`.
  enum class SmartZAutoReminderType { none, smooth, improvePerformance, cpuHigh, privacyScreen, openPlaysound, result,
                                      detectblackborder };
  static constexpr qint64 kSmartZCheckMs = 180000;
  static constexpr qint64 kSmartZMeasureMs = 30000;
  static constexpr qint64 kSmartZFirstCheckMs = 5000;
  static constexpr qint64 kSmartZSoundProbeMs = 5000;
  std::unique_ptr<vn::toolkit::Timer> smartZTimer;
  std::unique_ptr<vn::toolkit::Timer> smartZNetworkCpuTimer;
  std::unique_ptr<vn::toolkit::Timer> smartZFirstCheck;
  SmartZAutoReminderType smartZReminderType = SmartZAutoReminderType::none;
  QString smartZReminderTitle;
  QString smartZReminderText;
  QString smartZResultImage;
  bool smartZStarted = false;
  bool smartZPrivacyScreenDone = false;
  bool smartZFluencyDone = false;
  bool smartZCpuDone = false;
  bool smartZPlaySoundDone = false;
  bool smartZBlackBorderDone = false;
  bool smartZNetworkFine = false;
  bool smartZCpuFine = false;
  int smartZCountdown = 4;
  int smartZTickCount = 0;
  void startSmartReminders() { checkSmallz(); }
  void checkSmallz();
  QCoro::Task<> checkSmallzTimerCheek();
  void _checkSmartZForNetworkAndCpu();
  void _startSmartZForNetworkAndCpuTimer();
  void _closeSmartZForNetworkAndCpuTimer();
  void _smartZMeasureTick();
  void closeSmartZTimer();
  void changeSmartZ(SmartZAutoReminderType type, bool isDispose = false);
  void removeSmartZ(bool isDispose = false);
  void confirmSmartZImproveFluency();
  void confirmSmartZImprovePerformance();
  void confirmSmartZPrivacyScreen();
  void confirmSmartZPlaySound();
  void confirmSmartZDetectBlackBorder();
  void _checkSmartZForDetectBlackBorder();
  void _checkSmartZForPlaySound(int state);
  void _checkSmartZForPrivacyScreen();
  // The session runs at most 15 fps, at most 1080 lines and in the game or speed desktop mode.
  bool _isSmartZSmoothSettings() const;
  // A need flag of `extraStates` ("needSmartZ..."): none when never set.
  std::optional<bool> smartZNeed(const QString& key) const;
  void setSmartZNeed(const QString& key, bool value);

  RdReconnectManager& reconnectManager() const { return *_reconnectManager; }
  TabVisibilityNotifier* tabVisibilityNotifier() const { return _tabVisibilityNotifier; }

  // Lifecycle.
  QCoro::Task<> _init();
  QCoro::Task<> initPluginConfig();
  QCoro::Task<> _initSubWindowData();
  // Cloud recording (extension_cloud_record_on_rdvm.cpp): whether the service allows it for the
  // host, the remembered choice applied once a session, and the closing notice to the main window
  // (which also drops the reconnect snapshot, unless the connector is reconnecting).
  QCoro::Task<> _loadCloudRecordStatus();
  QCoro::Task<> _applyCloudRecordRememberSwitch();
  QCoro::Task<> closeAiAndCloudRecord();
  // The session's connector is in a reconnect now (`reConnect` or `reConnecting`).
  bool _connectorReconnecting() const;
  // The session's connection is gone for good: no connector, or one lost with no reconnect to come.
  bool _connectionEnded() const;
  // Screenshot and recording (extension_more_on_rdvm.cpp). The folder is fetched once a session
  // (`recordFolder`); `surfaceBoundary` is the widget around the remote picture that a screenshot
  // renders when the core does not take it (the session view sets it).
  std::optional<QString> recordFolder;
  QPointer<QWidget> surfaceBoundary;
  qint64 recordEndTime = 0;
  int recordSeqNum = 0;
  QString cloudRecordFileName;
  // The file the running local recording goes to: its stop says "saved" only once it exists.
  QString localRecordFileName;
  // The running cloud segment's announcement, until its 3-second delay sent it; the 500 ms
  // restart between two segments.
  std::optional<QCborMap> pendingCloudAnnouncement;
  QString pendingCloudFileName;
  std::unique_ptr<vn::toolkit::Timer> cloudAnnouncementTimer;
  std::unique_ptr<vn::toolkit::Timer> cloudRestartTimer;
  QCoro::Task<QString> openScreenShot(int channel, QPointer<QWidget> toastContext = {}, bool isWhiteBoard = false);
  QByteArray _getJpegImage() const;
  static QCoro::Task<QString> getVideoPath();
  QCoro::Task<QString> _recordFolder();
  QCoro::Task<> startRecord();
  QCoro::Task<> closeRecord(bool manualStop = false);
  QCoro::Task<> openDirDialog(QString text, QString action = QStringLiteral("录像"));
  QCoro::Task<> switchRecordVideoMode(RecordVideoEnum mode);
  QCoro::Task<> saveCloudRecordRememberSwitch(bool on, QString hostId);
  // Remote sound and the AI report (extension_more_on_rdvm.cpp). `isSoundPluginStarted`: the sound
  // feature was connected for playing.
  bool isSoundPluginStarted = false;
  QCoro::Task<> switchPlayOtherVoice(bool on, QPointer<QWidget> toastContext = {}, bool save = true);
  void setAiReportStart(bool on);
  // USB mapping (extension_usbip_on_rdvm.cpp): the switch starts the USB/IP server, writes the
  // hand-over file and starts the plug-in; a 2-second watch turns it off when the helper ends.
  QCoro::Task<> switchUsbipMapping(bool on);
  void _startUsbipProcessMonitor(qint64 pid);
  void _stopUsbipProcessMonitor();
  void stopUsbipMonitor() { _stopUsbipProcessMonitor(); }
  static QCoro::Task<bool> _isProcessRunning(qint64 pid);
  QJsonObject _usbipStartRequest(const QString& userId) const;
  // The switch goes back off with a toast: `why`, or "Switch failed" when empty.
  void _usbipSwitchFailed(const QString& why);
  std::unique_ptr<vn::toolkit::Timer> _usbipProcessMonitorTimer;
  bool _usbipMonitorBusy = false;
  // Session diagnosis (remote_desktop_vm_diagnosis.cpp): the switch, the one-second sampling of
  // the core into `rdDiagnosisData`, the tab's network level and the controlled-device report.
  RDDiagnosisData rdDiagnosisData;
  std::unique_ptr<vn::toolkit::Timer> diagnosisTimer;
  std::unique_ptr<vn::toolkit::Timer> networkTimer;
  bool diagnosisShowMore() const { return _diagnosisShowMore; }
  void setDiagnosisShowMore(bool on);
  void startDiagnosisTimer();
  void closeDiagnosisTimer();
  void stopDiagnosisTimer() { closeDiagnosisTimer(); }
  void startNetworkTimer();
  void closeNetworkTimer();
  QCoro::Task<> getDiagnosisInfo(std::optional<int> networkStateLevel);
  static int getNetworkStateLevel(VNPluginDesktopConnector& connector);
  void enableDesktopDiagnosis();
  void switchDesktopEnableDiagnosis(bool on);
  void closeDesktopDiagnosis();
  // ExtensionRefreshRdvm: the new record, then the listeners (not once disposed).
  void refreshRdDiagnosisData(RDDiagnosisData record);
  // The controlled-device report: "controlled_device" and "session_info", in that order; empty
  // without a connector or a host.
  QCborMap getControlledDeviceInfoFromInterface();
  // Cloud mapping (extension_cloud_storage_on_rdvm.cpp), Windows hosts only.
  QCoro::Task<> openCloudStorage(bool on);
  QCoro::Task<> switchCloudStoragePermission(CloudStoragePermissionMode mode);
  QCoro::Task<> getCloudStorageInfo(bool write);
  QCoro::Task<> getCloudStoragePara();
  QCoro::Task<bool> getCloudDiskTmpToken(bool write);
  QCoro::Task<bool> getCloudDiskInfo();
  QCoro::Task<> refreshCloudDiskExpireIfNeeded();
  void _onTabNotifier();
  void dispose();
  void _debugLog(const QString& text) const;
  void _notifyListeners();
  qint64 tick() const { return _stopwatch.elapsed(); }
  void setFullScreenFlag(bool on);
  bool isFullScreen() const;

  // Queries on the connection and its host.
  std::shared_ptr<VNPluginDesktopConnector> _interface() const;
  std::shared_ptr<VNHost> host() const;
  qint64 pluginId() const;
  std::optional<SystemType> expressPlatform() const;
  std::optional<SystemType> remoteStatePlatform() const;
  bool isKvm() const;
  bool isMobileControl() const;
  bool isAndroid() const;
  bool isHarmonyOS() const;
  bool isRemoteMobile() const;
  bool isProjection() const;
  bool isFastCodeControl() const;
  bool ownedFastcode() const;
  bool hasSysPwd() const;
  bool useSoundV1() const;
  PluginType getSoundPluginType() const;
  bool isSeamless() const { return seamlessParam.has_value() && !seamlessParam->isEmpty(); }
  bool isAppleOS() const;
  bool isRemoteIos() const;
  bool isRemoteMobileAndroid() const;
  bool isHarmonyMobileControl() const;
  // False unless the remote is a KVM; then the stored value, else whether its VGA status is not 1.
  bool isNOSignal() const;
  void setNOSignal(bool value);

  // Connection states (IPluginMgrStateListener) and the guard for phones.
  void pluginMgrStateModify(PluginState state, const std::optional<PluginError>& error) override;
  void _listenPluginCallback();
  void isControlTypeSupport(const std::function<void()>& action);
  void trySetClipboard();
  void tryDrawClipobard();

  // Surface binding (refresh concern).
  QCoro::Task<> refreshTexture();
  QCoro::Task<> _bindTextureView();
  QCoro::Task<> releaseTexture();
  QCoro::Task<> HideNativeWindow();
  void bindView(const QString& viewId, qint64 subId);
  void unbindView(const QString& viewId, qint64 flag, qint64 subId);
  QCoro::Task<> updateNativeViewSize();
  void updateNativeViewSizeSync();
  void resizeNativeView(double x, double y, double w, double h);
  double _getBodyTitleBarHeight() const;
  void refreshBubbleMenuData(const BubbleMenuData& data, bool needRefreshSurfaceView = true);
  // After a choice in an option list: the entry of the tree titled `groupTitle` gives way to the
  // tapped entry, the bottom list of a mobile host is built again and the toolbar redraws.
  void refreshBubbleMenuModelByChecked(const QString& groupTitle, const std::shared_ptr<BubbleMenuItemModel>& item);

  // Geometry (watch concern).
  QCoro::Task<double> resolveDevicePixelRatio();
  QCoro::Task<std::optional<QRectF>> viewRect();
  QCoro::Task<> refreshSurfaceViewSize();
  void updateCursorScale();
  QCoro::Task<> onScreenSizeChanged(QSizeF size);
  QCoro::Task<> onScreenSizeChangedForSeamless(QSizeF size, double ratio);
  double imgWidth() const;
  double imgHeight() const;
  qint64 enableSubDisplayChannel(qint64 channel, bool enable, bool flag);
  qint64 createSubDisplayChannel(qint64 screen);
  void _updateImage();

  // Window messages, connector events and the release (window-message concern).
  void _receiveWindowMessage();
  void _initWindowListener();
  // "AppWindowNotifyNetWorkChanged" {"result": new kind, "bresult": previous kind}; throws
  // vn::toolkit::WindowAnswerError for a kind it does not know.
  void _runMethodNetworkChangedEvents(const QVariantMap& payload);
  // "AppWindowNotifyUpdateServiceSub": the account's services changed in the main window.
  QCoro::Task<> _runMethodUpdateServiceEvents(QVariantMap payload);
  // The session window is about to close: everything the session holds is given back.
  QCoro::Task<> _runReleaseResource(QVariant data);
  // Reads the main window's tablet mapping and mapped gamepad again.
  QCoro::Task<> _loadMainWindowMappingStatus();
  QCoro::Task<> notifySplitScreenReady();
  QCoro::Task<QVariant> _onKmPermissionChange(QVariant data);
  QCoro::Task<QVariant> _onVoiceSelfStartChange(QVariant data);
  // Key-mouse permission notices (extension_permission_notice_on_rdvm.cpp): the bottom-right
  // notice windows of this side's requests, one per kind and host.
  QCoro::Task<> showPeerPermissionRequest(UbwKmPermissionWindowType kind);
  QCoro::Task<> showPeerRejectPermissionRequest(UbwKmPermissionWindowType kind);
  QCoro::Task<> showPeerNotAcceptPermissionRequest(UbwKmPermissionWindowType kind);
  QCoro::Task<> _closePeerPermissionRequest(UbwKmPermissionWindowType kind);
  QCoro::Task<> _updatePeerPermissionRequest(UbwKmPermissionWindowType kind, bool closeExisting);
  QString makeKMPermissionOptionKeyCode(UbwKmPermissionWindowType kind) const;
  UbwKmPermissionWindowType checkPermissionWindowsType(UbwKmPermissionWindowType kind, bool waiting);
  QString _peername() const;
  bool _isMkPermissionWaitingShow = false;
  bool _isClipboardPermissionWaitingShow = false;
  bool _isFilePermissionWaitingShow = false;
  bool wasPlayOtherVoice = false;

  // Sound and voice (extension_interact_on_rdvm.cpp): the remote's sound played here and the
  // two-way voice call exclude each other.
  bool isVoiceOn = false;
  qint64 voiceState = 0;
  bool isPlayOtherVoice = false;
  std::shared_ptr<RemoteAudioVM> voiceAudioVM;
  struct VoicePluginOptions {
    quint32 enableCapture = 0;
    quint32 enablePlayout = 0;
    quint32 isChat = 0;
    bool isConnect = true;
    std::optional<qint64> mute;
  };
  // 1: the playing connection was unmuted; 0: a connect started, or a close or mute was done;
  // -1: refused, nothing started.
  int _connectVoicePlugin(PluginType type, VoicePluginOptions options);
  void disconnectPlayOtherVoice(PluginType soundType);
  void disconnectPlaySound();
  QCoro::Task<> requestTwoWayAudio();
  void sendTwoWayAudioMessage(qint64 code);
  void disconnectVoice();
  // The voice notice window of this session's peer, with the notice's state.
  QCoro::Task<> _showVoiceNotice(RemoteDesktopUbwKmStatusWindowType status);
  QCoro::Task<> _closeChatVoiceSubWindow();
  // The chat window with the peer: brought forward when it exists, else registered and created.
  QCoro::Task<> chatWithOther();
  QCoro::Task<> _dealWithChatMsg(QString message);
  QString _chatId() const;
  // The chat window lives only as long as the session's feature: closed when it stops or drops.
  void _closeChatWindow();

  // The auxiliary channel bound to the desktop connection while it is up
  // (extension_folder_share_on_rdvm.cpp).
  std::shared_ptr<RemoteAuxiliaryChannelVM> auxiliaryChannelVM;
  void onAuxiliaryChannelConnected() override;
  void onAuxiliaryChannelDisconnected() override;

  // Folder share: the folders the user configured, shared with the remote while it is on.
  QStringList sharedFolderPaths;
  std::shared_ptr<RemoteFolderShareVM> folderShareVM;
  QCoro::Task<> openFolderShare(QWidget* context, bool enable);
  // Before the session ends: the shared folders are removed and folder sharing ends.
  QCoro::Task<> releaseFoldShare();

  // Window sizing (windows-size concern): the window follows the remote picture.
  QCoro::Task<> initWindowSizeByDisplay();
  // False when no fitting was tried (no window, full screen, maximised).
  QCoro::Task<bool> warpWindowSize(bool reGetScreen = false);
  void updateMinimalWindowsSize();
  QCoro::Task<> exchangeMobileWindowsSize(int newWidth, int newHeight);
  QCoro::Task<> rotationLock();
  QCoro::Task<bool> saveWindowPosition(bool save = true);
  QCoro::Task<> _onSize();
  // This engine's sub-window id as a number; 0 when there is none or it does not parse.
  qint64 _windowIdNumber() const;
  // The device pixel ratio of the view's context; 1 once the view is no longer mounted.
  double _contextRatio() const;

  // Settings pushed to the core and their saving (reconnect concern).
  QCoro::Task<> _applyPluginConfigOnReconnect();
  QCoro::Task<> _applyPluginConfigPermission();
  QCoro::Task<> _applyPluginConfigDesktop();
  QCoro::Task<> _applyPluginConfigDesktopOnInit();
  QCoro::Task<> _applyPluginConfigRemoteMobile();
  QCoro::Task<> _applyPluginSafeOnInit();
  QCoro::Task<> _applySeamlessMode();
  QCoro::Task<> _savePropertyData(bool withUserData = true);
  bool initMenuControl(bool localControl, const QString& pcToPcMenuId, const QString& pcToMobileMenuId = {},
                       const QString& mobileToPcMenuId = {}, const QString& mobileToMobileMenuId = {}) const;
  bool isRemoteForPCMenuList() const;
  // Saves the account's user part with the reconnect snapshot fields merged in.
  QCoro::Task<> saveUserPart();

  // ControlDesktopListener: the core's desktop events (the picture and display-state callbacks
  // live in extension_desktop_callbacks_on_rdvm.cpp; those of other concerns stay empty here until
  // their concern fills them).
  void onFirstFrameEvent(int channelId) override;
  void onNewFrameEvent() override;
  void onEnumUserEvent(int) override;
  void onEnumScreenEvent(int count) override;
  void onKickUserEvent(int) override;
  void onDisplayChanged(int, int) override;
  void onSwitchScreenEvent(int) override;
  void onSwitchHostEvent(int value, int result) override;
  void onImageUpdate() override;
  void onEnableControl(int value) override;
  void onLogonResponse(int) override;
  void onStopped() override;
  void onSendStreamFailed() override;
  void onPluginDisconnect() override;
  void onPluginStopFinish() override;
  void onNotifyRotation(int rotation) override;
  void onNotifyYelvoConnect(int, int connected) override;
  void onResolutionReceived() override;
  void onNotifyBlackScreen(int state) override;
  void onSuportBlackScreen(int state) override;
  void onInstallPrintResult_Windows(bool result) override;
  void onReceivedChatMessage(const QString& message) override;
  void onMouseCursorChange(const QString& cursorData) override;
  void onCursorLockChange(bool locked, const Point& point) override;
  void onReportMaxFps(int maxFps) override;
  void onInputCursorChange(int status, const Point& point) override;
  void onReceivedVoiceRes(int code) override;
  void onReceivedAuthorRes(int authorType, int reqType) override;
  void onReceivedUpdateRes(int requestType, int flag) override;
  void onKvmSetParamRes(bool succeeded) override;
  void onKvmQueryParamRes(int horizon, int vertical, int red, int green, int blue, int, int, int) override;
  void onKvmPerpheralRes(int usbStatus, int vgaStatus) override;
  void onNotifyScreenRecord(int result) override;
  void onQueryClientIME(int result) override;
  void onEnableClientIME(int result) override;
  void onQueryQvStatus(bool support, bool use) override;
  void onEnableDesktopThemes(bool enable) override;
  void onDoodleWhiteboard(bool enable) override;
  void onRemoteChangeWhiteBoardSetting(int type, int brushSize, int brushColor, const QString& data) override;
  void onPermissionData(const QString& data, int size) override;
  void onNotifyRdpSuspend(int) override;
  void onExtendDisplayStatus() override;
  void onSubChannelChanged(int, bool) override;
  void onControledPriority(int priority, int value2, int value3) override;
  void onQueryPermissions(int index, int type) override;
  void onNotifyClientCloudDiskRsp(int status) override;
  void onImageInfo(int width, int height, int channelId) override;
  void onQueryImaggeQuality(int quality) override;
  void onExtFollowDisplayStatus() override;
  void onExtSeamlessStatus() override;
  void onExtReservedStatus() override {}
  void onSendLockScreenRes(bool lockState, int pluginIndex) override;
  void onQueryClientDeviceStatus(int type, int status) override;
  void onStartClientSeamless(int, int) override;
  void onMakeAuxChannel() override;
  void onReceivedLockState(int lockType, int action, const QString& userName) override;
  void onNotifyControlType(int type) override;
  void onNotifyBlackBorder(int left, int top, int right, int bottom, bool isBlackBorder) override;
  void onNotifyLiveBlackBorder(int left, int top, int right, int bottom, bool isBlackBorder) override;
  void onNotifyClientScreenSwitchForMouse(int index) override;
  void onNotifyClientContorlMode(int mode) override;
  void onChangeControlAuthRsp(int result) override;
  void onNotifyScreenCaptureAuthFail(quint32 reason) override;

  // The asynchronous bodies of the image-size and rotation callbacks, for callers that wait.
  QCoro::Task<> _onImageInfo(int width, int height, int channel);
  QCoro::Task<> _onNotifyRotation(int rotation);
  QCoro::Task<> _onSuportBlackScreen(int state);
  QCoro::Task<> _onEnumScreenEvent(int count);
  QCoro::Task<> _updateResolution();
  QCoro::Task<> _onExtFollowDisplayTimer();
  // Whether the window holds fewer than two tabs, so that it may follow one session's picture.
  bool allowResizeWhenMultipleTab() const;
  // The rectangle inside the remote picture's black border is known and not empty.
  bool hasDetectBlackBorder() const;
  // A menu rebuild one second from now; a later request replaces an earlier one.
  void _buildRdMenuListLater();
  void _clearRemoteMouseMovingTip();

  // --- Session menus: the trees of the floating toolbar, the server's menu control and the taps.
  // Support flags that the switch operations and the session set (false until they do).
  bool isDeskViewOnly = false;
  bool isSupportBitrate = false;
  bool isSupportTouchScreenMode = false;
  bool isSupportAutoUnlock = false;
  bool isSupportSplitScreen = false;
  bool isSupportAiReport = false;
  bool isBlackBorderCalibrated = false;
  // The remote screens as the desktop menu lays them out (virtual ones marked); read again from
  // the core on every desktop-menu build when a connector answers.
  std::shared_ptr<QList<RDisplayDetail>> displayDetails = std::make_shared<QList<RDisplayDetail>>();
  // The split-screen windows' displays by screen index; none until split screen hands them over.
  std::function<QHash<int, RdMenuSplitScreenDisplays>()> splitScreenDisplays;
  // Toolbar state the taps read and write (the keyboard panel's shown flag is written through
  // `setIsShowKeyboard` of the on-screen keyboard block below).
  bool isShowKeyboard = false;
  bool showPointerModeWheel = false;
  bool isBubbleMenuOpen = false;
  // The quit dialog is up; the input-method field leaves it the keyboard.
  bool isQuitDialogShown = false;
  // Leaving a session (extension_menu_quit_on_rdvm.cpp). The quit question over the application's
  // root context (`innerContext`: the page the question came from, popped when the session
  // closes in the main window); `menuActionQuit` takes the session down in its fixed order and
  // `menuQuit` disconnects the feature; a connection that drops closes an open question.
  QCoro::Task<> showQuitDialog(QPointer<QWidget> innerContext = {});
  QCoro::Task<> menuActionQuit(QPointer<QWidget> outer, QPointer<QWidget> innerContext = {});
  void menuQuit();
  void dismissQuitDialog();
  // The open question's card; none while none is shown.
  QPointer<QWidget> quitDialogCard;
  // Seconds since the epoch; the icons' view keys stay for the session.
  qint64 recordStartTime = 0;
  qint64 voiceStartTime = 0;
  std::shared_ptr<BubbleMenuItemKey> recordIconKey = std::make_shared<BubbleMenuItemKey>();
  std::shared_ptr<BubbleMenuItemKey> voiceIconKey = std::make_shared<BubbleMenuItemKey>();
  // Global keys of drawn entries by name ("rdMenuResolution", "collapsed", ...), fresh per build.
  QHash<QString, std::shared_ptr<BubbleMenuItemKey>> menuItemKeys;
  // Loose values of the session by name ("screenLayoutHoverNotifier").
  QHash<QString, std::shared_ptr<QObject>> sessionValues;

  // Assembly and server menu control (remote_desktop_vm_menu_list.cpp,
  // remote_desktop_vm_menu_list_control.cpp).
  void buildRdMenuList(bool needRefreshSurfaceView = false);
  void closeRdMenuList();
  BubbleMenuItemList _buildPcMenuList();
  BubbleMenuItemList _buildExpandMenuIcon();
  bool shouldShowMenu(bool condition, const QString& menuId) const;
  void parseMenuControl();
  QString _displaySettingToString(const RDisplaySettingItem& item, const AppLocalizations& texts) const;
  const std::map<HotKey, KeyLists>* hotKeyList() const;
  bool hotKeyEnable() const;
  // Desktop menu (remote_desktop_vm_menu_list.cpp).
  std::shared_ptr<BubbleMenuItemModel> _pcDesktopMenuList();
  QList<BubbleMenuGroupModel> getDesktopModeList() const;
  QHash<QString, bool> menuListSupportMap() const;
  bool _hasAvailableServerLines() const;
  QString _generateLabelWithHotKey(const QString& text, HotKey hotKey) const;
  static QString getEmojiFont() { return QStringLiteral("Segoe UI Emoji"); }
  // Support tests (remote_desktop_vm_menu.cpp).
  double maxFps() const;
  int checkCurrentDisplaySupportedSize(bool checkCurrent = false) const;
  bool isClientSupportPRTC() const;
  bool canOpenLockFps() const;
  QString lockFpsTip(const AppLocalizations& texts) const;
  bool isDisableBitrate() const;
  QString hdrTips() const;
  // Resolution and screen lists (remote_desktop_vm_menu_screen.cpp).
  QList<BubbleMenuGroupModel> _listNewResolutionList(int channelId = 0, bool isSplitScreen = false,
                                                     int screenIndex = 0) const;
  QList<BubbleMenuGroupModel> _buildRemoteVirtualScreenActionList() const;
  QList<BubbleMenuGroupModel> _buildScreenList() const;
  // Menu groups and the bottom menu of a mobile host (remote_desktop_vm_more.cpp).
  std::shared_ptr<BubbleMenuItemModel> _pcKeyMouseMenuList();
  BubbleMenuItemList _buildShortcutMenuList();
  std::shared_ptr<BubbleMenuItemModel> _pcFileMenuList();
  std::shared_ptr<BubbleMenuItemModel> _pcInteractionMenuList();
  std::shared_ptr<BubbleMenuItemModel> _pcSecurityMenuList();
  std::shared_ptr<BubbleMenuItemModel> _pcKVMMobileModeMenuList();
  std::shared_ptr<BubbleMenuItemModel> _pcUpdateRemoteClientMenuList();
  std::shared_ptr<BubbleMenuItemModel> _pcMoreMenuList();
  std::shared_ptr<BubbleMenuItemModel> _pcExitMenu();
  BubbleMenuItemList buildControlMobileBottonList();
  bool _supportAndroidSound() const;
  bool checkPlatformTextChatEnabled() const;
  bool checkPlatformWhiteboardEnabled() const;
  bool checkPlatformFileTransferEnabled() const;
  bool checkPlatformChangeControlEnabled() const;
  bool _canOperateRemoteMouse() const;
  bool _canSyncClipboardText() const;
  bool _canClipboardFileTransfer() const;
  bool _canSendClipboardContent() const;
  // Clipboard and remote-mouse switches (extension_safety_on_rdvm.cpp): the two clipboard
  // directions this side chooses (applied to the core and saved), and the three permissions the
  // controlled side grants (requested and withdrawn here; granted by the peer's answer).
  void syncSendClipboardContent();
  void syncAcceptClipboardContent();
  QCoro::Task<> switchSendClipboardContent(bool value);
  QCoro::Task<> switchAcceptClipboardContent(bool value);
  QCoro::Task<> switchSendAndAcceptClipboardContent(bool accept, bool send);
  QCoro::Task<> switchSyncClipboardText(bool value);
  QCoro::Task<> switchClipboardFileTransfer(bool value);
  QCoro::Task<> switchOperateRemoteMouse(bool value);
  void switchAutomaticRcMute(bool value);
  // Files dropped on the window reach the remote while the file permission is granted.
  QCoro::Task<> enableDrag();
  QCoro::Task<> disableDrag();
  // Tap dispatch (remote_desktop_vm_menu_tap_handler.cpp).
  void handlingTapEvents(const std::shared_ptr<BubbleMenuItemModel>& item);
  QCoro::Task<> handleSetFullScreen();
  QCoro::Task<> setFullScreen(bool value, bool isRepeatSetting = false);
  static QCoro::Task<bool> getIsFullScreen();
  static QCoro::Task<bool> getIsMaximized();
  QCoro::Task<> _closeRecordThen(std::function<void()> action);
  void onBubbleMenuOpen();
  void onBubbleMenuClose();
  bool isSetMenuBackgroundColor() const;
  // The power keys of a mobile host ask first; the dialog is shown over `where`.
  void _showPowerDialog(MobileKeyBoard key, QWidget* where);
  static RdMenuConfirmation powerConfirmation(MobileKeyBoard key, bool isMobileControl);
  // Starts a menu operation of a later subsystem (rd_menu_operations.h); its answer.
  QCoro::Task<QVariant> _menuOperation(QString name, QVariantList arguments = {});

  // Mouse forwarding (extension_mouse_on_rdvm.cpp). Positions are in the coordinates of the
  // remote picture's render box, whose size is `box`.
  // Remote coordinates of a local position; none for a box with a side of 0 (not laid out).
  std::optional<DPoint> _transformPointerPosition(QPointF position, QSizeF box);
  static std::optional<VNMouseType> _mouseTypeWithEvent(int buttons);
  bool sendMouseMove(int buttons, QPointF position, QSizeF box);
  bool sendMouseDown(QPointF position, QSizeF box, int buttons = 0, std::optional<VNMouseType> mouseType = {});
  bool sendMouseUp(QPointF position, QSizeF box, int buttons = 0, std::optional<VNMouseType> mouseType = {});
  void sendMouseWheel(double value, QPointF position, QSizeF box, bool isHwheel = false);
  bool sendMouseHover(QPointF position, QSizeF box);
  std::optional<VNMouseType> _finalDownButtonType() const;
  void _setFinalDownButtonType(std::optional<VNMouseType> type);
  bool isOriginal() const;
  void moveMouseToCenterIfNeed();
  bool updatePluginEnableControl(bool enable);
  void switchMouseRotate(BoxRotation rotation);
  QCoro::Task<> switchPcRotateScreen(BoxRotation rotation);
  // The pointer entered or left the session's remote view.
  QCoro::Task<> mouseEnter();
  QCoro::Task<> mouseExited();
  // "onRwaInputMousePos" {"dx", "dy"}: the game mouse's relative movement.
  bool _runMethodMouseRawInputEvents(const QVariantMap& payload);
  bool isMouseInside = false;
  bool isCursorLocked = false;

  // --- Game mouse (extension_game_mouse_on_rdvm.cpp): while the remote has locked its cursor and
  // the pointer is inside a visible tab, the window confines the local pointer and reports its raw
  // movement ("onRwaInputMousePos"), which goes out as relative motion.
  std::optional<Point> cursorLockPoint;
  bool cursorLockChanged = false;
  bool isGameMouseLocked = false;
  QCoro::Task<> setGameMouse(QPointer<QWidget> toastContext, bool on);
  // True while the lock is applied: pointer moves and hovers are then not sent.
  bool checkIs3dMouseEnvironment();
  void releaseGameMouseLockIfNeeded();
  void _setGameMouseLockCursor(bool cursorChange, bool release, int x, int y);
  void _startInputCapture();
  // Makes this view model the engine's receiver of "onRwaInputMousePos" (the newest visible tab).
  void _listenRawMouseInput();

  // Files dragged onto and out of the remote screen (remote_desktop_vm_dragdrop.cpp).
  QPoint client2Image(int x, int y, int width, int height, int channel);
  void handleDragEnter(int x, int y, const QString& files, int channel);
  void handleDragOver(int x, int y, int channel);
  void handleDragLeave(int x, int y, int channel);
  void handleDragDrop(int x, int y, const QString& files, int channel);
  // Starts the 5-second check that switches the core's speed limit by the connection kind.
  void handleLimitSpeedIfNeed();
  bool isP2pOfUdpConnect();
  bool _isP2pOfUdpConnect() const;
  void _setIsP2pOfUdpConnect(bool value);
  void _handleLimitSpeed();
  void checkRemoteDragDrop();
  std::unique_ptr<vn::toolkit::Timer> dragDropSpeedTimer;

  // --- Keyboard forwarding and session shortcuts (remote_desktop_vm_keyboard.cpp). Keys travel
  // to the core as Windows virtual-key codes; no key, code or label is ever written to a log.
  // The session widget calls `_sendKeyboardEvent` for the toolkit's key events, `releasePressedKey`
  // when the pointer leaves the view, `resetAllPressedKeys` when the tab is hidden and
  // `refreshFunctionKeyboard` when the application resumes; the tab controller hands hook keys to
  // `_runMethodSendKeyboardEvents`.
  // The whiteboard's text editor is open: only Enter and Backspace reach the remote.
  bool isShowTextEdit = false;
  std::unique_ptr<vn::toolkit::Timer> keyboardHookTimer;
  QStringList keyboardStep1Keys;
  QStringList keyboardStep2Keys;
  QStringList keyboardStep3Keys;
  // The keys the toolkit road saw go down and not yet up (the held keys without the hook).
  QList<LogicalKeyId> _toolkitPressedKeys;
  bool useLocalImeTextInput() const;
  bool canEnableKeyboardHook() const { return !useLocalImeTextInput(); }
  QCoro::Task<bool> _runMethodSendKeyboardEvents(qint64 keyCode, bool isDown);
  // True when the event was handled (sent, consumed by a shortcut or dropped on purpose).
  bool _sendKeyboardEvent(const QKeyEvent& event);
  // Records a key of the toolkit road as held or released (and the lock keys' state); its key.
  LogicalKeyId _trackToolkitKey(const QKeyEvent& event);
  bool sendKeyboardEventWithVKey(bool isUp, qint64 keyCode, LogicalKeyId logicalKey = 0);
  void sendKeyboardString(const QString& text);
  int _getKeyboardState() const;
  bool _isCapsLockOn() const;
  bool _isNumLockOn() const;
  void _capsLockOn(bool on);
  void _numLockOn(bool on);
  std::optional<LogicalKeyId> _getControlPressedKey() const;
  void _controlPressedKey(std::optional<LogicalKeyId> key);
  bool _isAKeyPressed() const;
  // The key after the user's modifier remapping of a macOS host.
  LogicalKeyId _handleKeyboardMap(LogicalKeyId key) const;
  qint64 winHandleKeyboardMap(qint64 keyCode) const;
  static LogicalKeyId _getIgnoreLocationLogicalKeyboardKey(LogicalKeyId key);
  static LogicalKeyId _getLocationLogicalKeyboardKey(bool isLeft, LogicalKeyId key);
  static std::optional<LogicalKeyId> _logicalKeyboardKeyFromKeyboardMapType(KeyboardMapType type);
  // The held Ctrl key when an A key-up arrives whose key-down was never seen; none otherwise.
  std::optional<LogicalKeyId> _fixControlKeyPressedOnMacos(LogicalKeyId key, bool isUp);
  QList<LogicalKeyId> getPressedKeys() const;
  void releasePressedKey();
  void resetAllPressedKeys();
  void refreshFunctionKeyboard();
  void updateHookKeyboard(bool enable);
  // Session shortcuts.
  bool _checkHotKeyPress();
  bool _isPressCombinationsKey(const KeyList& keys);
  bool _isCanCheckCombinationsKey() const;
  void _setCanCheckCombinationsKey(bool on);
  bool _checkRemoteMouseShortcutKeys();
  bool _checkImmerseModeShortcutKeys();
  static KeyList _getImmerseModeShortcutKeys();
  KeyList _getCloseRemoteMouseShortcutKeys() const;
  KeyList _getMouseShortcutKeys(HotKey hotKey) const;
  KeyList _getMouseIncreaseShortcutKeys() const { return _getMouseShortcutKeys(HotKey::increaseMouseSensitivityKey); }
  KeyList _getMouseDecreaseShortcutKeys() const { return _getMouseShortcutKeys(HotKey::decreaseMouseSensitivityKey); }
  KeyList _getMouseShowTipShortcutKeys() const { return _getMouseShortcutKeys(HotKey::switchMouseTipKey); }
  QString getMouseIncreaseShortcutString() const;
  QString getMouseDecreaseShortcutString() const;
  QString getMouseShowTipShortcutString() const;
  QString getCloseRemoteMouseShortcutString() const;
  void _handleHotKeyPress(HotKey hotKey);
  std::optional<QString> getHotkeysLabel(HotKey hotKey) const;

  // --- Keyboard-and-mouse modes and remote shortcut commands (remote_desktop_vm_keyboard_mouse.cpp).
  bool isRemoteMouse() const { return propertyData.isRemoteMouse; }
  void setIsRemoteMouse(bool on);
  void initRemoteMouse(bool on) { propertyData.isRemoteMouse = on; }
  // At the session's start the remote mouse follows the remote-control template (off when unset).
  void initPluginDataByRemoteTpl() {
    initRemoteMouse(propertyData.remoteTpl && propertyData.remoteTpl->remoteMouse.value_or(false));
  }
  void setRemoteMouse(bool on, std::function<void(bool)> cancelRemoteMouse = {});
  void setShowRemoteMouse(bool show);
  void setShowLocalMouse(bool show);
  void setMousePSIfNeed();
  void _setMousePSRelative(qint64 sensitivity, qint64 x, qint64 y);
  double mouseSensitivity() const;
  void setMouseSensitivity(double value);
  void _setMouseSensitivity(bool add = false);
  bool isShowRemoteMouseTip() const;
  void setIsShowRemoteMouseTip(bool on);
  std::function<void(bool)> cancelRemoteMouseCallback;
  QCoro::Task<> setImmerseMode(bool on, QPointer<QWidget> toastContext = {});
  void setLockMouseInWindowIfNeed();
  QCoro::Task<> sendShortcutKeys(BubbleShortcutKeysType type);
  bool _sendShortcutKeys(BubbleShortcutKeysType type);
  QCoro::Task<> _showShortcutKeyDialog(BubbleShortcutKeysType type);
  QCoro::Task<> sendMacShortcutKeys(BubbleShortcutKeysType type);
  // MultipleTabSession: what the window's tab controller asks of the selected tab's view model
  // (registered with `MultipleTabMenuController::setCallback`).
  QCoro::Task<QCborMap> launchTaskManager() override;
  QCoro::Task<QCborMap> getControlledDeviceInfo() override;
  void sendKeyboardEventToSession(qint64 keyCode, bool isDown) override;
  void setCanCheckCombinationsKey(bool on) override { _setCanCheckCombinationsKey(on); }
  void onHotKeyListChanged() override { buildRdMenuList(); }
  // The core's number of a shortcut command (the macOS desktop commands count from 0 again).
  static int shortcutKeysId(BubbleShortcutKeysType type);
  // The texts of the confirmation a shutdown, restart or log-off asks for; none for the others.
  static std::optional<RdMenuConfirmation> shortcutConfirmation(BubbleShortcutKeysType type, bool isMobileControl);

  // --- On-screen keyboard panel (custom_keyboard/extension_soft_keyboard_on_rdvm.cpp,
  // custom_keyboard/rd_custom_keyboard_on_rdvm.cpp, custom_keyboard/rd_soft_keyboard_state_on_rdvm.cpp):
  // the panel's mode, its state listeners, the typed-text diff, combination keys, sizing kept in
  // `extraStates` and the first-use hints. Keys and texts leave through `sendKeyboardEventWithVKey`
  // and `sendKeyboardString`.
  KeyboardModeType keyboardType = KeyboardModeType::mobile;
  void setIsShowKeyboard(bool value);
  void setKeyboardType(KeyboardModeType type);
  void _openKeyboard();
  void _dismissKeyboard();
  // A press, then a release.
  void sendKeyboardVKey(qint64 keyCode);
  void sendBackspace() { sendKeyboardVKey(8); }
  // One change of the panel's hidden field: `cursor` in UTF-16 units, none when unknown.
  void sendKeyboardEvent(std::optional<int> cursor, const std::optional<QString>& text,
                         const std::optional<QString>& previousText);
  // Listeners of keyboard-state changes, told before the view model's own listeners.
  using KeyboardStateListener = std::function<void()>;
  int addKeyboardStateListener(KeyboardStateListener listener);
  void removeKeyboardStateListener(int id);
  void notifyKeyboardStateChanged();
  // Combination keys: while the mode is on the selected modifiers stick and go with the next key.
  bool isCombinationsModeEnabled = false;
  QList<RdKeyboardKeyButtonModel> selectedCombinationsKeys;
  std::optional<RdKeyboardKeyButtonModel> currentPressedMainKey;
  std::unique_ptr<vn::toolkit::Timer> combinationsKeyDownToastTimer;
  void setIsCombinationsModeEnabled(bool on);
  void setSelectedCombinationsKeys(QList<RdKeyboardKeyButtonModel> keys);
  void setCurrentPressedMainKey(std::optional<RdKeyboardKeyButtonModel> key);
  bool isSelectedCombinationsKey(const RdKeyboardKeyButtonModel& key) const;
  void toggleSelectedCombinationsKey(const RdKeyboardKeyButtonModel& key, bool select);
  bool isShowCombinationsKeyDownTip() const { return isCombinationsModeEnabled && currentPressedMainKey.has_value(); }
  // A drawn key went down or up: with selected modifiers in combination mode they go around it.
  void handleCombinationKeyEvent(const RdKeyboardKeyButtonModel& key, bool isUp);
  // The landscape keyboard asks whether a key may take its new selection.
  bool handleCombinationSelectionChanged(const RdKeyboardKeyButtonModel& key, bool selected);
  // Sizing, kept in `extraStates`.
  bool isPortraitKeyboard() const;
  void setIsPortraitKeyboard(bool value);
  bool isLargeScreen() const;
  void setIsLargeScreen(bool value);
  double customKeyboardKeysHeight() const;
  void setCustomKeyboardKeysHeight(double value);
  double customKeyboardTopPadding() const;
  double customKeyboardBottomPadding() const;
  double customKeyboardTotalHeight() const;
  double customKeyboardTotalHeightWithTabbarAndShortcutBar() const { return customKeyboardTotalHeight() + 40; }
  // Recomputes the key-area height when the window size differs from the last computation's.
  void calculateAndUpdateCustomKeyboardHeight(QSizeF windowSize);
  // First-use hints, loaded per host at session start; each is dismissed for good once seen.
  bool isFirstUseCustomKeyboard = false;
  bool isFirstUseCombinationKey = false;
  void setIsFirstUseCustomKeyboard(bool value);
  void setIsFirstUseCombinationKey(bool value);
  QCoro::Task<> _loadKeyboardFirstUseFlags();
  void dismissFirstUseCustomKeyboardTip();
  void dismissFirstUseCombinationKeyTip();

  // --- Phone and tablet hosts (remote_desktop_vm_mobile.cpp).
  void sendMobileKey(MobileKeyBoard key);
  void switchEnableClientIME(bool on);
  void switchMobileImageQuality(MobileImageQuality quality);
  void switchMobileRotateScreen();
  // The core's Yelvo notice: this version does not support it; confirming switches to the classic one.
  QCoro::Task<> yelvoNotSupportDialog();
  // One virtual key as a down and an up.
  void _sendKeyboardVKey(qint64 keyCode);

  // --- The local cursor over the view (remote_desktop_vm_cursor.cpp). Kinds are the mouse
  // helper's cursor names ("basic", "click", "forbidden", ...). Until the pointer handling keeps
  // them as fields, "isMouseInside" and "isMouseOverMenu" in `extraStates` say where the pointer is.
  void updateCursorStyle(const QString& cursorData = {}, const std::optional<QString>& mouseCursor = std::nullopt);
  bool _canSetCursorStyle() const;
  void _setCursorSystemStyle(const QString& kind);
  void setBasicCursor();

  // --- Keyboard shortcuts of the host (shortcut/rd_keyboard_shortcut_vm.cpp): the session's
  // ordered list, its checks and its copy in the main window's store, sending a shortcut, the
  // key-down tip, the add screen's selection and the list's edit and floating state.
  QList<RdKeyboardShortcutModel> customShortcutList;
  // The store holds this session's whole list, so single changes go one by one.
  bool shortcutListSynced = false;
  std::optional<RdKeyboardShortcutModel> currentPressedShortcutModels;
  std::unique_ptr<vn::toolkit::Timer> shortcutKeyDownToastTimer;
  // In order of selection; a code at most once.
  QList<RdKeyboardKeyButtonModel> selectedKeysForCreateShortcut;
  bool isEditMode = false;
  std::optional<QString> draggingShortcutId;
  bool isKeyboardShortcutFloatingEnabled = false;
  // Where the pointer last was over the remote view, in the view's box; a mouse shortcut clicks
  // there, or at the box's centre before the pointer was seen.
  std::optional<std::pair<QPointF, QSizeF>> lastPointerPosition;
  void _rememberPointerPosition(QPointF position, QSizeF box) { lastPointerPosition = std::pair(position, box); }
  void setCustomShortcutList(QList<RdKeyboardShortcutModel> list);
  void setCurrentPressedShortcutModels(std::optional<RdKeyboardShortcutModel> shortcut);
  void setSelectedKeysForCreateShortcut(QList<RdKeyboardKeyButtonModel> keys);
  void addSelectedKeyForCreateShortcut(const RdKeyboardKeyButtonModel& button);
  void removeSelectedKeyForCreateShortcut(const RdKeyboardKeyButtonModel& button);
  void removeSelectedKeyForCreateShortcutByVkCode(qint64 code);
  bool isSelectedKeyForCreateShortcut(const RdKeyboardKeyButtonModel& button) const;
  void setIsEditMode(bool on);
  void setDraggingShortcutId(std::optional<QString> id);
  void setIsKeyboardShortcutFloatingEnabled(bool on);
  QCoro::Task<> loadShortcutListFromLocal();
  ShortcutCreateResult createShortcut(const QString& name, const RdKeyboardShortcutModel::KeyList& keys);
  std::optional<RdKeyboardShortcutModel> getShortcutByName(const QString& name) const;
  std::optional<RdKeyboardShortcutModel> getShortcutById(const QString& id) const;
  bool moveShortcut(const QString& id, qsizetype index);
  bool deleteShortcut(const QString& id);
  QCoro::Task<SendShortcutResult> sendShortcutKey(bool isDown, RdKeyboardShortcutModel shortcut);
  bool isShowShortcutKeyDownTip() const;
  QList<RdKeyboardKeyButtonModel> getSelectedShortcutKeyButtonList() const;
  QString _generateShortcutId() const;
  bool _isShortcutExists(const RdKeyboardShortcutModel::KeyList& keys) const;
  static bool _isSameVkCodes(const RdKeyboardShortcutModel::KeyList& a, const RdKeyboardShortcutModel::KeyList& b);
  void _syncShortcutAddOrUpdate(const RdKeyboardShortcutModel& shortcut);
  void _syncAllShortcutsToLocal();
  void _syncShortcutDelete(const QString& id);
  SendShortcutResult _sendMouseEvent(bool isDown, const RdKeyboardShortcutModel& shortcut);
  void _updateShortcutKeyDownToast(const RdKeyboardShortcutModel& shortcut);
  // --- End of the keyboard shortcuts.
  // --- Whiteboard (extension_whiteboard_on_rdvm.cpp). Only a Windows host has one; the core draws
  // while its whiteboard is enabled, the session widget shows the tool panel while it is shown.
  bool isShowWhiteBoard = false;
  void setWhiteBoardVisiable(bool show);
  // `control_desktop_enable_whiteboard` then, when it succeeded, `..._doodle`; enable is 1 or 0.
  void sendWhiteBoardEnable(int enable, int channel);
  // A colour record from the core, then the style; nothing when the core gives no record.
  void sendWhiteBoardType(int type, int size, int red, int green, int blue, int channel);
  void setIsShowTextEdit(bool on);

  // --- The restriction tip of a fast-code session (extension_restrict_tip_on_rdvm.cpp): shown
  // once the list is built, closed when the connection drops or is refused.
  std::shared_ptr<RestrictTipState> restrictTipState;
  bool isRestrictTipShown() const;
  void _initRestrictOperationListHook();
  void closeRestrictTipsAndEndDialog();

  // --- Gamepad and pen input (extension_gamepad_pen_on_rdvm.cpp).
  // The pen sample's x and y are in the coordinates of `box`; they are replaced by the remote ones.
  bool sendTabletEvent(DigiPenData& pen, QSizeF box);
  bool sendGamepadEvent(const LumoGamepadDataValue& value, int padIndex);

  // Hooks of the concerns built later (window messages and release, seamless mode, recording,
  // cursor and input, menus, assistant reminders): declared here, empty until their concern fills
  // them, called where the session's steps call them.
  void closeFloatingMenus() {}
  void cancelUnlockTimer();

  // --- Automatic unlock of the remote lock screen (extension_auto_unlock_on_rdvm.cpp). The
  // password lives in memory for the session only; it is stored by the main window's
  // `AutoUnlockModel` in the local service and never written to a log, property or file.
  AutoUnlockType autoUnlockType = AutoUnlockType::none;
  QString lockPassword;
  // The Windows password typed to open the session, kept only when the host's credentials are
  // remembered.
  std::optional<QString> systemPassword;
  bool isInitUnlock = false;
  std::unique_ptr<vn::toolkit::Timer> unlockTimer;
  // The first-use tip is still due (engine-wide, copied from the host's "isFirstAutoUnlock").
  static bool isFirstAutoUnlockPending;
  QWidget* showAutoUnlockWidget(QWidget* parent);
  QWidget* showAutoUnlockTips(QWidget* parent);
  void _checkAutoLock();
  void _sendAutoUnlockPassword(const QString& password);
  void _setUnlockType(AutoUnlockType type, bool force, bool refreshMenu);
  void _clickAutoUnlockTipsToSavePwd(bool isFailed);
  QCoro::Task<> _setLockPassword(QString password);
  QCoro::Task<> _setUnlockPasswordToSystem();
  bool _setLockPasswordWithSysPwd();
  void _saveAndRefreshMenu();
  void _setNoFirstAutoUnlock();
  void _hideAutoUnlockWidget();
  QPointer<QWidget> _getContext() const { return context; }
  QCoro::Task<QString> _getLockPassword();
  void _deketeUnlockPasswordForSystem();
  QCoro::Task<> setSystemPassword(QString password);
  bool _setAutoUnlockClient(bool on);
  bool _setAutoUnlockClientWithBiometric(bool on);
  QCoro::Task<> _initKvmUnlockPhone();
  QCoro::Task<> _onClickKvmUnlockPhone(bool on);
  QCoro::Task<> _showKvmUnlockPhoneDialog();
  QCoro::Task<> _deleteKvmUnlockPhone();
  QCoro::Task<> _sendKvmUnlockPhone();
  QCoro::Task<> _runSendKeyboardUnlockPhone(qint64 keyCode, bool isDown);
  QCoro::Task<> _showLockState(int lockType, int action, QString userName);
  QCoro::Task<> _initAutoUnlockState(int lockType, int action);
  void _checkAutoLockStatetype(int state);
  void _checkAutoLockResult(int result);
  // The keyboard hook while the password dialog is up: off, and on again after it unless the
  // session takes text through the local input method.
  void _setAutoUnlockDialogHook(bool dialogShown);

  // --- Control hand-over (extension_change_control_on_rdvm.cpp).
  bool isSupportChangeControl = false;
  QCoro::Task<> changeControl();
  QCoro::Task<bool> continueChangeControlAndShowWaitingBadge(ChangeControlInviteResult result);
  QCoro::Task<> showChangeControlWaitingSubWindow();
  QCoro::Task<> closeChangeControlWaitingSubWindow();
  QString _changeControlWaitingKeyCode() const;
  void _checkIsSupportChangeControl();
  bool _tryApplyPendingChangeControlPermission();
  void _applyChangeControlPermissionMask(int mask);
  void _handleChangeControlAuthRsp(int result);
  void _showChangeControlAuthResultDialog(const QString& content, const QString& title);
  void _showChangeControlTimeoutRetryDialog();

  // --- Authorisation answers of the controlled side (extension_author_on_rdvm.cpp).
  void _onKeyMouseAuthorRes(int reqType);
  void _onClipboardAuthorRes(int reqType);
  void _onFileAuthorRes(int reqType);

  // --- Split screen (extension_menu_screen_on_rdvm.cpp): the main session window opens one
  // split-screen window per further remote screen and keeps them in step through
  // "splitScreenNotify" events, queued per window until it reports ready.
  bool isSwitchingSplitScreen = false;
  // The tab's title before split screen added its main-screen mark; empty while none.
  QString splitScreenOriginalTitle;
  // The split-screen windows this window opened, by screen index: the senders it trusts.
  QHash<int, QString> splitScreenWindowIds;
  bool supportsSplitScreen() const;
  QString _getSplitScreenKeyCode(int screenIndex) const;
  QCoro::Task<> switchSplitScreen(bool enable, bool withClose = false);
  QCoro::Task<> openSplitScreen(int screenIndex, QRectF frame);
  QCoro::Task<> switchSplitScreenIndex(int screenIndex);
  QCoro::Task<> closeSplitScreenWindows(bool withClose = false);
  QCoro::Task<> closeSplitScreenWindow(int screenIndex, std::optional<RdSplitScreenData> data = std::nullopt,
                                       bool withClose = false);
  void closeSplitScreenChannel(int screenIndex);
  void canCloseSwitchSplitScreen(bool withClose);
  QCoro::Task<> initSplitScreenDisplaySettingMap(int channel, int screenIndex);
  void updateAllSplitScreenResolution();
  void onSplitScreenGuideSelect(bool split);
  // Senders of the main session window.
  QCoro::Task<> syncSplitScreenEvent(QString eventType, QVariantMap values);
  QCoro::Task<> syncAllSplitScreenMousePermission();
  QCoro::Task<> updateAllSplitScreenMousePermission();
  QCoro::Task<> syncSplitScreenFileDrag(bool enable);
  QCoro::Task<> sendSplitScreenFileDrag(int channel, bool enable);
  QCoro::Task<> sendSplitScreenWhiteboard(int channel, bool visible);
  QCoro::Task<> sendSplitScreenForOnImageInfo(int width, int height, int channel);
  void updateAllSplitScreenControlDesktopRefresh();
  QCoro::Task<> _enqueueSplitScreenEvent(int channel, QVariantMap message);
  QCoro::Task<> _doSendSplitScreenEvent(int channel, QVariantMap message);
  QCoro::Task<> _onSplitScreenReady(int channel);
  // Receivers. `sender` is the window id that sent the message (0: this engine itself).
  QCoro::Task<QVariant> _runMethodSplitScreenEvent(QVariantMap message, qint64 sender);
  QCoro::Task<> _onSplitScreenCloseNotify(QString keyCode, qint64 sender = 0);
  QCoro::Task<> checkFirstSplitScreenGuide();
  QCoro::Task<QVariant> _queryHostClipPermissionFromMainScreen();
  QCoro::Task<> _runMethodSplitScreenCloseYourself();
  QCoro::Task<bool> acceptVoice();
  QCoro::Task<> stopVoicePlugin();

  // --- Session switches: resolution and follow display, screens and virtual screens
  // (remote_desktop_vm_menu_resolution.cpp), picture settings and presets
  // (remote_desktop_vm_menu_picture.cpp), desktop and pointer modes (remote_desktop_vm_menu_modes.cpp),
  // the relay channel and server line (remote_desktop_vm_menu_channel.cpp) and the privacy screen
  // (remote_desktop_vm_safety.cpp). `isFollowDisplayOn` is the follow-display request awaiting the
  // core's status event, `followDisplayTimer` its one retry timer and `extendDisplayCtrlTick` the
  // time of the last virtual-screen request.
  bool privacyScreenByFollowDisplay = false;
  std::optional<bool> privacyScreenBeforeFollowDisplay;
  std::optional<PrivacyModeEnum> privacyModeBeforeFollowDisplay;
  // The follow-mouse screen option was applied in this session (by the menu or when connecting).
  bool screenFollowMouseApplied = false;
  bool forwardChannelPending = false;
  bool forwardChannelTarget = false;
  std::function<void(bool)> forwardChannelCallback;
  // The session window's toast: `toastContext` or the session screen, nothing once it is gone.
  void showToast(const QString& text, QPointer<QWidget> toastContext = {}, int width = 320);
  QCoro::Task<> switchResolution(RDisplaySettingItem item, bool isShowToast = true);
  QCoro::Task<> switchResolutionWithControl(bool enable, bool isShowToast = true, bool nosPrivacyScreen = false);
  // The answers the user is told (remote_desktop_vm_resolution_answers.cpp): the size the host
  // reports a while after `asked` was applied, and the status of a follow-display request when its
  // status event has not come after a wait. Each newer request makes the older one's answer moot.
  void _readBackResolution(RDisplaySettingItem asked);
  void _watchFollowDisplayAnswer();
  quint64 resolutionRequestSerial = 0;
  quint64 followDisplayRequestSerial = 0;
  void showDialogFirstResolutionWithControl();
  void restorePrivacyScreenAfterResolutionWithControl();
  void setFollowDisplayAfterReconnect(bool enable, int retryCount = 0);
  void _checkAndSetFollowDisplay(bool enable, int retryCount = 0);
  // True when `ok` is 0 and `retry` was scheduled on the retry timer.
  bool _checkFollowDisplayStatusOk(int ok, std::function<void()> retry);
  void updateFollowDisplayOnStatus();
  QCoro::Task<> startCheckisSupportFollowdisplay();
  QCoro::Task<> checkIsSupportFollowDisplay();
  QCoro::Task<> switchScreen(int index, bool isShowToast = true);
  void switchScreenShowState(ScreenShowStatus status);
  // True when a request was sent.
  bool ctrlExtendDisplay(bool add);
  // True when the chosen rate was applied as chosen.
  bool switchFps(FPSType fps, bool isShowToast = true, bool isSwitchPerformance = false);
  QCoro::Task<> switchOpenLockFps(bool lock, bool isShowToast = true, bool isSwitchPerformance = false);
  // True when the chosen clarity was applied as chosen.
  QCoro::Task<bool> switchClarity(Clarity clarity, bool downGrade = false, bool isShowToast = true,
                                  bool isSwitchPerformance = false);
  QCoro::Task<> switchPerformanceMode(PerformanceMode mode, bool downGrade = false, bool isInit = false,
                                      bool isShowToast = true, bool isSwitchScreen = false, bool withCustom = false);
  // The split screens and the core follow once the service keeps the value; a value it does not
  // keep is put back and named in a toast.
  void switchHardDecode(bool enable);
  void _finishHardDecodeSwitch(bool old, bool enable, bool kept);
  void switchBitrate(double factor);
  void _checkIsSupportBitrate();
  QCoro::Task<> switchRenderModel(RenderMode mode);
  void setHdr(bool enable);
  // True when the mode was switched (and for a preset's failed call).
  QCoro::Task<bool> switchDesktopMode(DesktopMode mode, int channel, bool autoCloseLockFps = false,
                                      bool isShowToast = true, bool isSwitchPerformance = false);
  void switchPRTCDesktop(bool enable);
  QCoro::Task<> switchFitMode(DesktopResolutionType type);
  void switchMouseMode(MouseMode mode);
  void switchVirtualMouse(bool enable);
  void switchTouchScreenMode(bool enable);
  void _checkIsSupportTouchScreenMode();
  void queryClientControlMode();
  void switchScreenFlowRemotedMouse(bool enable);
  // The follow-mouse option applies to this host: several screens of a Windows or macOS desktop.
  bool _isShowScreenFlowRemotedMouse() const;
  void _checkIsSupportScreenFlowRemotedMouse();
  void switchDesktopBackground(bool show);
  void calibrateBlackBorderCoordinates(bool calibrate);
  void calibrateBlackBorderCoordinateWithRect(bool calibrate, QRectF rect);
  QCoro::Task<> openRemoteFile();
  void sendLockScreen();
  void _handleSwitchChannel(bool enable, QPointer<QWidget> toastContext = {});
  void forwardChannelIfNeed();
  void forwardChannel(bool isFastCode, bool enable, std::function<void(bool)> callback, const QString& localFastcode);
  void _configureChannelAfterSuccess(bool enable);
  void _handleSwitchResult(bool success);
  bool isWaitingSwitchChannel() const;
  void setIsWaitingSwitchChannel(bool waiting);
  void switchServerLine(const QVariant& value);
  void switchPrivacyScreen(bool enable, bool isShowToast = true, bool noExtendDisplay = false);
  void switchPrivacyMode(PrivacyModeEnum mode);
  void switchPrivacyScreenAutoEnable(bool value);
  // Tells the split-screen windows (their owner is the split-screen concern); not awaited.
  void _tellSplitScreens(const QString& name, QVariantList arguments = {});
  // Runs `action` once after `delayMs` on the test-drivable clock, unless the view model went.
  void _switchDelay(qint64 delayMs, std::function<void(RemoteDesktopVM&)> action);
  std::vector<std::unique_ptr<vn::toolkit::Timer>> _switchDelays;

  // ---- Virtual mouse (virtual_mouse/extension_virtual_mouse_on_rdvm.cpp) ----
  // Positions are in the remote surface view's own coordinates. Hovers are throttled to one
  // immediate send per 50 ms plus the newest of a burst afterwards; the throttle's state lives in
  // `extraStates` ("vm_hoverThrottleTimer", "vm_pendingHoverPosition", "vm_lastHoverSendTime").
  // The surface view's zoom-and-pan transform; none while the picture is shown as it is.
  std::optional<QTransform> viewTransform;
  void sendVirtualMouseLeftDown(QPointF point);
  void sendVirtualMouseLeftUp(QPointF point);
  void sendVirtualMouseRightDown(QPointF point);
  void sendVirtualMouseRightUp(QPointF point);
  void sendVirtualMouseMidDown(QPointF point);
  void sendVirtualMouseMidUp(QPointF point);
  void sendVirtualMouseWheel(QPointF point, double delta);
  void sendVirtualMouseHover(QPointF point);
  void cancelVirtualMouseThrottle();
  void _virtualMouseFlushPendingHover();
  // Runs `action(mapped point, surface box)` when the session takes input now; whether it ran.
  bool _virtualMouseSendIfReady(QPointF point, const std::function<void(QPointF, QSizeF)>& action);
  QPointF _virtualMouseToImagePosition(QPointF point) const;
  // The session's own virtual mouse hooks: drag bounds, edge pan, a drag-end nudge and cancelling
  // an automatic edge pan. This session installs none; the host bridge then takes its fallbacks.
  std::function<std::optional<VirtualMouseDragBounds>(QSizeF)> virtualMouseDragBoundsHook;
  std::function<std::optional<QPointF>(QPointF previousClampedPosition, QPointF dragDelta)> virtualMouseEdgePanHook;
  std::function<void()> virtualMouseCancelAutoEdgePanHook;
  std::function<std::optional<QPointF>(QPointF position, std::optional<QPointF> velocity)> virtualMouseDragEndHook;
  // Where the overlay holds the cursor, and the square the awake cursor takes from edge panning.
  QPointF virtualMouseOverlayPosition;
  QSizeF virtualMouseEdgePanCapInset;
  // The scale of the virtual mouse's parts on this screen (1 on large screens, down to 0.78).
  double virtualMouseDisplayScale = 1.0;
  // Stores a new inset and tells the listeners; the same inset again changes nothing.
  void setVirtualMouseEdgePanCapInset(QSizeF size);
  // ---- end of the virtual mouse ----

 Q_SIGNALS:
  void changed();
  void refreshTurnEnded();

 private:
  explicit RemoteDesktopVM(Arguments arguments);
  QCoro::Task<> _runInit();
  QCoro::Task<> checkFirstRemoteGuide();
  QCoro::Task<> _runInitSteps(int& step);
  void _runInitTail();
  void _initCheckInterfaceData();
  void _initRestrictOperationList();
  void _showHarmonyMobileWatchOnlyTip();
  QString _windowTitle() const;
  QCoro::Task<> _retireSurface(qint64 oldView, qint64 oldTexture, int oldKind);
  QCoro::Task<> _releaseCurrentOnFailure();
  QCoro::Task<> _releaseNative(qint64 viewId);
  QCoro::Task<> _releaseTextureId(qint64 textureId);

  // Which call made the current surface: a texture's second id is a view id of the texture,
  // not a native child window, and is released with the texture.
  enum SurfaceKind { kNoSurface = 0, kTextureSurface = 1, kNativeSurface = 2 };
  int _surfaceKind = kNoSurface;
  std::optional<bool> _isNOSignal;
  QString _boundViewText;

  QElapsedTimer _stopwatch;
  std::unique_ptr<RdReconnectManager> _reconnectManager;
  QPointer<TabVisibilityNotifier> _tabVisibilityNotifier;
  QMetaObject::Connection _tabConnection;
  // Refreshes run one after another in the order they were asked for.
  quint64 _refreshTicketNext = 0;
  quint64 _refreshTicketServing = 0;
  std::unique_ptr<vn::toolkit::Timer> _menuRebuildLater;
  // One rebuild a second after each tap; none is cancelled by a later tap.
  std::vector<std::unique_ptr<vn::toolkit::Timer>> _tapRebuilds;
  int _buildMenuCallbackId = -1;
  void _scheduleTapRebuild();
  void _initMenus();
  std::unique_ptr<vn::toolkit::Timer> _displayPoll;
  // The on-screen keyboard block's own state.
  QList<std::pair<int, KeyboardStateListener>> _keyboardStateListeners;
  int _nextKeyboardStateListenerId = 1;
  std::unique_ptr<vn::toolkit::Timer> _firstUseCustomKeyboardTimer;
  std::unique_ptr<vn::toolkit::Timer> _firstUseCombinationKeyTimer;
  std::unique_ptr<vn::toolkit::Timer> _screenCountPoll;
  int _displayPollTicks = 0;
  bool _diagnosisShowMore = true;
  std::unique_ptr<vn::toolkit::Timer> _networkFirstRun;
  int _screenCountPollTicks = 0;

  Q_DISABLE_COPY_MOVE(RemoteDesktopVM)
};
