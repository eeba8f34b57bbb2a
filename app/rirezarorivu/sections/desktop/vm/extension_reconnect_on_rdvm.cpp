// Pushing the host's saved settings to the core at the start of a session and after a reconnect,
// the rule of when the settings are saved, and the account's user part that keeps the reconnect
// snapshot.
#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMetaType>
#include <QtCore/QVariant>

#include "model/desktop/vn_plugin_desktop_connector.h"
#include "multiple_tab_menu_controller.h"
#include "rd_reconnect_manager.h"
#include "rd_setting_enums.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The texts double as a storage format: both snapshot writers put them into the user part, and
// setReconnectSnapshot compares what it reads with "cloudRecord". Any other stored text, a missing
// entry included, is read back as a local record, so a renamed text would turn stored cloud
// records into local ones.
QString recordModeName(RecordVideoEnum mode) {
  return mode == RecordVideoEnum::cloudRecord ? u"cloudRecord"_s : u"localRecord"_s;
}

}  // namespace

// Decides whether initMenuControl asks with the PC menu id. The set is wider than the desktopHost
// test in _applyPluginConfigDesktopOnInit: a kvm host gets the PC menus here but no automatic full
// screen there.
bool RemoteDesktopVM::isRemoteForPCMenuList() const {
  const auto platform = expressPlatform();
  return platform == SystemType::windows || platform == SystemType::macos || platform == SystemType::linux ||
         platform == SystemType::kvm || platform == SystemType::pexaw7;
}

// Gate in front of most switches: the setting is applied only when the local condition holds and
// the menu entry for this kind of host would be shown. Callers often pass the setting itself as
// localControl, so a setting that is off is not sent at all instead of being sent as false.
bool RemoteDesktopVM::initMenuControl(bool localControl, const QString& pcToPcMenuId, const QString& pcToMobileMenuId,
                                      const QString& /*mobileToPcMenuId*/,
                                      const QString& /*mobileToMobileMenuId*/) const {
  if (!localControl) return false;
  // An empty id means the menu has no entry for that kind of host. With a Windows host and only a
  // mobile id given, both tests fail and the answer is false.
  if (!pcToPcMenuId.isEmpty() && isRemoteForPCMenuList()) return shouldShowMenu(true, pcToPcMenuId);
  if (!pcToMobileMenuId.isEmpty() && isRemoteMobile()) return shouldShowMenu(true, pcToMobileMenuId);
  return false;
}

// Start-up counterpart of _applyPluginConfigOnReconnect. It also runs the steps meant for the
// first start only: _applyPluginConfigDesktopOnInit and _applyPluginSafeOnInit.
QCoro::Task<> RemoteDesktopVM::initPluginConfig() {
  if (isSplitScreenGuideShown) propertyData.splitScreenEnable = false;
  // The six steps run side by side; the start-up does not wait for them.
  QCoro::Task<> group = [](std::shared_ptr<RemoteDesktopVM> self) -> QCoro::Task<> {
    // A QCoro task starts running when it is called, so each step goes on to its first suspension
    // before the next one begins. Dropping the task objects at the end of the scope does not
    // cancel the steps. A step that uses the view model after a suspension therefore has to hold
    // its own shared pointer.
    QCoro::Task<> permission = self->_applyPluginConfigPermission();
    QCoro::Task<> desktop = self->_applyPluginConfigDesktop();
    QCoro::Task<> onInit = self->_applyPluginConfigDesktopOnInit();
    QCoro::Task<> mobile = self->_applyPluginConfigRemoteMobile();
    QCoro::Task<> safe = self->_applyPluginSafeOnInit();
    QCoro::Task<> seamless = self->_applySeamlessMode();
    co_return;
  }(shared_from_this());
  co_return;
}

// Repeats the steps that a new connection needs and leaves out the ones for the first start, so
// full screen and the remote's own switches are not applied a second time. Only the surface resize
// is awaited; the others finish on their own.
QCoro::Task<> RemoteDesktopVM::_applyPluginConfigOnReconnect() {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  QCoro::Task<> permission = _applyPluginConfigPermission();
  QCoro::Task<> desktop = _applyPluginConfigDesktop();
  QCoro::Task<> mobile = _applyPluginConfigRemoteMobile();
  QCoro::Task<> seamless = _applySeamlessMode();
  // Tells the split-screen side about the reconnect without waiting for an answer.
  QCoro::Task<> telling = syncSplitScreenEvent(u"splitScreenEventReconnect"_s, {{u"boolValue"_s, true}});
  co_await refreshSurfaceViewSize();
}

// Works out what the host allows, then brings the clipboard switches in line with it while keeping
// the user's saved choice. The order of the switch calls matters, as each one overwrites what the
// one before it set.
QCoro::Task<> RemoteDesktopVM::_applyPluginConfigPermission() {
  // A session opened by an accepted hand-over takes the rights the invitation granted.
  if (_tryApplyPendingChangeControlPermission()) co_return;
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  RdPropertyData& p = propertyData;
  const auto record = host();
  // Without a host record both the clipboard and the drag permission come out false.
  p.keyMousePermission = enableControl;
  p.clipPermission = record && record->isClip();
  p.dragDropPermission = record && record->isDragdrop();
  // A split-screen window attaches to the main window's connection and so never saw its connect
  // answer: the main window tells it what the host allows.
  if (isSplitScreenWindow && (!record || !record->expressInfo)) {
    QCoro::Task<QVariant> asking = _queryHostClipPermissionFromMainScreen();
    const QVariant reply = co_await std::move(asking);
    // The view model may have been disposed while the main window was answering; nothing may be
    // applied to it then.
    if (isDisposed) co_return;
    // A reply that is not a map leaves the permissions as they were set from the host record
    // above.
    if (reply.metaType() == QMetaType::fromType<QVariantMap>()) {
      const QVariantMap rights = reply.toMap();
      // Only a real bool that is true grants a right. A missing key, or a value such as the text
      // "true" or the number 1, counts as refused.
      const auto granted = [&rights](const QString& key) {
        const QVariant value = rights.value(key);
        return value.metaType() == QMetaType::fromType<bool>() && value.toBool();
      };
      p.clipPermission = granted(u"isClip"_s);
      p.dragDropPermission = granted(u"isDragdrop"_s);
    }
  }
  // The switches below save as they go; the user's own choice is the one kept before them.
  const bool savedSend = p.currentSendClipboardContent;
  // Both choices have to be read before the first applySwitch below, because those calls change
  // the very fields they are read from.
  const bool savedAccept = p.currentAcceptClipboardContent;
  if (!p.dragDropPermission) {
    services.applySwitch(*this, u"switchSendClipboardContent"_s, false);
    services.applySwitch(*this, u"switchAcceptClipboardContent"_s, false);
  }
  // Sets both directions to what the clipboard permission says, as a base for the restore below.
  // With neither permission granted this is the last value, so both directions end up off.
  services.applySwitch(*this, u"switchSendClipboardContent"_s, p.clipPermission);
  services.applySwitch(*this, u"switchAcceptClipboardContent"_s, p.clipPermission);
  // Drag is only ever switched on here; a refused permission sends no enableDrag call.
  if (p.dragDropPermission) services.applySwitch(*this, u"enableDrag"_s, true);
  // Puts the user's choice back on top of the permission. With clipboard allowed, drag refused and
  // a saved send of false, the send switch goes false, true, false and ends as the user left it.
  if (p.dragDropPermission || p.clipPermission) {
    services.applySwitch(*this, u"switchSendClipboardContent"_s, savedSend);
    services.applySwitch(*this, u"switchAcceptClipboardContent"_s, savedAccept);
  }
  // These run last so that they follow the final value of the two switches.
  services.applySwitch(*this, u"syncSendClipboardContent"_s, {});
  services.applySwitch(*this, u"syncAcceptClipboardContent"_s, {});
  co_return;
}

// Shared by start-up and reconnect, so everything in it must bear being applied more than once in
// a session.
QCoro::Task<> RemoteDesktopVM::_applyPluginConfigDesktop() {
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  RdPropertyData& p = propertyData;
  const auto connector = _interface();
  // The direct calls need a connector; the switches further down are applied without one as well.
  if (connector) {
    connector->_setDesktopBackground(p.enableDesktopBackground);
    connector->_switchDesktopMode(desktopModeNumber(p.currentDesktopMode), channelId);
    connector->setFps(fpsNumber(p.currentFps), channelId, p.isFpsLocked);
    // The print request goes out only to a Windows host, and only after the connector has
    // confirmed support for it.
    if (expressPlatform() == SystemType::windows && connector->checkSupportRemotePrint()) {
      connector->controlDesktopSendPrints();
    }
  }
  p.lastIsRemoteMobile = isRemoteMobile();
  _checkIsSupportChangeControl();
  // Passing the setting as the condition means that only an active mute is sent; with the mute off
  // nothing is applied.
  if (initMenuControl(p.automaticRcMute, u"pc_more_playremotedevicesound"_s)) {
    services.applySwitch(*this, u"switchAutomaticRcMute"_s, p.automaticRcMute);
  }
  // An unset mode becomes balance before the dereference on the next line, which would be
  // undefined on an empty optional.
  if (!p.currentPerformanceMode) p.currentPerformanceMode = PerformanceMode::balance;
  // The custom mode is applied without asking the menu, whereas every other mode needs its menu
  // entry to be shown.
  if (*p.currentPerformanceMode == PerformanceMode::custom) {
    services.applySwitch(*this, u"switchPerformanceMode"_s, enumName(PerformanceMode::custom));
  } else if (initMenuControl(true, u"pc_desktop_performancemode"_s)) {
    services.applySwitch(*this, u"switchPerformanceMode"_s, enumName(*p.currentPerformanceMode));
  }
  services.applySwitch(*this, u"checkIsSupportScreenFlowRemotedMouse"_s, {});
  // Split screen wins over the screen-flow mouse: with both enabled in the settings, the mouse
  // flag is cleared before it is applied.
  if (p.splitScreenEnable) p.screenFlowRemotedMouseEnable = false;
  services.applySwitch(*this, u"switchScreenFlowRemotedMouse"_s, p.screenFlowRemotedMouseEnable);
  if (connector) connector->controlDesktopQueryClientControlMode();
  services.applySwitch(*this, u"checkIsSupportTouchScreenMode"_s, {});
  services.applySwitch(*this, u"checkIsSupportBitrate"_s, {});
  services.applySwitch(*this, u"checkIsSupportChangeControl"_s, {});
  if (initMenuControl(true, u"pc_desktop_bitrate"_s)) services.applySwitch(*this, u"switchBitrate"_s, p.bitrate);
  co_return;
}

// Steps for the first start only: sound, display following, full screen, and then the switches the
// remote has to support. It suspends while full screen is set, so it holds the view model through
// a shared pointer.
QCoro::Task<> RemoteDesktopVM::_applyPluginConfigDesktopOnInit() {
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  RdPropertyData& p = propertyData;
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  if (initMenuControl(p.currentPlayOtherVoice, u"pc_more_playremotedevicesound"_s, {}, u"mp_play_remote_device_sound"_s)) {
    services.applySwitch(*this, u"switchPlayOtherVoice"_s, p.currentPlayOtherVoice);
  }
  if (initMenuControl(true, u"pc_desktop_screenresolution"_s)) {
    services.applySwitch(*this, u"startCheckisSupportFollowdisplay"_s, {});
  }
  // Full screen is touched only for a lone tab. A missing tab controller counts as one tab; with
  // two or more tabs neither of the full-screen rules below can apply.
  const bool single = !multipleTabController || multipleTabController->tabList.size() < 2;
  const auto platform = expressPlatform();
  const bool desktopHost =
      platform == SystemType::windows || platform == SystemType::macos || platform == SystemType::linux;
  // The automatic full screen is for desktop hosts and leaves out the extendScreen and
  // fastcodeProject plug-in types.
  const bool autoFullScreen = single && p.isAutoFullScreen && desktopHost &&
                              pluginType != PluginType::extendScreen && pluginType != PluginType::fastcodeProject;
  // The last state counts only while the automatic setting is off. A kvm host with both
  // isAutoFullScreen and lastIsFullScreen set therefore stays windowed: the first rule rejects the
  // platform and this one rejects the setting.
  const bool restoreFullScreen = single && p.lastIsFullScreen && !p.isAutoFullScreen;
  if (autoFullScreen || restoreFullScreen) {
    // Awaited in this order so that the surface is measured after the window has changed, and the
    // menus are told last.
    co_await services.setFullScreen(*this, true);
    co_await refreshSurfaceViewSize();
    services.applySwitch(*this, u"notifyBuildRdMenuList"_s, true);
  }
  // The remote's own switches: one failing ends the group, as a remote that answers nothing would.
  // Which of them the host offers is the menus' own support map, read as the menus are built.
  const QHash<QString, bool> support = menuListSupportMap();
  try {
    // A key missing from the support map reads as false, so an unknown feature is skipped. The
    // support test comes first, then the setting and its menu entry.
    if (support.value(u"isRemoteMouse"_s) &&
        initMenuControl(p.isRemoteMouse, u"pc_security_operateremotemouse"_s)) {
      services.applySwitch(*this, u"setRemoteMouse"_s, p.isRemoteMouse);
    }
    if (support.value(u"currentGameMouse"_s) &&
        initMenuControl(p.currentGameMouse, u"pc_keymouse_gamemouse"_s)) {
      services.applySwitch(*this, u"setGameMouse"_s, p.currentGameMouse);
    }
    if (support.value(u"isFolderShare"_s) && initMenuControl(p.isFolderShare, u"pc_file_foldermapping"_s)) {
      services.applySwitch(*this, u"openFolderShare"_s, p.isFolderShare);
    }
    // Hardware decoding is applied on its own only in the custom performance mode. Unlike the
    // switches above, its value is sent whether it is on or off.
    if (initMenuControl(p.currentPerformanceMode == PerformanceMode::custom, u"pc_desktop_hwdecode"_s)) {
      services.applySwitch(*this, u"switchHardDecode"_s, p.isEnableHardDecode);
    }
    if (p.enableCloudStorage) services.applySwitch(*this, u"openCloudStorage"_s, true);
    if (p.splitScreenEnable) services.applySwitch(*this, u"switchSplitScreen"_s, true);
  } catch (...) {
  }
}

// Asks a mobile host for its image quality and its input method. The answers are not awaited here.
QCoro::Task<> RemoteDesktopVM::_applyPluginConfigRemoteMobile() {
  if (!isRemoteMobile()) co_return;
  const auto connector = _interface();
  if (connector && initMenuControl(true, {}, u"pm_image_quality"_s, {}, u"mm_image_quality"_s)) {
    connector->_controlDesktopQueryImageQuality();
  }
  if (connector && initMenuControl(true, {}, u"pm_keyboard"_s, {}, u"mm_keyboard"_s)) {
    connector->_controlDesktopRequestClientIME();
  }
}

// Asks for the privacy screen's state and availability, for the plain desktop plug-in type only.
// It changes nothing by itself.
QCoro::Task<> RemoteDesktopVM::_applyPluginSafeOnInit() {
  const auto connector = _interface();
  if (connector && initMenuControl(pluginType == PluginType::desktop, u"pc_security_privacyscreen"_s,
                                   u"pm_privacy_screen"_s, u"mp_privacy_screen"_s, u"mm_privacy_screen"_s)) {
    connector->_queryPrivacyScreen();
    connector->_checkPrivacyScreenEnable();
  }
  co_return;
}

// Only ever raises isSeamlessMode. The flag staying set is what keeps _savePropertyData from
// writing the host's settings after seamless running has ended.
QCoro::Task<> RemoteDesktopVM::_applySeamlessMode() {
  if (isSeamless() && isSeamlessRunning) isSeamlessMode = true;
  co_return;
}

// Split-screen windows and every session that ran, runs or was opened for seamless mode (which
// starts without a template) leave the host's settings alone.
QCoro::Task<> RemoteDesktopVM::_savePropertyData(bool withUserData) {
  // Any one of these conditions stops the save. seamlessPath has three states: unset and empty
  // both let the save go on, and only a path with text blocks it.
  if (isSeamless() || isSeamlessMode || seamlessClosed || (seamlessPath && !seamlessPath->isEmpty()) ||
      isSplitScreenWindow) {
    co_return;
  }
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  co_await RemoteDesktopVMServices::instance().savePropertyData(*this, withUserData);
}

// Writes the account's user part, the reconnect snapshot included. Callers change propertyData
// first and then call this, since the values are read when the write is prepared.
QCoro::Task<> RemoteDesktopVM::saveUserPart() {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  // A started record writes its whole user part (or, before its start read it, only the snapshot).
  if (propertyData.desktopConnector) {
    QCoro::Task<> saving = propertyData.saveUserPropertyData();
    co_await std::move(saving);
    co_return;
  }
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  // The record has not been started, so the stored JSON is read, changed and written back. Text
  // that is empty or does not parse gives an empty object, and the result then holds just the five
  // snapshot entries.
  const QString account = co_await services.accountName();
  const QString current = co_await services.currentUserProperty(account);
  // The other entries of the user part are kept as they are.
  QJsonObject part = QJsonDocument::fromJson(current.toUtf8()).object();
  part.insert(u"pendingReconnectRestore"_s, propertyData.pendingReconnectRestore);
  part.insert(u"reconnectSid"_s, propertyData.reconnectSid);
  part.insert(u"reconnectAiReport"_s, propertyData.reconnectAiReport);
  part.insert(u"reconnectEnableRecordVideo"_s, propertyData.reconnectEnableRecordVideo);
  part.insert(u"reconnectRecordVideoModeEnum"_s, recordModeName(propertyData.reconnectRecordVideoModeEnum));
  const QString json = QString::fromUtf8(QJsonDocument(part).toJson(QJsonDocument::Compact));
  co_await services.updateUserProperty(json, account);
}

// The reconnect snapshot.

QCoro::Task<> RdReconnectManager::clearStoredSnapshot(QString sid) {
  // A record of this session written later (a view model still saving on its way out) writes the
  // snapshot dropped as well.
  RdPropertyData::dropReconnectSnapshot(sid);
  // The in-memory drop above comes before the first await, so a save that runs while this
  // coroutine is suspended already sees it.
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  const QString account = co_await services.accountName();
  const QString current = co_await services.currentUserProperty(account);
  // The other entries of the user part are kept as they are.
  QJsonObject part = QJsonDocument::fromJson(current.toUtf8()).object();
  // Another session's snapshot (a tab of another host reconnecting) stays.
  if (!part.value(u"pendingReconnectRestore"_s).toBool()) co_return;
  // An empty sid matches any pending snapshot. With "A" stored, a call for "B" leaves it alone,
  // while a call for "A" or with no sid clears it.
  if (!sid.isEmpty() && part.value(u"reconnectSid"_s).toString() != sid) co_return;
  part.insert(u"pendingReconnectRestore"_s, false);
  part.insert(u"reconnectSid"_s, QString());
  part.insert(u"reconnectAiReport"_s, false);
  part.insert(u"reconnectEnableRecordVideo"_s, false);
  part.insert(u"reconnectRecordVideoModeEnum"_s, recordModeName(RecordVideoEnum::localRecord));
  const QString json = QString::fromUtf8(QJsonDocument(part).toJson(QJsonDocument::Compact));
  co_await services.updateUserProperty(json, account);
  VnLogger::info(u"[rd_reconnect_manager] [clearStoredSnapshot] the session ended, its reconnect snapshot dropped"_s);
}

// An empty result means that no connector is registered for this plug-in type and host;
// setReconnectSnapshot takes that as no match.
QString RdReconnectManager::_getConnectorSid() const {
  const auto connector = VNPluginMgr::share()._getConnector(viewModel.pluginType, viewModel.remoteId);
  return connector ? connector->sid : QString();
}

// Takes the snapshot twice: in this manager, for a reconnect in the same object, and in
// propertyData under the connector's sid, from where it is stored.
void RdReconnectManager::setSnapshotProperties() {
  RdPropertyData& properties = viewModel.propertyData;
  snapshotAiReport = properties.enableAiReport;
  snapshotEnableRecordVideo = properties.enableRecordVideo;
  snapshotRecordVideoMode = properties.recordVideoModeEnum;
  hasSnapshot = true;
  properties.takeReconnectSnapshot(_getConnectorSid());
  // The save runs in the background. The view model goes in as a parameter because parameters are
  // copied into the coroutine frame, whereas captures would die with the temporary lambda at the
  // first suspension.
  QCoro::Task<> saving = [](std::shared_ptr<RemoteDesktopVM> vm) -> QCoro::Task<> {
    co_await vm->saveUserPart();
  }(viewModel.shared_from_this());
}

// Loads the stored snapshot and decides whether it belongs to this connection. A match is restored
// and then used up; anything else is cleared and the cleared state saved.
QCoro::Task<> RdReconnectManager::setReconnectSnapshot() {
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  std::shared_ptr<RemoteDesktopVM> keep = viewModel.shared_from_this();
  const QString account = co_await services.accountName();
  const QString saved = co_await services.currentUserProperty(account);
  const QJsonObject part = QJsonDocument::fromJson(saved.toUtf8()).object();
  RdPropertyData& properties = viewModel.propertyData;
  properties.pendingReconnectRestore = part.value(u"pendingReconnectRestore"_s).toBool();
  properties.reconnectSid = part.value(u"reconnectSid"_s).toString();
  hasSnapshot = properties.pendingReconnectRestore;
  const QString sid = _getConnectorSid();
  // All three conditions count: a pending snapshot without a connector sid is not restored, even
  // if the stored sid is empty too.
  if (hasSnapshot && !sid.isEmpty() && sid == properties.reconnectSid) {
    snapshotAiReport = part.value(u"reconnectAiReport"_s).toBool();
    snapshotEnableRecordVideo = part.value(u"reconnectEnableRecordVideo"_s).toBool();
    snapshotRecordVideoMode = part.value(u"reconnectRecordVideoModeEnum"_s).toString() == u"cloudRecord"_s
                                  ? RecordVideoEnum::cloudRecord
                                  : RecordVideoEnum::localRecord;
    // The restored values go into propertyData, and isPersonAccount is settled, before
    // handleReconnectSnapshotSettings rebuilds the menus.
    _initCloudRecordStatusByProperty();
    co_await _initAiAuditStatusByProperty();
    handleReconnectSnapshotSettings();
    co_return;
  }
  properties.clearReconnectSnapshot();
  co_await viewModel.saveUserPart();
  resetSnapshotProperties();
}

// The stored mode counts only while recording was on; otherwise the mode falls back to
// localRecord.
void RdReconnectManager::_initCloudRecordStatusByProperty() {
  RdPropertyData& properties = viewModel.propertyData;
  properties.enableRecordVideo = snapshotEnableRecordVideo;
  properties.recordVideoModeEnum = snapshotEnableRecordVideo ? snapshotRecordVideoMode : RecordVideoEnum::localRecord;
}

QCoro::Task<> RdReconnectManager::_initAiAuditStatusByProperty() {
  try {
    viewModel.isPersonAccount = co_await RemoteDesktopVMServices::instance().isPersonAccount();
  } catch (const std::exception& error) {
    VnLogger::error(u"[rd_reconnect_manager] [_initAiAuditStatusByProperty] isPersonAccount error: "_s +
                    QString::fromUtf8(error.what()));
    // A failed query is taken as not a personal account and does not stop the restore: the report
    // setting below is still put back.
    viewModel.isPersonAccount = false;
  }
  viewModel.propertyData.enableAiReport = snapshotAiReport;
}

// Starts again what was running before the reconnect. It works once per snapshot, since the reset
// below clears hasSnapshot and a second call returns at once.
void RdReconnectManager::handleReconnectSnapshotSettings() {
  if (!hasSnapshot) return;
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  if (snapshotAiReport) {
    viewModel.propertyData.enableAiReport = true;
    services.applySwitch(viewModel, u"setAiReportStart"_s, true);
  }
  if (snapshotEnableRecordVideo) {
    viewModel.propertyData.enableRecordVideo = true;
    services.applySwitch(viewModel, u"startRecord"_s, recordModeName(snapshotRecordVideoMode));
  }
  // Built after the switches so that the menus show the restored state.
  services.buildRdMenuList(viewModel);
  resetSnapshotProperties();
  // Cleared before the background save starts, so that what gets stored is the snapshot already
  // used up; otherwise it could be restored again.
  viewModel.propertyData.clearReconnectSnapshot();
  QCoro::Task<> clearing = [](std::shared_ptr<RemoteDesktopVM> vm) -> QCoro::Task<> {
    co_await vm->saveUserPart();
  }(viewModel.shared_from_this());
}

// Touches only this manager's copy; the one in propertyData is cleared separately by
// clearReconnectSnapshot.
void RdReconnectManager::resetSnapshotProperties() {
  snapshotAiReport = false;
  snapshotEnableRecordVideo = false;
  snapshotRecordVideoMode = RecordVideoEnum::localRecord;
  hasSnapshot = false;
}
