#include "vn_desktop_listener_impl.h"

#include "time_source.h"
#include "vn_logger.h"
#include "vn_plugin_connector.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString num(qint64 value) { return QString::number(value); }
QString flag(bool value) { return value ? u"true"_s : u"false"_s; }

constexpr int kWaitRounds = 20;
constexpr qint64 kWaitStepMs = 100;
constexpr qint64 kYelvoDelayMs = 2000;
constexpr qint64 kStoppedCode = -30002;
constexpr qint64 kCaptureDeniedCode = -30001;

QString listenerText(const std::shared_ptr<ControlDesktopListener>& viewModel) {
  return viewModel ? u"0x"_s + QString::number(reinterpret_cast<quintptr>(viewModel.get()), 16) : u"null"_s;
}

}  // namespace

void VNDesktopListenerImpl::setViewModel(const std::shared_ptr<ControlDesktopListener>& viewModel) {
  _viewModel = viewModel;
  if (viewModel) {
    dispatchPendingFirstFrame();
  } else {
    _pendingFirstFrame = false;
  }
}

void VNDesktopListenerImpl::dispatchPendingFirstFrame() {
  if (!_pendingFirstFrame) return;
  _pendingFirstFrame = false;
  const std::shared_ptr<ControlDesktopListener> viewModel = _viewModel.lock();
  if (!viewModel) return;
  VnLogger::info(u"[vn_plugin_desktop] dispatch pending first frame - channelId: "_s + num(_pendingChannelId));
  viewModel->onFirstFrameEvent(_pendingChannelId);
}

QCoro::Task<bool> VNDesktopListenerImpl::waitForDesktopListener(std::function<void(ControlDesktopListener&)> call) {
  const std::shared_ptr<VNDesktopListenerImpl> self = shared_from_this();
  std::shared_ptr<ControlDesktopListener> viewModel = _viewModel.lock();
  for (int round = 0; !viewModel && round < kWaitRounds; ++round) {
    co_await vn::toolkit::sleepFor(kWaitStepMs);
    viewModel = _viewModel.lock();
  }
  if (!viewModel) co_return false;
  call(*viewModel);
  co_return true;
}

void VNDesktopListenerImpl::forward(const std::function<void(ControlDesktopListener&)>& call) {
  if (const std::shared_ptr<ControlDesktopListener> viewModel = _viewModel.lock()) call(*viewModel);
}

void VNDesktopListenerImpl::info(const char* method, const QString& text, bool withListener) const {
  QString line = u"[vn_plugin_desktop] ["_s + QString::fromLatin1(method) + u"] "_s + text;
  if (withListener) line += u", desktopListener: "_s + listenerText(_viewModel.lock());
  VnLogger::info(line);
}

void VNDesktopListenerImpl::waitThenForward(std::function<void(ControlDesktopListener&)> call,
                                            std::function<void()> afterWait) {
  [](std::shared_ptr<VNDesktopListenerImpl> self, std::function<void(ControlDesktopListener&)> forwardCall,
     std::function<void()> line) -> QCoro::Task<> {
    auto wait = self->waitForDesktopListener([&line, &forwardCall](ControlDesktopListener& viewModel) {
      line();
      forwardCall(viewModel);
    });
    if (!co_await std::move(wait)) line();
  }(shared_from_this(), std::move(call), std::move(afterWait));
}

void VNDesktopListenerImpl::moveConnector(PluginState state, std::optional<PluginError> error) {
  if (const std::shared_ptr<IPluginStateListener> connector = _connector.lock()) {
    connector->_pluginPluginStateModify(state, std::move(error));
  }
}

void VNDesktopListenerImpl::onFirstFrameEvent(int channelId) {
  moveConnector(PluginState::success, std::nullopt);
  info("onFirstFrameEvent", u"first frame event received - channelId: "_s + num(channelId), false);
  if (!_viewModel.lock()) {
    _pendingFirstFrame = true;
    _pendingChannelId = channelId;
    return;
  }
  forward([channelId](ControlDesktopListener& l) { l.onFirstFrameEvent(channelId); });
}

void VNDesktopListenerImpl::onNewFrameEvent() {
  forward([](ControlDesktopListener& l) { l.onNewFrameEvent(); });
}

void VNDesktopListenerImpl::onEnumUserEvent(int consoleId) {
  info("onEnumUserEvent", u"user enumeration event - consoleId: "_s + num(consoleId), false);
  forward([=](ControlDesktopListener& l) { l.onEnumUserEvent(consoleId); });
}

void VNDesktopListenerImpl::onEnumScreenEvent(int numbers) {
  info("onEnumScreenEvent", u"screen enumeration event - numbers: "_s + num(numbers), false);
  forward([=](ControlDesktopListener& l) { l.onEnumScreenEvent(numbers); });
}

void VNDesktopListenerImpl::onKickUserEvent(int errocode) {
  info("onKickUserEvent", u"user kicked - errocode: "_s + num(errocode));
  forward([=](ControlDesktopListener& l) { l.onKickUserEvent(errocode); });
}

void VNDesktopListenerImpl::onDisplayChanged(int width, int height) {
  imgWidth = width;
  imgHeight = height;
  info("onDisplayChanged", u"display changed - width: "_s + num(width) + u", height: "_s + num(height), false);
  forward([=](ControlDesktopListener& l) { l.onDisplayChanged(width, height); });
}

void VNDesktopListenerImpl::onSwitchScreenEvent(int errorcode) {
  info("onSwitchScreenEvent", u"screen switch event - errorcode: "_s + num(errorcode));
  forward([=](ControlDesktopListener& l) { l.onSwitchScreenEvent(errorcode); });
}

void VNDesktopListenerImpl::onSwitchHostEvent(int res, int errorcode) {
  info("onSwitchHostEvent", u"host switch event - res: "_s + num(res) + u", errorcode: "_s + num(errorcode));
  forward([=](ControlDesktopListener& l) { l.onSwitchHostEvent(res, errorcode); });
}

void VNDesktopListenerImpl::onImageUpdate() {
  info("onImageUpdate", u"image updated"_s, false);
  forward([](ControlDesktopListener& l) { l.onImageUpdate(); });
}

void VNDesktopListenerImpl::onEnableControl(int enable) {
  info("onEnableControl", u"control enabled - enable: "_s + num(enable), false);
  forward([=](ControlDesktopListener& l) { l.onEnableControl(enable); });
}

void VNDesktopListenerImpl::onLogonResponse(int res) {
  info("onLogonResponse", u"logon response - res: "_s + num(res));
  forward([=](ControlDesktopListener& l) { l.onLogonResponse(res); });
}

void VNDesktopListenerImpl::onStopped() {
  moveConnector(PluginState::captureStopped, PluginError(PluginErrorType::pluginConnectFail, kStoppedCode));
  info("onStopped", u"desktop plugin stopped"_s);
  forward([](ControlDesktopListener& l) { l.onStopped(); });
}

void VNDesktopListenerImpl::onSendStreamFailed() {
  VnLogger::debug(u"[vn_plugin_desktop] [onSendStreamFailed] stream sending failed, desktopListener: "_s +
                  listenerText(_viewModel.lock()));
  forward([](ControlDesktopListener& l) { l.onSendStreamFailed(); });
}

void VNDesktopListenerImpl::onPluginDisconnect() {
  shouldReconnect = false;
  info("onPluginDisconnect", u"plugin disconnected"_s);
  forward([](ControlDesktopListener& l) { l.onPluginDisconnect(); });
}

void VNDesktopListenerImpl::onPluginStopFinish() {
  info("onPluginStopFinish", u"plugin stop finished"_s);
  forward([](ControlDesktopListener& l) { l.onPluginStopFinish(); });
}

void VNDesktopListenerImpl::onNotifyRotation(int rotation) {
  VnLogger::debug(u"[vn_plugin_desktop] [onNotifyRotation] screen rotation notification - rotation: "_s +
                  num(rotation) + u", desktopListener: "_s + listenerText(_viewModel.lock()));
  forward([=](ControlDesktopListener& l) { l.onNotifyRotation(rotation); });
}

void VNDesktopListenerImpl::onNotifyYelvoConnect(int status, int mode) {
  info("onNotifyYelvoConnect", u"Yelvo connection notification - status: "_s + num(status) + u", mode: "_s + num(mode));
  [](std::weak_ptr<VNDesktopListenerImpl> weak, int s, int m) -> QCoro::Task<> {
    co_await vn::toolkit::sleepFor(kYelvoDelayMs);
    if (const auto self = weak.lock()) self->forward([=](ControlDesktopListener& l) { l.onNotifyYelvoConnect(s, m); });
  }(weak_from_this(), status, mode);
}

void VNDesktopListenerImpl::onResolutionReceived() {
  info("onResolutionReceived", u"resolution received"_s);
  forward([](ControlDesktopListener& l) { l.onResolutionReceived(); });
}

void VNDesktopListenerImpl::onNotifyBlackScreen(int state) {
  info("onNotifyBlackScreen", u"black screen notification - state: "_s + num(state));
  forward([=](ControlDesktopListener& l) { l.onNotifyBlackScreen(state); });
}

void VNDesktopListenerImpl::onSuportBlackScreen(int state) {
  info("onSuportBlackScreen", u"black screen support - state: "_s + num(state));
  forward([=](ControlDesktopListener& l) { l.onSuportBlackScreen(state); });
}

void VNDesktopListenerImpl::onInstallPrintResult_Windows(bool success) {
  info("onInstallPrintResult_Windows", u"Windows print installation result - success: "_s + flag(success));
  forward([=](ControlDesktopListener& l) { l.onInstallPrintResult_Windows(success); });
}

// A chat line is the users' own content, shown to them anyway; it carries no credential.
void VNDesktopListenerImpl::onReceivedChatMessage(const QString& msg) {
  info("onReceivedChatMessage", u"chat message received - msg: "_s + msg);
  forward([&msg](ControlDesktopListener& l) { l.onReceivedChatMessage(msg); });
}

void VNDesktopListenerImpl::onMouseCursorChange(const QString& cursorData) {
  forward([&cursorData](ControlDesktopListener& l) { l.onMouseCursorChange(cursorData); });
}

void VNDesktopListenerImpl::onCursorLockChange(bool locked, const Point& pt) {
  VnLogger::debug(u"[vn_plugin_desktop] [onCursorLockChange] cursor lock changed - locked: "_s + flag(locked) +
                  u", pt: "_s + pt.toString() + u", desktopListener: "_s + listenerText(_viewModel.lock()));
  forward([&](ControlDesktopListener& l) { l.onCursorLockChange(locked, pt); });
}

void VNDesktopListenerImpl::onReportMaxFps(int maxFps) {
  reportedMaxFps = maxFps;
  info("onReportMaxFps", u"maximum FPS reported - maxFps: "_s + num(maxFps));
  forward([=](ControlDesktopListener& l) { l.onReportMaxFps(maxFps); });
}

void VNDesktopListenerImpl::onInputCursorChange(int status, const Point& pt) {
  info("onInputCursorChange", u"input cursor changed - status: "_s + num(status) + u", pt: "_s + pt.toString());
  forward([&](ControlDesktopListener& l) { l.onInputCursorChange(status, pt); });
}

void VNDesktopListenerImpl::onReceivedVoiceRes(int voiceType) {
  info("onReceivedVoiceRes", u"voice response received - voiceType: "_s + num(voiceType));
  forward([=](ControlDesktopListener& l) { l.onReceivedVoiceRes(voiceType); });
}

void VNDesktopListenerImpl::onReceivedAuthorRes(int nauthorType, int nreqType) {
  info("onReceivedAuthorRes",
       u"authorization response received - nauthorType: "_s + num(nauthorType) + u", nreqType: "_s + num(nreqType));
  forward([=](ControlDesktopListener& l) { l.onReceivedAuthorRes(nauthorType, nreqType); });
}

void VNDesktopListenerImpl::onReceivedUpdateRes(int reqType, int newVersionFlag) {
  info("onReceivedUpdateRes",
       u"update response received - reqType: "_s + num(reqType) + u", newVersionFlag: "_s + num(newVersionFlag));
  forward([=](ControlDesktopListener& l) { l.onReceivedUpdateRes(reqType, newVersionFlag); });
}

void VNDesktopListenerImpl::onKvmSetParamRes(bool bsucceed) {
  info("onKvmSetParamRes", u"KVM parameter set result - bsucceed: "_s + flag(bsucceed));
  forward([=](ControlDesktopListener& l) { l.onKvmSetParamRes(bsucceed); });
}

void VNDesktopListenerImpl::onKvmQueryParamRes(int horizon, int vertical, int red, int green, int blue, int brightness,
                                               int contrast, int result) {
  info("onKvmQueryParamRes", u"KVM parameter query result - horizon: "_s + num(horizon) + u", vertical: "_s +
                                 num(vertical) + u", red: "_s + num(red) + u", green: "_s + num(green) + u", blue: "_s +
                                 num(blue) + u", brightness: "_s + num(brightness) + u", contrast: "_s + num(contrast) +
                                 u", result: "_s + num(result));
  forward([=](ControlDesktopListener& l) {
    l.onKvmQueryParamRes(horizon, vertical, red, green, blue, brightness, contrast, result);
  });
}

void VNDesktopListenerImpl::onKvmPerpheralRes(int usb_status, int vga_status) {
  vgaStatus = vga_status;
  if (vga_status == 0) moveConnector(PluginState::success, std::nullopt);
  forward([=](ControlDesktopListener& l) { l.onKvmPerpheralRes(usb_status, vga_status); });
}

void VNDesktopListenerImpl::onNotifyScreenRecord(int result) {
  info("onNotifyScreenRecord", u"screen record notification - result: "_s + num(result));
  forward([=](ControlDesktopListener& l) { l.onNotifyScreenRecord(result); });
}

void VNDesktopListenerImpl::onQueryClientIME(int result) {
  info("onQueryClientIME", u"client IME query - result: "_s + num(result));
  forward([=](ControlDesktopListener& l) { l.onQueryClientIME(result); });
}

void VNDesktopListenerImpl::onEnableClientIME(int result) {
  info("onEnableClientIME", u"client IME enabled - result: "_s + num(result));
  forward([=](ControlDesktopListener& l) { l.onEnableClientIME(result); });
}

void VNDesktopListenerImpl::onQueryQvStatus(bool supportQv, bool useQv) {
  info("onQueryQvStatus", u"UU status query - supportUu: "_s + flag(supportQv) + u", useUu: "_s + flag(useQv));
  forward([=](ControlDesktopListener& l) { l.onQueryQvStatus(supportQv, useQv); });
}

void VNDesktopListenerImpl::onEnableDesktopThemes(bool enable) {
  info("onEnableDesktopThemes", u"desktop themes enabled - enable: "_s + flag(enable));
  forward([=](ControlDesktopListener& l) { l.onEnableDesktopThemes(enable); });
}

void VNDesktopListenerImpl::onDoodleWhiteboard(bool enable) {
  info("onDoodleWhiteboard", u"whiteboard doodle - enable: "_s + flag(enable));
  forward([=](ControlDesktopListener& l) { l.onDoodleWhiteboard(enable); });
}

void VNDesktopListenerImpl::onRemoteChangeWhiteBoardSetting(int type, int brushSize, int brushClr,
                                                            const QString& data) {
  info("onRemoteChangeWhiteBoardSetting", u"remote whiteboard setting changed - type: "_s + num(type) +
                                              u", brushSize: "_s + num(brushSize) + u", brushClr: "_s + num(brushClr) +
                                              u", data: "_s + data);
  forward([&](ControlDesktopListener& l) { l.onRemoteChangeWhiteBoardSetting(type, brushSize, brushClr, data); });
}

void VNDesktopListenerImpl::onPermissionData(const QString& data, int size) {
  info("onPermissionData", u"permission data received - data: "_s + data + u", size: "_s + num(size));
  forward([&](ControlDesktopListener& l) { l.onPermissionData(data, size); });
}

void VNDesktopListenerImpl::onNotifyRdpSuspend(int connectState) {
  info("onNotifyRdpSuspend", u"RDP suspend notification - connectState: "_s + num(connectState));
  forward([=](ControlDesktopListener& l) { l.onNotifyRdpSuspend(connectState); });
}

void VNDesktopListenerImpl::onExtendDisplayStatus() {
  info("onExtendDisplayStatus", u"extended display status"_s, false);
  forward([](ControlDesktopListener& l) { l.onExtendDisplayStatus(); });
}

void VNDesktopListenerImpl::onSubChannelChanged(int channelId, bool add) {
  info("onSubChannelChanged", u"sub channel changed - channelId: "_s + num(channelId) + u", add: "_s + flag(add));
  forward([=](ControlDesktopListener& l) { l.onSubChannelChanged(channelId, add); });
}

void VNDesktopListenerImpl::onControledPriority(int nIsSoft, int nX, int nY) {
  info("onControledPriority",
       u"controlled priority - nIsSoft: "_s + num(nIsSoft) + u", nX: "_s + num(nX) + u", nY: "_s + num(nY), false);
  forward([=](ControlDesktopListener& l) { l.onControledPriority(nIsSoft, nX, nY); });
}

void VNDesktopListenerImpl::onQueryPermissions(int nIndex, int nType) {
  info("onQueryPermissions", u"permissions query - nIndex: "_s + num(nIndex) + u", nType: "_s + num(nType));
  forward([=](ControlDesktopListener& l) { l.onQueryPermissions(nIndex, nType); });
}

void VNDesktopListenerImpl::onNotifyClientCloudDiskRsp(int result) {
  info("onNotifyClientCloudDiskRsp", u"client cloud disk response - result: "_s + num(result), false);
  forward([=](ControlDesktopListener& l) { l.onNotifyClientCloudDiskRsp(result); });
}

void VNDesktopListenerImpl::onImageInfo(int width, int height, int channelId) {
  imgWidth = width;
  imgHeight = height;
  waitThenForward([=](ControlDesktopListener& l) { l.onImageInfo(width, height, channelId); },
                  [this, width, height, channelId] {
                    info("onImageInfo", u"image info received - width: "_s + num(width) + u", height: "_s +
                                            num(height) + u", channelId: "_s + num(channelId));
                  });
}

void VNDesktopListenerImpl::onQueryImaggeQuality(int quality) {
  info("onQueryImaggeQuality", u"image quality query - quality: "_s + num(quality));
  forward([=](ControlDesktopListener& l) { l.onQueryImaggeQuality(quality); });
}

void VNDesktopListenerImpl::onExtFollowDisplayStatus() {
  waitThenForward([](ControlDesktopListener& l) { l.onExtFollowDisplayStatus(); },
                  [this] { info("onExtFollowDisplayStatus", u"extended follow display status"_s, false); });
}

void VNDesktopListenerImpl::onExtSeamlessStatus() {
  info("onExtSeamlessStatus", u"extended seamless status"_s, false);
  forward([](ControlDesktopListener& l) { l.onExtSeamlessStatus(); });
}

void VNDesktopListenerImpl::onExtReservedStatus() {
  forward([](ControlDesktopListener& l) { l.onExtReservedStatus(); });
}

void VNDesktopListenerImpl::onSendLockScreenRes(bool lockScreenState, int pluginIndex) {
  info("onSendLockScreenRes",
       u"lock screen response - lockScreenState: "_s + flag(lockScreenState) + u", pluginIndex: "_s + num(pluginIndex),
       false);
  forward([=](ControlDesktopListener& l) { l.onSendLockScreenRes(lockScreenState, pluginIndex); });
}

void VNDesktopListenerImpl::onQueryClientDeviceStatus(int type, int status) {
  info("onQueryClientDeviceStatus",
       u"client device status query - type: "_s + num(type) + u", status: "_s + num(status), false);
  forward([=](ControlDesktopListener& l) { l.onQueryClientDeviceStatus(type, status); });
}

void VNDesktopListenerImpl::onStartClientSeamless(int type, int status) {
  info("onStartClientSeamless", u"client seamless start - type: "_s + num(type) + u", status: "_s + num(status));
  forward([=](ControlDesktopListener& l) { l.onStartClientSeamless(type, status); });
}

void VNDesktopListenerImpl::onMakeAuxChannel() {
  info("onMakeAuxChannel", u"auxiliary channel created"_s, false);
  forward([](ControlDesktopListener& l) { l.onMakeAuxChannel(); });
}

void VNDesktopListenerImpl::onReceivedLockState(int lockType, int action, const QString& name) {
  waitThenForward([=](ControlDesktopListener& l) { l.onReceivedLockState(lockType, action, name); },
                  [this, lockType, action, name] {
                    info("onReceivedLockState",
                         u"lock state received - lockType: "_s + num(lockType) + u", action: "_s + num(action) +
                             u", name: "_s + name,
                         false);
                  });
}

void VNDesktopListenerImpl::onNotifyControlType(int type) {
  info("onNotifyControlType", u"control type notification - type: "_s + num(type), false);
  forward([=](ControlDesktopListener& l) { l.onNotifyControlType(type); });
}

void VNDesktopListenerImpl::onNotifyBlackBorder(int left, int top, int right, int bottom, bool isBlackBorder) {
  VnLogger::debug(u"[vn_plugin_desktop] [onNotifyBlackBorder] black border notification - left: "_s + num(left) +
                  u", top: "_s + num(top) + u", right: "_s + num(right) + u", bottom: "_s + num(bottom) +
                  u", isBlackBorder: "_s + flag(isBlackBorder));
  forward([=](ControlDesktopListener& l) { l.onNotifyBlackBorder(left, top, right, bottom, isBlackBorder); });
}

void VNDesktopListenerImpl::onNotifyLiveBlackBorder(int left, int top, int right, int bottom, bool isBlackBorder) {
  VnLogger::debug(u"[vn_plugin_desktop] [onNotifyLiveBlackBorder] live black border notification - left: "_s +
                  num(left) + u", top: "_s + num(top) + u", right: "_s + num(right) + u", bottom: "_s + num(bottom) +
                  u", isBlackBorder: "_s + flag(isBlackBorder));
  forward([=](ControlDesktopListener& l) { l.onNotifyLiveBlackBorder(left, top, right, bottom, isBlackBorder); });
}

void VNDesktopListenerImpl::onNotifyClientScreenSwitchForMouse(int index) {
  info("onNotifyClientScreenSwitchForMouse", u"client screen switch for mouse notification - index: "_s + num(index),
       false);
  forward([=](ControlDesktopListener& l) { l.onNotifyClientScreenSwitchForMouse(index); });
}

void VNDesktopListenerImpl::onNotifyClientContorlMode(int mode) {
  info("onNotifyClientContorlMode", u"client control mode notification - mode: "_s + num(mode), false);
  forward([=](ControlDesktopListener& l) { l.onNotifyClientContorlMode(mode); });
}

void VNDesktopListenerImpl::onChangeControlAuthRsp(int result) {
  info("onChangeControlAuthRsp", u"result: "_s + num(result), false);
  forward([=](ControlDesktopListener& l) { l.onChangeControlAuthRsp(result); });
}

void VNDesktopListenerImpl::onNotifyScreenCaptureAuthFail(quint32 reason) {
  moveConnector(PluginState::captureAuthDenied,
                PluginError(PluginErrorType::pluginAuthenticateFail, kCaptureDeniedCode));
  info("onNotifyScreenCaptureAuthFail", u"screen capture authorization failed - reason: "_s + num(reason));
  forward([=](ControlDesktopListener& l) { l.onNotifyScreenCaptureAuthFail(reason); });
}

void VNAuxiliaryChannelListenerImpl::onPluginConnected() {
  if (const auto target = _target.lock()) target->onPluginConnected();
}

void VNAuxiliaryChannelListenerImpl::onPluginDisconnected() {
  VnLogger::debug(u"[vn_plugin_auxiliary_channel] [onPluginDisconnected] plugin disconnected"_s);
  if (const auto target = _target.lock()) target->onPluginDisconnected();
}
