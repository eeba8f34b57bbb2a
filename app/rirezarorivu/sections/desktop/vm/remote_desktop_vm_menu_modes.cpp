// The desktop and pointer modes of a session: desktop mode with the PRTC transport, fit, mouse,
// virtual-mouse and touch-screen modes, the screen that follows the remote mouse, the wallpaper,
// black-border calibration, the file window of the host and the remote screen lock.
#include <QtCore/QCborMap>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "app_localizations.h"
#include "app_window_create_manager.h"
#include "app_window_manager.h"
#include "l10n.h"
#include "model/desktop/vn_plugin_desktop_connector.h"
#include "plugin_manager_helper.h"
#include "route/root_router.h"
#include "rd_menu_build_p.h"
#include "rd_menu_operations.h"
#include "remote_desktop_vm.h"
#include "remote_desktop_vm_services.h"
#include "session_host.h"
#include "sub_store_provider.h"
#include "sub_window_utils.h"
#include "vn_host.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The edges are printed with QRectF's own arithmetic, so right is left plus width. A rect at 10,
// 20 that is 300 wide and 200 high reads Rect.fromLTRB(10, 20, 310, 220).
QString rectText(const QRectF& rect) {
  return u"Rect.fromLTRB("_s + QString::number(rect.left()) + u", "_s + QString::number(rect.top()) + u", "_s +
         QString::number(rect.right()) + u", "_s + QString::number(rect.bottom()) + u")"_s;
}

}  // namespace

// Asks the core for the new mode and records it only when the core accepts. Around that it adjusts
// the transport and the frame rate, which depend on the mode. The result is false only when the
// core refuses outside a performance preset; inside a preset a refusal yields true and shows no
// toast.
QCoro::Task<bool> RemoteDesktopVM::switchDesktopMode(DesktopMode mode, int channel, bool autoCloseLockFps,
                                                     bool isShowToast, bool isSwitchPerformance) {
  // Keeps the object alive while the coroutine is suspended in refreshTexture(), even if its other
  // owners let go meanwhile.
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  RdPropertyData& p = propertyData;
  const auto connector = _interface();
  bool rebuild = false;
  if (isClientSupportPRTC()) {
    // Intellect mode is the one mode that runs over PRTC, and it goes with 30 fps; choosing
    // another mode turns the transport off again. Clients without PRTC support skip the whole
    // block.
    if (mode == DesktopMode::intellect) {
      switchPRTCDesktop(true);
      // The stored rate follows the core's acceptance, while the split windows get the new rate
      // either way.
      if (connector && connector->setFps(30, channel, false)) {
        p.currentFps = FPSType::fps30;
        rebuild = true;
      }
      _tellSplitScreens(u"updateAllSplitScreenFps"_s, {QVariant::fromValue(FPSType::fps30), false});
    } else {
      switchPRTCDesktop(false);
    }
  }
  // Rates above 30 go with game mode, so leaving it lowers them: game at 60 going to real colour
  // drops to 30, while game at 30 or 15 keeps its rate. This must run while currentDesktopMode
  // still holds the old mode. switchFps() does the reverse and enters game mode for 60 and 144.
  if (mode != DesktopMode::game && p.currentDesktopMode == DesktopMode::game && fpsNumber(p.currentFps) > 30) {
    if (connector && connector->setFps(30, channelId, false)) {
      p.currentFps = FPSType::fps30;
      rebuild = true;
    }
    _tellSplitScreens(u"updateAllSplitScreenFps"_s, {QVariant::fromValue(FPSType::fps30), false});
  }
  if (mode == DesktopMode::game && p.enableHDR) {
    if (connector) connector->controlDesktopSetHdr(true, false);
    _tellSplitScreens(u"updateAllSplitScreenHdr"_s, {true, false});
  }
  const int value = desktopModeNumber(mode);
  const bool switched = connector && connector->_switchDesktopMode(value, channel);
  _tellSplitScreens(u"updateAllSplitScreenDesktopMode"_s, {QVariant::fromValue(mode)});
  if (connector) connector->_setDesktopMode(value, channel);
  _tellSplitScreens(u"updateAllSplitScreenDesktopMode"_s, {QVariant::fromValue(mode)});
  bool result = true;
  if (switched) {
    // Only a step into or out of game mode makes the menu differ here; a change between two other
    // modes does not ask for a rebuild. The comparison has to come before the new mode is stored
    // below.
    if ((mode == DesktopMode::game) != (p.currentDesktopMode == DesktopMode::game)) rebuild = true;
    co_await refreshTexture();
    p.currentDesktopMode = mode;
    // A QCoro task starts at once and goes on after its handle is dropped, so the save runs on
    // without holding up the switch.
    QCoro::Task<> saving = _savePropertyData();
    if (!isSwitchPerformance && isShowToast) {
      showToast(autoCloseLockFps ? l10n().rdMenuFpsLockAutoCloseTipTost() : l10n().remindBgpSpeedUpSucceed());
    }
  } else if (!isSwitchPerformance) {
    if (isShowToast) showToast(l10n().remindBgpSpeedUpFailed());
    result = false;
  }
  // The rebuild is collected in one flag, so a switch that changes both rate and mode builds the
  // menu once, from the final values.
  if (rebuild) RemoteDesktopVMServices::instance().buildRdMenuList(*this);
  co_return result;
}

void RemoteDesktopVM::switchPRTCDesktop(bool enable) {
  if (const auto connector = _interface()) connector->_controlDesktopEnableOrtcDesktop(enable);
  _tellSplitScreens(u"syncSplitScreenEvent"_s, {u"splitScreenEventSwitchPrtc"_s, QVariantMap{{u"boolValue"_s, enable}}});
}

// The order matters: the new mode is stored and the save started first, then the split windows are
// told, and after that the surface is sized and the rotation handled.
QCoro::Task<> RemoteDesktopVM::switchFitMode(DesktopResolutionType type) {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  propertyData.currentFitMode = type;
  QCoro::Task<> saving = _savePropertyData();
  _tellSplitScreens(u"syncSplitScreenEvent"_s,
                    {u"splitScreenEventSwitchFitMode"_s, QVariantMap{{u"mode"_s, desktopResolutionTypeIndex(type)}}});
  co_await refreshSurfaceViewSize();
  // The session may have ended while the surface was being resized; nothing more may touch the
  // view then.
  if (isDisposed) co_return;
  co_await rotationLock();
}

void RemoteDesktopVM::switchMouseMode(MouseMode mode) {
  // Mode number 1 counts as pointer mode. The same fact is kept twice, in extraStates for the
  // listeners and in propertyData for saving, and both are written here so they stay in step.
  const bool pointer = mouseModeNumber(mode) == 1;
  _debugLog(u"switchMouseMode "_s + (pointer ? u"true"_s : u"false"_s));
  extraStates.insert(u"isPointerMode"_s, pointer);
  propertyData.currentMouseMode = mode;
  // Listeners are told after both copies are written, so whatever they read back already shows the
  // new mode.
  _notifyListeners();
  QCoro::Task<> saving = _savePropertyData();
  RemoteDesktopVMServices::instance().buildRdMenuList(*this);
}

// The setting is purely local: it is stored, saved and shown in the menu, and the core is not
// told.
void RemoteDesktopVM::switchVirtualMouse(bool enable) {
  propertyData.virtualMouseEnable = enable;
  QCoro::Task<> saving = _savePropertyData();
  RemoteDesktopVMServices::instance().buildRdMenuList(*this);
}

void RemoteDesktopVM::switchTouchScreenMode(bool enable) {
  propertyData.touchScreenModeEnable = enable;
  const auto connector = _interface();
  // The answer goes to the log alone, where null stands for a missing connector or a connector
  // without an answer. The toast follows the requested value.
  const std::optional<qint64> result = connector ? connector->controlDesktopSetClientControlMode(enable) : std::nullopt;
  _debugLog(u"switchTouchScreenMode result: "_s + (result ? QString::number(*result) : u"null"_s));
  showToast(enable ? l10n().rdMenuTouchScreenModeOpenTips() : l10n().rdMenuTouchScreenModeCloseTips());
}

void RemoteDesktopVM::_checkIsSupportTouchScreenMode() {
  // The channel property is a number, and anything above 0 counts as support.
  isSupportTouchScreenMode =
      rd_menu::channelInteger(_interface(), RChannelPropertyType::iClientSupportSwitchControlMode) > 0;
}

void RemoteDesktopVM::queryClientControlMode() {
  if (const auto connector = _interface()) connector->controlDesktopQueryClientControlMode();
}

// Needs a client that supports it, more than one remote screen, a desktop or desktop-watch session
// and a Windows or macOS host. An unknown platform compares unequal to both and so gives false.
bool RemoteDesktopVM::_isShowScreenFlowRemotedMouse() const {
  const std::optional<SystemType> platform = expressPlatform();
  return isSupportScreenFlowRemotedMouse && propertyData.screenCount > 1 &&
         (pluginType == PluginType::desktop || pluginType == PluginType::desktopWatch) &&
         (platform == SystemType::windows || platform == SystemType::macos);
}

void RemoteDesktopVM::switchScreenFlowRemotedMouse(bool enable) {
  RdPropertyData& p = propertyData;
  // While split screen is on, a request to follow is turned into one to stop, and it still runs
  // through the rest of the method so that the core is told to stop.
  if (enable && p.splitScreenEnable) enable = false;
  // The support checks guard switching on only; switching off has to work even when the session no
  // longer qualifies.
  if (enable && !_isShowScreenFlowRemotedMouse() && !initMenuControl(true, u"pc_desktop_screenflowremotemouse"_s)) return;
  if (pluginType == PluginType::extendScreen || p.screenCount <= 1) return;
  // switchScreen() reads this mark: it stops the following after a manual screen change only if
  // the setting has been applied through this method in this session.
  screenFollowMouseApplied = true;
  p.screenFlowRemotedMouseEnable = enable;
  if (const auto connector = _interface()) connector->controlDesktopEnableClientSwitchScreenWithMouse(enable);
  // The introduction is shown the first time following is switched on. Clearing the flag and
  // saving it keeps it from coming back.
  if (enable && p.screenFlowRemotedMouseEnableFirst) {
    showToast(l10n().rdMenuRemoteScreenFlowRemotedMouseFirst());
    p.screenFlowRemotedMouseEnableFirst = false;
    QCoro::Task<> saving = _savePropertyData(true);
  }
}

void RemoteDesktopVM::_checkIsSupportScreenFlowRemotedMouse() {
  isSupportScreenFlowRemotedMouse =
      rd_menu::channelInteger(_interface(), RChannelPropertyType::iClientSupportSwitchScreenFollowMouse) > 0;
}

void RemoteDesktopVM::switchDesktopBackground(bool show) {
  const auto connector = _interface();
  // The setting is stored only after the core accepts it, so a refusal or a missing connector
  // leaves the old value and shows the failure toast.
  if (connector && connector->_setDesktopBackground(show)) {
    propertyData.enableDesktopBackground = show;
    QCoro::Task<> saving = _savePropertyData();
    return;
  }
  showToast(l10n().remindBgpSpeedUpFailed());
}

void RemoteDesktopVM::calibrateBlackBorderCoordinates(bool calibrate) {
  // Once a calibration has gone through, the flag is set and later calls act at once; until then
  // the user is asked first.
  if (propertyData.isFirstClickBlackBorder) {
    calibrateBlackBorderCoordinateWithRect(calibrate, blackBorderRect);
    return;
  }
  // The question makes sense only for a KVM session in which a black border was found; other
  // sessions return without a word.
  if (!(isKvm() && hasDetectBlackBorder())) return;
  // The lambda captures nothing and takes its values as parameters, because parameters are copied
  // into the coroutine frame. The lambda object itself is gone after this statement, and captures
  // would go with it. The shared pointer keeps the session object alive while the question is
  // open.
  QCoro::Task<> asking = [](std::shared_ptr<RemoteDesktopVM> self, bool value) -> QCoro::Task<> {
    const AppLocalizations& texts = l10n();
    RdMenuConfirmation confirmation{u"blackBorderCalibrationDialog"_s, texts.rdMenuDesktopBlackBorderTitle(),
                                    texts.rdMenuDesktopBlackBorderMsg(), texts.cancel(), texts.confirm()};
    // Over the whole window: the app's root context when the window has a root router.
    vn::kit::RootRouter* router = vn::kit::RootRouter::of(self->context);
    QWidget* root = router != nullptr && router->context() != nullptr ? router->context() : self->context.data();
    QCoro::Task<bool> answering = RdMenuOperations::instance().confirm(root, std::move(confirmation));
    const bool sure = co_await std::move(answering);
    // The user may take long to answer, so the session is checked again. The rect is read now and
    // not when the question was asked, so a border detected in between is the one used.
    if (sure && !self->isDisposed) self->calibrateBlackBorderCoordinateWithRect(value, self->blackBorderRect);
  }(shared_from_this(), calibrate);
}

// Works for both directions: true applies the calibration and false takes it back. Both callers
// pass the current blackBorderRect.
void RemoteDesktopVM::calibrateBlackBorderCoordinateWithRect(bool calibrate, QRectF rect) {
  RdPropertyData& p = propertyData;
  const AppLocalizations& texts = l10n();
  isBlackBorderCalibrated = calibrate;
  const QString flag = calibrate ? u"true"_s : u"false"_s;
  _debugLog(u"画面坐标校准, is calibration:"_s + flag + u", enable:"_s + flag + u", rc: "_s + rectText(rect) + u"}"_s);
  const auto connector = _interface();
  // The casts drop the fraction, so an edge at 10.9 is sent as 10. Without a connector the call
  // counts as failed.
  const bool done = connector && connector->_calibrateBlackBorderCoordinates(
                                     static_cast<qint64>(rect.left()), static_cast<qint64>(rect.top()),
                                     static_cast<qint64>(rect.right()), static_cast<qint64>(rect.bottom()), calibrate);
  if (!done) {
    showToast(texts.calibrateBlackBorderFailed());
  } else {
    showToast(calibrate ? texts.calibrateBlackBorderSucceed() : texts.storeBlackBorderSucceed());
  }
  // A failed calibration still keeps the requested state, so the menu offers the other action.
  p.enableDesktopBlackBorder = calibrate;
  // From here on calibrateBlackBorderCoordinates() no longer asks and goes straight to this
  // method.
  p.isFirstClickBlackBorder = true;
  QCoro::Task<> saving = _savePropertyData();
  RemoteDesktopVMServices::instance().buildRdMenuList(*this);
  closeRdMenuList();
}

// A host gets one file window: if one is already open under its key code, that window is brought
// forward; otherwise the connect page for the file plugin opens.
QCoro::Task<> RemoteDesktopVM::openRemoteFile() {
  std::shared_ptr<RemoteDesktopVM> self = shared_from_this();
  const std::shared_ptr<VNHost> owner = host();
  const QString keyCode = SubWindowUtils::makeVornRemoteDesktopKeyCode(owner ? owner->remoteId() : QString(), PluginType::file);
  QCoro::Task<WindowDataList> reading = AppWindowManager::share().getMainWindowsData();
  const WindowDataList windows = co_await std::move(reading);
  for (const auto& [code, window] : windows) {
    if (code != keyCode) continue;
    // Show comes before out-dock, and returning here keeps a second window from being opened.
    co_await AppWindowCreateManager::share().subWindowShow(window.windowId);
    co_await AppWindowCreateManager::share().subWindowOutDock(window.windowId);
    co_return;
  }
  // Stays empty when there is no connector or it has no host; the connect page is then opened
  // without a target.
  std::optional<SessionHost> target;
  if (const auto connector = _interface(); connector && connector->host()) {
    const std::shared_ptr<VNHost> connected = connector->host();
    QCborMap map{{u"remoteId"_s, connected->remoteId()}};
    // The fast code is added only when the host carries such state, so the map has no fcStateInfo
    // key otherwise.
    if (connected->fcStateInfo) map.insert(u"fcStateInfo"_s, QCborMap{{u"fastcode"_s, connected->fcStateInfo->fastcode}});
    target = SessionHost::toClassOfMap(std::nullopt, map);
  }
  PluginOpenRequest request;
  request.localFastcode = SubStoreProvider::getLocalFastCode();
  co_await PluginManagerHelper::openPluginConnectPage(target, PluginType::file, request);
}

void RemoteDesktopVM::sendLockScreen() {
  // Needs both a host and a connector; without either the request is dropped quietly.
  if (!host()) return;
  if (const auto connector = _interface()) connector->sendLockScreen();
}
