#include "printing_desktop_listener.h"

#include "printing_listener_base.h"

namespace vn::core_link {

namespace {

class PrintingDesktopListener final : public ControlDesktopListener, PrintingListenerBase {
 public:
  explicit PrintingDesktopListener(ListenerCallSink sink)
      : PrintingListenerBase("ControlDesktopListener", std::move(sink)) {}

  void onFirstFrameEvent(int channelId) override { report(__func__, channelId); }
  void onNewFrameEvent() override { report(__func__); }
  void onEnumUserEvent(int consoleId) override { report(__func__, consoleId); }
  void onEnumScreenEvent(int numbers) override { report(__func__, numbers); }
  void onKickUserEvent(int errocode) override { report(__func__, errocode); }
  void onDisplayChanged(int width, int height) override { report(__func__, width, height); }
  void onSwitchScreenEvent(int errorcode) override { report(__func__, errorcode); }
  void onSwitchHostEvent(int res, int errorcode) override { report(__func__, res, errorcode); }
  void onImageUpdate() override { report(__func__); }
  void onEnableControl(int enable) override { report(__func__, enable); }
  void onLogonResponse(int res) override { report(__func__, res); }
  void onStopped() override { report(__func__); }
  void onSendStreamFailed() override { report(__func__); }
  void onPluginDisconnect() override { report(__func__); }
  void onPluginStopFinish() override { report(__func__); }
  void onNotifyRotation(int rotation) override { report(__func__, rotation); }
  void onNotifyYelvoConnect(int status, int mode) override { report(__func__, status, mode); }
  void onResolutionReceived() override { report(__func__); }
  void onNotifyBlackScreen(int state) override { report(__func__, state); }
  void onSuportBlackScreen(int state) override { report(__func__, state); }
  void onInstallPrintResult_Windows(bool success) override { report(__func__, success); }
  void onReceivedChatMessage(const QString& msg) override { report(__func__, msg); }
  void onMouseCursorChange(const QString& cursorData) override { report(__func__, cursorData); }
  void onCursorLockChange(bool locked, const Point& pt) override { report(__func__, locked, pt); }
  void onReportMaxFps(int maxFps) override { report(__func__, maxFps); }
  void onInputCursorChange(int status, const Point& pt) override { report(__func__, status, pt); }
  void onReceivedVoiceRes(int voiceType) override { report(__func__, voiceType); }
  void onReceivedAuthorRes(int nauthorType, int nreqType) override {
    report(__func__, nauthorType, nreqType);
  }
  void onReceivedUpdateRes(int reqType, int newVersionFlag) override {
    report(__func__, reqType, newVersionFlag);
  }
  void onKvmSetParamRes(bool bsucceed) override { report(__func__, bsucceed); }
  void onKvmQueryParamRes(int horizon, int vertical, int red, int green, int blue, int brightness,
                          int contrast, int result) override {
    report(__func__, horizon, vertical, red, green, blue, brightness, contrast, result);
  }
  void onKvmPerpheralRes(int usb_status, int vga_status) override {
    report(__func__, usb_status, vga_status);
  }
  void onNotifyScreenRecord(int result) override { report(__func__, result); }
  void onQueryClientIME(int result) override { report(__func__, result); }
  void onEnableClientIME(int result) override { report(__func__, result); }
  void onQueryQvStatus(bool supportQv, bool useQv) override { report(__func__, supportQv, useQv); }
  void onEnableDesktopThemes(bool enable) override { report(__func__, enable); }
  void onDoodleWhiteboard(bool enable) override { report(__func__, enable); }
  void onRemoteChangeWhiteBoardSetting(int type, int brushSize, int brushClr,
                                       const QString& data) override {
    report(__func__, type, brushSize, brushClr, data);
  }
  void onPermissionData(const QString& data, int size) override { report(__func__, data, size); }
  void onNotifyRdpSuspend(int connectState) override { report(__func__, connectState); }
  void onExtendDisplayStatus() override { report(__func__); }
  void onSubChannelChanged(int channelId, bool add) override { report(__func__, channelId, add); }
  void onControledPriority(int nIsSoft, int nX, int nY) override { report(__func__, nIsSoft, nX, nY); }
  void onQueryPermissions(int nIndex, int nType) override { report(__func__, nIndex, nType); }
  void onNotifyClientCloudDiskRsp(int result) override { report(__func__, result); }
  void onImageInfo(int width, int height, int channelId) override {
    report(__func__, width, height, channelId);
  }
  void onQueryImaggeQuality(int quality) override { report(__func__, quality); }
  void onExtFollowDisplayStatus() override { report(__func__); }
  void onExtSeamlessStatus() override { report(__func__); }
  void onExtReservedStatus() override { report(__func__); }
  void onSendLockScreenRes(bool lockScreenState, int pluginIndex) override {
    report(__func__, lockScreenState, pluginIndex);
  }
  void onQueryClientDeviceStatus(int type, int status) override { report(__func__, type, status); }
  void onStartClientSeamless(int type, int status) override { report(__func__, type, status); }
  void onMakeAuxChannel() override { report(__func__); }
  void onReceivedLockState(int lockType, int action, const QString& name) override {
    report(__func__, lockType, action, name);
  }
  void onNotifyControlType(int type) override { report(__func__, type); }
  void onNotifyBlackBorder(int left, int top, int right, int bottom, bool isBlackBorder) override {
    report(__func__, left, top, right, bottom, isBlackBorder);
  }
  void onNotifyLiveBlackBorder(int left, int top, int right, int bottom, bool isBlackBorder) override {
    report(__func__, left, top, right, bottom, isBlackBorder);
  }
  void onNotifyClientScreenSwitchForMouse(int index) override { report(__func__, index); }
  void onNotifyClientContorlMode(int mode) override { report(__func__, mode); }
  void onChangeControlAuthRsp(int result) override { report(__func__, result); }
  void onNotifyScreenCaptureAuthFail(quint32 reason) override { report(__func__, reason); }
};

}  // namespace

std::shared_ptr<ControlDesktopListener> makePrintingDesktopListener(ListenerCallSink sink) {
  return std::make_shared<PrintingDesktopListener>(std::move(sink));
}

}  // namespace vn::core_link
