// The start-up of a remote-desktop view model: `_init` in its steps, the account data of the
// session window, the two polls of the core's interface data and the restriction tips.
#include <QtWidgets/QWidget>
#include "rd_vm_text.h"

#include <exception>

#include "app_localizations.h"
#include "l10n.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "rd_reconnect_manager.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "safe_cast.h"
#include "time_source.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {


// The feature's wire name in upload-log keys.
QString uploadLogFeature(PluginType type) {
  switch (type) {
    case PluginType::camera: return u"camera"_s;
    case PluginType::file: return u"file"_s;
    case PluginType::cmd: return u"cmd"_s;
    case PluginType::ssh: return u"ssh"_s;
    case PluginType::rdp: return u"rdp"_s;
    case PluginType::foldShare: return u"foldershare"_s;
    case PluginType::audio: return u"soundv2"_s;
    case PluginType::cameraAudio: return u"microphonev2"_s;
    case PluginType::chatAudio: return u"sound_chat"_s;
    case PluginType::restart: return u"restart"_s;
    case PluginType::shutdown: return u"shutdown"_s;
    case PluginType::extendScreen: return u"extendscreen"_s;
    case PluginType::auxchannel: return u"auxiliary_channel"_s;
    case PluginType::audioV1: return u"soundv1"_s;
    case PluginType::portforward: return u"forward"_s;
    case PluginType::usbip: return u"usbip"_s;
    case PluginType::fastcodeProject: return u"projection_view"_s;
    case PluginType::desktop:
    case PluginType::desktopWatch:
    case PluginType::unknown:
      break;
  }
  return u"desktop"_s;
}

double numberOr0(const QVariant& value) {
  bool ok = false;
  const double number = value.toDouble(&ok);
  return ok ? number : 0;
}


}  // namespace

QCoro::Task<> RemoteDesktopVM::_runInit() {
  QCoro::Task<> mapping = [](std::shared_ptr<RemoteDesktopVM> self) -> QCoro::Task<> {
    co_await self->_loadMainWindowMappingStatus();
  }(shared_from_this());
  parseMenuControl();
  co_await _init();
}

QCoro::Task<> RemoteDesktopVM::_loadMainWindowMappingStatus() {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  const QVariant tablet = co_await services.sendMessageToMain(u"GetTabletMapEnable"_s);
  enableTabletMap = SafeCast::toBool(tablet);
  const QVariant gamepad = co_await services.sendMessageToMain(u"GetGamepadMappedIndex"_s);
  gamepadMappedIndex = static_cast<int>(SafeCast::toInt(gamepad, -1));
}

QCoro::Task<> RemoteDesktopVM::checkFirstRemoteGuide() {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  const bool due = co_await RemoteDesktopVMServices::instance().isFirstRemoteGuideDue();
  _debugLog(u"checkFirstRemoteGuide bool="_s + rd_vm_text::boolText(due));
  // The guide itself only writes a debug line.
  if (due) _debugLog(u"firstRemoteGuide"_s);
}

QCoro::Task<> RemoteDesktopVM::_init() {
  int step = 0;
  std::exception_ptr failure;
  try {
    co_await _runInitSteps(step);
  } catch (...) {
    failure = std::current_exception();
  }
  // A failing step must still leave a session its window can release: the handlers of the
  // closing window and the keep-awake rule come after it.
  if (failure) {
    VnLogger::error(u"[remote_desktop_vm] [_init] step "_s + QString::number(step) + u" failed: "_s +
                    rd_vm_text::errorText(failure));
  }
  if (isDisposed) co_return;
  _runInitTail();
  co_await RemoteDesktopVMServices::instance().handleNoSleepIfNeeded();
}

QCoro::Task<> RemoteDesktopVM::_runInitSteps(int& step) {
  RemoteDesktopVMServices& services = RemoteDesktopVMServices::instance();
  step = 1;
  _debugLog(u"_init"_s);
  VnLogger::info(u"[remote_desktop_vm] [_init] starting remote desktop initialization process"_s);
  step = 2;
  if (const auto connector = _interface()) connector->_sendControlDesktopWhiteBoardEnable(false, channelId);
  step = 4;
  co_await services.initPropertyData(*this);
  step = 5;
  VNPluginMgr::share().addWeakListener(shared_from_this(), pluginType, remoteId);
  _listenPluginCallback();
  step = 7;
  isSupportNativeView = co_await pluginTexture.supportNativeView();
  VnLogger::info(u"[remote_desktop_vm] [_init] native view support: "_s + rd_vm_text::boolText(isSupportNativeView) +
                 u", render mode: "_s + u"RenderMode."_s + enumName(propertyData.currentRenderMode));
  step = 8;
  if (VNPluginMgr::share().state(pluginType, remoteId) == PluginState::success) _listenPluginCallback();
  step = 9;
  if (!isFastCodeControl() || isKvm()) {
    enableControl = true;
  } else {
    const auto record = host();
    enableControl = record && record->isKeyMouse();
  }
  if (isKvm()) co_await _initKvmUnlockPhone();
  step = 10;
  const auto connector = _interface();
  if (connector && (!isFastCodeControl() || hasSysPwd())) connector->checkRemoteUpdate();
  step = 11;
  if (connector && !isSplitScreenWindow) {
    const auto record = host();
    connector->_setRequestKeyMouseClipDragDropAuth(record && record->isClip(), record && record->isDragdrop(),
                                                   record && record->isKeyMouse());
  }
  step = 12;
  initPluginDataByRemoteTpl();
  step = 13;
  QCoro::Task<> snapshot = [](std::shared_ptr<RemoteDesktopVM> self) -> QCoro::Task<> {
    co_await self->_reconnectManager->setReconnectSnapshot();
  }(shared_from_this());
  step = 14;
  QCoro::Task<> metrics = [](std::shared_ptr<RemoteDesktopVM> self) -> QCoro::Task<> {
    QWidget* window = self->context ? self->context->window() : nullptr;
    const std::optional<QVariantMap> answer =
        co_await RemoteDesktopVMServices::instance().fullScreenMetrics(vn::toolkit::MonitorPlacement::window, window);
    if (!answer) co_return;
    self->propertyData.lastDeviceWidth = numberOr0(answer->value(u"deviceWidth"_s));
    self->propertyData.lastDeviceHeight = numberOr0(answer->value(u"deviceHeight"_s));
  }(shared_from_this());
  step = 15;
  propertyData.devicePixelRatio = co_await resolveDevicePixelRatio();
  step = 16;
  const bool fullScreen = co_await services.isWindowFullScreen(context ? context->window() : nullptr);
  if (fullScreen != isFullScreen()) setFullScreenFlag(fullScreen);
  step = 17;
  if (!VNPluginMgr::share().connectorIsReconnect(pluginType, remoteId)) co_await initWindowSizeByDisplay();
  step = 18;
  co_await refreshTexture();
  _updateImage();
  step = 19;
  const std::optional<int> maxFps = co_await services.getMaxFps();
  localMaxFps = maxFps && *maxFps > 0 ? *maxFps : 60;
  step = 20;
  if (isSeamless() && !isFullScreen()) {
    setFullScreenFlag(true);
    co_await services.setFullScreen(*this, true);
  }
  step = 21;
  if (pluginType == PluginType::extendScreen && !isFullScreen()) {
    setFullScreenFlag(true);
    co_await services.setFullScreen(*this, true);
  }
  step = 22;
  QCoro::Task<> guiding = checkFirstSplitScreenGuide();
  step = 23;
  co_await initPluginConfig();
  co_await _initSubWindowData();
  step = 24;
  if (const auto desktop = _interface()) desktop->getMobileControlType();
  step = 25;
  const QString feature = isSeamless() ? u"superdesktop"_s : uploadLogFeature(pluginType);
  uploadLogKey = remoteId + u"-"_s + feature;
  if (!services.hasUploadLogReporter(uploadLogKey)) services.startUploadLogReporter(uploadLogKey, feature, *this);
  step = 26;
  QCoro::Task<> guide = checkFirstRemoteGuide();
  step = 27;
  services.buildRdMenuList(*this);
}

void RemoteDesktopVM::_runInitTail() {
  _initCheckInterfaceData();
  _initRestrictOperationList();
  _showHarmonyMobileWatchOnlyTip();
  _receiveWindowMessage();
  _initWindowListener();
  [](std::shared_ptr<RemoteDesktopVM> vm) -> QCoro::Task<> {
    QCoro::Task<> loading = vm->loadShortcutListFromLocal();
    co_await std::move(loading);
  }(shared_from_this());
}

QCoro::Task<> RemoteDesktopVM::_initSubWindowData() {
  deviceVersion = co_await RemoteDesktopVMServices::instance().deviceVersion();
  isPersonAccount = co_await RemoteDesktopVMServices::instance().isPersonAccount();
  if (!isSeamless() && !isRemoteMobile()) startSmartReminders();
  std::shared_ptr<RemoteDesktopVM> keep = shared_from_this();
  QCoro::Task<> loadingCloud = _loadCloudRecordStatus();
  co_await std::move(loadingCloud);
  QCoro::Task<> applyingCloud = _applyCloudRecordRememberSwitch();
  co_await std::move(applyingCloud);
  // The storage's size for the cloud-mapping menu; the session does not wait for it.
  QCoro::Task<> cloudDisk = refreshCloudDiskExpireIfNeeded();
  // The keyboard's first-use hints come from the main window's store; the session does not wait.
  QCoro::Task<> firstUse = _loadKeyboardFirstUseFlags();
}

// Two polls of the core every 500 ms: the display-setting list (at most nine reads) and the
// screen count (at most ten reads).
void RemoteDesktopVM::_initCheckInterfaceData() {
  const auto platform = expressPlatform();
  if ((platform == SystemType::windows || platform == SystemType::macos) && propertyData.displaySettingListEmpty) {
    _displayPollTicks = 0;
    std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
    _displayPoll = vn::toolkit::periodic(500, [weak] {
      const auto self = weak.lock();
      if (!self || self->isDisposed) return;
      const int tick = ++self->_displayPollTicks;
      if (tick >= 10 || !self->propertyData.displaySettingListEmpty) {
        self->_displayPoll.reset();
        return;
      }
      QCoro::Task<> reading = [](std::shared_ptr<RemoteDesktopVM> vm) -> QCoro::Task<> {
        const bool filled = co_await RemoteDesktopVMServices::instance().initDisplaySettingList(*vm);
        if (filled && vm->propertyData.displaySettingListEmpty) {
          vm->propertyData.displaySettingListEmpty = false;
          vm->_displayPoll.reset();
          RemoteDesktopVMServices::instance().buildRdMenuList(*vm);
        }
      }(self);
    });
  }
  if (propertyData.screenCount == 0) {
    _screenCountPollTicks = 0;
    std::weak_ptr<RemoteDesktopVM> weak = weak_from_this();
    _screenCountPoll = vn::toolkit::periodic(500, [weak] {
      const auto self = weak.lock();
      if (!self || self->isDisposed) return;
      if (self->_screenCountPollTicks >= 10 || self->propertyData.screenCount > 0) {
        self->_screenCountPoll.reset();
        return;
      }
      ++self->_screenCountPollTicks;
      QCoro::Task<> reading = [](std::shared_ptr<RemoteDesktopVM> vm) -> QCoro::Task<> {
        const int count = co_await RemoteDesktopVMServices::instance().initScreenCount(*vm);
        if (count > 0 && vm->propertyData.screenCount == 0) {
          vm->propertyData.screenCount = count;
          vm->_screenCountPoll.reset();
          RemoteDesktopVMServices::instance().buildRdMenuList(*vm);
        }
      }(self);
    });
  }
}

void RemoteDesktopVM::_initRestrictOperationList() {
  if (!isFastCodeControl() || pluginType == PluginType::extendScreen || isSplitScreenWindow ||
      (isHarmonyOS() && host() && host()->isOhosMobile()) || isKvm()) {
    return;
  }
  const auto record = host();
  if (!record || !record->isKeyMouse()) restrictTipList.append(RestrictTipModel{59198, l10n().operateKeyboardMouse()});
  if (!record || !record->isClip()) restrictTipList.append(RestrictTipModel{59200, l10n().syncClipboard()});
  if ((!record || !record->isDragdrop()) && expressPlatform() != SystemType::linux) {
    restrictTipList.append(RestrictTipModel{59199, l10n().fileTransfer()});
  }
  _initRestrictOperationListHook();
}

void RemoteDesktopVM::_showHarmonyMobileWatchOnlyTip() {
  const auto record = host();
  if (record && record->isOhosMobile() && pluginType == PluginType::desktop && !isSplitScreenWindow) {
    RemoteDesktopVMServices::instance().showToast(context, l10n().harmonyMobileWatchOnly());
  }
}
