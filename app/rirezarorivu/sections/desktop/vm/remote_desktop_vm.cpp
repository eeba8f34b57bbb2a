#include "remote_desktop_vm.h"

#include "rd_cloud_ai_manager.h"
#include "rd_vm_text.h"

#include <QtWidgets/QWidget>

#include "model/desktop/vn_plugin_desktop_connector.h"
#include "multiple_tab_menu_controller.h"
#include "rd_reconnect_manager.h"
#include "remote_desktop_vm_services.h"
#include "tab_visibility_notifier.h"
#include "time_source.h"
#include "vn_plugin_connector_mgr.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

std::shared_ptr<RemoteDesktopVM> RemoteDesktopVM::create(Arguments arguments) {
  std::shared_ptr<RemoteDesktopVM> viewModel(new RemoteDesktopVM(std::move(arguments)));
  viewModel->_initMenus();
  // The start-up holds the view model until it ends, as the session's widget may go meanwhile.
  // The start-up runs on the next turn of the loop, after the widget has set the view's channel
  // and seamless parameter.
  QMetaObject::invokeMethod(
      viewModel.get(),
      [viewModel] {
        QCoro::Task<> starting = [](std::shared_ptr<RemoteDesktopVM> self) -> QCoro::Task<> {
          co_await self->_runInit();
          self->isStartupDone = true;
        }(viewModel);
      },
      Qt::QueuedConnection);
  return viewModel;
}

RemoteDesktopVM::RemoteDesktopVM(Arguments arguments)
    : context(std::move(arguments.context)),
      remoteId(std::move(arguments.remoteId)),
      pluginType(arguments.pluginType),
      windowKeyCode(std::move(arguments.windowKeyCode)),
      availableServerLines(std::move(arguments.availableServerLines)),
      isSplitScreenWindow(arguments.isSplitScreenWindow),
      multipleTabController(std::move(arguments.multipleTabController)),
      onSwitchServerLine(std::move(arguments.onSwitchServerLine)),
      serverLine(arguments.serverLine) {
  _stopwatch.start();
  connectStartTime = vn::toolkit::nowMs();
  _debugLog(u"RemoteDesktopWidget initState remoteid: "_s + remoteId + u", pluginType: "_s + toString(pluginType));
  _reconnectManager = std::make_unique<RdReconnectManager>(*this);
  _tabVisibilityNotifier = std::move(arguments.tabVisibilityNotifier);
  if (_tabVisibilityNotifier) {
    _tabConnection = connect(_tabVisibilityNotifier, &TabVisibilityNotifier::changed, this,
                             [this] { _onTabNotifier(); });
  }
}

RemoteDesktopVM::~RemoteDesktopVM() = default;

void RemoteDesktopVM::_debugLog(const QString& text) const {
  VnLogger::debug(u"[RemoteDesktopVM] "_s + QString::number(reinterpret_cast<quintptr>(this), 16) + u" "_s + text);
}

void RemoteDesktopVM::_notifyListeners() {
  if (!isDisposed) Q_EMIT changed();
}

void RemoteDesktopVM::setFullScreenFlag(bool on) {
  if (!multipleTabController) return;
  // The controller's own full-screen switch also rebuilds the menus; the view model only records.
  QCoro::Task<> setting = multipleTabController->setFullScreenAndRebuildRebuildMenu(on);
}

bool RemoteDesktopVM::isFullScreen() const { return multipleTabController && multipleTabController->isFullScreen(); }

// Queries on the connection and its host.

std::shared_ptr<VNPluginDesktopConnector> RemoteDesktopVM::_interface() const {
  return VNPluginMgr::share().desktopInterface(pluginType, remoteId);
}

std::shared_ptr<VNHost> RemoteDesktopVM::host() const {
  const auto connector = _interface();
  return connector ? connector->host() : nullptr;
}

qint64 RemoteDesktopVM::pluginId() const {
  const auto connector = _interface();
  return connector ? connector->_pluginId().value_or(0) : 0;
}

std::optional<SystemType> RemoteDesktopVM::expressPlatform() const {
  const auto record = host();
  if (!record) return std::nullopt;
  return record->expressPlatform();
}

std::optional<SystemType> RemoteDesktopVM::remoteStatePlatform() const {
  const auto record = host();
  if (!record || !record->remoteAddrInfo || !record->remoteAddrInfo->remote) return std::nullopt;
  return record->remoteAddrInfo->remote->platform();
}

bool RemoteDesktopVM::isKvm() const {
  const auto platform = expressPlatform();
  return platform == SystemType::kvm || platform == SystemType::pexaw7;
}

bool RemoteDesktopVM::isAppleOS() const {
  const auto platform = expressPlatform();
  return platform == SystemType::ios || platform == SystemType::macos;
}

bool RemoteDesktopVM::isRemoteIos() const { return remoteStatePlatform() == SystemType::ios; }
bool RemoteDesktopVM::isRemoteMobileAndroid() const { return remoteStatePlatform() == SystemType::android; }

bool RemoteDesktopVM::isHarmonyMobileControl() const {
  const auto record = host();
  return record && record->isOhosMobile();
}

bool RemoteDesktopVM::isNOSignal() const {
  if (!isKvm()) return false;
  if (_isNOSignal) return *_isNOSignal;
  const auto connector = _interface();
  return !(connector && connector->vgaStatus() == 1);
}

void RemoteDesktopVM::setNOSignal(bool value) {
  if (_isNOSignal == value) return;
  _isNOSignal = value;
  if (isKvm()) _notifyListeners();
}

bool RemoteDesktopVM::isMobileControl() const {
  const auto platform = expressPlatform();
  return platform == SystemType::ios || platform == SystemType::android;
}

bool RemoteDesktopVM::isAndroid() const { return expressPlatform() == SystemType::android; }
bool RemoteDesktopVM::isHarmonyOS() const { return expressPlatform() == SystemType::harmony; }

bool RemoteDesktopVM::isRemoteMobile() const {
  const auto platform = remoteStatePlatform();
  return platform == SystemType::ios || platform == SystemType::android;
}

bool RemoteDesktopVM::isProjection() const {
  const auto record = host();
  return record && record->expressInfo && record->expressInfo->isProjection;
}

bool RemoteDesktopVM::isFastCodeControl() const {
  const auto record = host();
  return record && record->fcStateInfo.has_value();
}

bool RemoteDesktopVM::ownedFastcode() const {
  if (!isFastCodeControl()) return false;
  const auto record = host();
  return record->remoteAddrInfo && record->remoteAddrInfo->remote && record->remoteAddrInfo->remote->ownedFastcode;
}

bool RemoteDesktopVM::hasSysPwd() const {
  const auto connector = VnPluginConnectorMgr::getConnector(pluginType, remoteId);
  return !(connector && connector->sysPwd.isNull() == false && connector->sysPwd.isEmpty());
}

bool RemoteDesktopVM::useSoundV1() const {
  const auto platform = expressPlatform();
  return platform == SystemType::kvm || platform == SystemType::pexaw7 || platform == SystemType::android;
}

PluginType RemoteDesktopVM::getSoundPluginType() const { return useSoundV1() ? PluginType::audioV1 : PluginType::audio; }

void RemoteDesktopVM::trySetClipboard() {
  if (const auto connector = _interface()) connector->trySetClipboard();
}

void RemoteDesktopVM::tryDrawClipobard() {
  if (const auto connector = _interface()) connector->tryDrawClipobard();
}

// The tab became visible or hidden.
void RemoteDesktopVM::_onTabNotifier() {
  if (!_tabVisibilityNotifier || isDisposed) return;
  const bool visible = _tabVisibilityNotifier->isVisible();
  VnLogger::info(remoteId + u"##"_s + toString(pluginType) + u" tab visible: "_s + rd_vm_text::boolText(visible));
  const auto connector = _interface();
  if (visible) {
    _listenRawMouseInput();
    if (connector) connector->_enableCapture(channelId, 1);
    RemoteDesktopVMServices::instance().applySwitch(
        *this, propertyData.dragDropPermission ? u"enableDrag"_s : u"disableDrag"_s, true);
    if (propertyData.enableDesktopDiagnosis) startDiagnosisTimer();
    return;
  }
  // A hidden tab samples nothing; showing it again goes on where the history stopped.
  if (propertyData.enableDesktopDiagnosis) closeDiagnosisTimer();
  releasePressedKey();
  extraStates.insert(u"isCanCheckCombinationsKey"_s, true);
  releaseGameMouseLockIfNeeded();
  // A running recording films the remote screen whether its tab shows or not.
  if (connector && !isRecording && !isHarmonyOS()) connector->_enableCapture(channelId, 0);
}

void RemoteDesktopVM::dispose() {
  if (isDisposed) return;
  _debugLog(u"[remote_desktop_vm] [dispose] entry"_s);
  closeDiagnosisTimer();
  closeNetworkTimer();
  _stopUsbipProcessMonitor();
  RdCloudAiManager::share().stopCloudRecordTimer(this);
  releaseGameMouseLockIfNeeded();
  _dismissKeyboard();
  if (isSeamlessRunning) quitSeamlessMode(false);
  if (_tabVisibilityNotifier && _tabVisibilityNotifier->isVisible()) {
    if (isFullScreen()) {
      QCoro::Task<> leaving = RemoteDesktopVMServices::instance().setFullScreen(*this, false);
    }
    setBasicCursor();
  }
  isDisposed = true;
  // A session lost for good (its reconnect given up) drops its reconnect snapshot, so that no
  // later session restores it; one that goes while its connector reconnects, or is up again,
  // keeps it for the view model that follows.
  const bool dropSnapshot = propertyData.pendingReconnectRestore && _connectionEnded();
  if (dropSnapshot) {
    _reconnectManager->resetSnapshotProperties();
    propertyData.clearReconnectSnapshot();
  }
  // Gone for a reconnect, the view model's user part was written with the snapshot as it took it;
  // writing it again from here could land after the session window dropped the snapshot of a
  // reconnect given up, and bring it back.
  const bool withUserPart = !_connectorReconnecting();
  // Saving and releasing go on after the view model is gone from its widget; they hold it.
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  QCoro::Task<> saving = [](std::shared_ptr<RemoteDesktopVM> vm, bool userPart, bool snapshotDropped) -> QCoro::Task<> {
    co_await vm->_savePropertyData(userPart);
    // Whatever the rule for the host's settings, the dropped snapshot is written.
    if (snapshotDropped) co_await vm->saveUserPart();
  }(self, withUserPart, dropSnapshot);
  VNPluginMgr::share().removeWeakListener(self, pluginType, remoteId);
  QCoro::Task<> releasing = [](std::shared_ptr<RemoteDesktopVM> vm) -> QCoro::Task<> {
    co_await vm->releaseTexture();
  }(self);
  if (const auto connector = _interface()) connector->setDesktopEventListener(nullptr);
  _displayPoll.reset();
  _screenCountPoll.reset();
  _menuRebuildLater.reset();
  _tapRebuilds.clear();
  if (multipleTabController && _buildMenuCallbackId >= 0) multipleTabController->removeBuildMenuCallback(_buildMenuCallbackId);
  _buildMenuCallbackId = -1;
  followDisplayTimer.reset();
  extFollowDisplayTimer.reset();
  dragDropSpeedTimer.reset();
  closeSmartZTimer();
  cancelUnlockTimer();
  if (extraStates.value(u"changeControlWaitingShown"_s).toBool()) {
    QCoro::Task<> closingWaiting = closeChangeControlWaitingSubWindow();
  }
  if (isVoiceOn) disconnectVoice();
  disconnectPlaySound();
  if (isSeamlessRunning) stopSeamless();
  QCoro::Task<> closingSplit = closeSplitScreenWindows(true);
  for (const QString& event : {u"UpdateKeyboardMap"_s, u"UpdateHotKey"_s, u"SyncReleaseResource"_s,
                               u"taskBarQuitSeamlessModel"_s, u"taskStartSeamlessMode"_s,
                               u"kDesktopConnectGroupKMPermissionChange"_s, u"kAppDesktopVoiceSelfStartChange"_s,
                               u"masterWantChat"_s, u"splitScreenCloseNotify"_s}) {
    VNPluginMgr::share().offEventCallback(event, pluginType, remoteId);
  }
  disconnect(_tabConnection);
  _debugLog(u"[remote_desktop_vm] [dispose] leave"_s);
}
