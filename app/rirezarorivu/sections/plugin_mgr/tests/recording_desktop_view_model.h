#pragma once

#include <QtCore/QStringList>

#include "control_desktop_listener.h"

namespace vn::test {

// A desktop session view model that records every event it hears as "method(arguments)".
class RecordingDesktopViewModel final : public ControlDesktopListener {
 public:
  QStringList heard;

  void onFirstFrameEvent(int channelId) override {
    record(QStringLiteral("onFirstFrameEvent"), QString::number(channelId));
  }
  void onNewFrameEvent() override { record(QStringLiteral("onNewFrameEvent"), QString()); }
  void onEnumUserEvent(int consoleId) override {
    record(QStringLiteral("onEnumUserEvent"), QString::number(consoleId));
  }
  void onEnumScreenEvent(int numbers) override {
    record(QStringLiteral("onEnumScreenEvent"), QString::number(numbers));
  }
  void onKickUserEvent(int errocode) override { record(QStringLiteral("onKickUserEvent"), QString::number(errocode)); }
  void onDisplayChanged(int width, int height) override {
    record(QStringLiteral("onDisplayChanged"), QString::number(width) + QStringLiteral(",") + QString::number(height));
  }
  void onSwitchScreenEvent(int errorcode) override {
    record(QStringLiteral("onSwitchScreenEvent"), QString::number(errorcode));
  }
  void onSwitchHostEvent(int res, int errorcode) override {
    record(QStringLiteral("onSwitchHostEvent"),
           QString::number(res) + QStringLiteral(",") + QString::number(errorcode));
  }
  void onImageUpdate() override { record(QStringLiteral("onImageUpdate"), QString()); }
  void onEnableControl(int enable) override { record(QStringLiteral("onEnableControl"), QString::number(enable)); }
  void onLogonResponse(int res) override { record(QStringLiteral("onLogonResponse"), QString::number(res)); }
  void onStopped() override { record(QStringLiteral("onStopped"), QString()); }
  void onSendStreamFailed() override { record(QStringLiteral("onSendStreamFailed"), QString()); }
  void onPluginDisconnect() override { record(QStringLiteral("onPluginDisconnect"), QString()); }
  void onPluginStopFinish() override { record(QStringLiteral("onPluginStopFinish"), QString()); }
  void onNotifyRotation(int rotation) override {
    record(QStringLiteral("onNotifyRotation"), QString::number(rotation));
  }
  void onNotifyYelvoConnect(int status, int mode) override {
    record(QStringLiteral("onNotifyYelvoConnect"),
           QString::number(status) + QStringLiteral(",") + QString::number(mode));
  }
  void onResolutionReceived() override { record(QStringLiteral("onResolutionReceived"), QString()); }
  void onNotifyBlackScreen(int state) override {
    record(QStringLiteral("onNotifyBlackScreen"), QString::number(state));
  }
  void onSuportBlackScreen(int state) override {
    record(QStringLiteral("onSuportBlackScreen"), QString::number(state));
  }
  void onInstallPrintResult_Windows(bool success) override {
    record(QStringLiteral("onInstallPrintResult_Windows"), QString::number(int(success)));
  }
  void onReceivedChatMessage(const QString& msg) override { record(QStringLiteral("onReceivedChatMessage"), msg); }
  void onMouseCursorChange(const QString& cursorData) override {
    record(QStringLiteral("onMouseCursorChange"), cursorData);
  }
  void onCursorLockChange(bool locked, const Point& pt) override {
    record(QStringLiteral("onCursorLockChange"), QString::number(int(locked)) + QStringLiteral(",") + pt.toString());
  }
  void onReportMaxFps(int maxFps) override { record(QStringLiteral("onReportMaxFps"), QString::number(maxFps)); }
  void onInputCursorChange(int status, const Point& pt) override {
    record(QStringLiteral("onInputCursorChange"), QString::number(status) + QStringLiteral(",") + pt.toString());
  }
  void onReceivedVoiceRes(int voiceType) override {
    record(QStringLiteral("onReceivedVoiceRes"), QString::number(voiceType));
  }
  void onReceivedAuthorRes(int nauthorType, int nreqType) override {
    record(QStringLiteral("onReceivedAuthorRes"),
           QString::number(nauthorType) + QStringLiteral(",") + QString::number(nreqType));
  }
  void onReceivedUpdateRes(int reqType, int newVersionFlag) override {
    record(QStringLiteral("onReceivedUpdateRes"),
           QString::number(reqType) + QStringLiteral(",") + QString::number(newVersionFlag));
  }
  void onKvmSetParamRes(bool bsucceed) override {
    record(QStringLiteral("onKvmSetParamRes"), QString::number(int(bsucceed)));
  }
  void onKvmQueryParamRes(int horizon, int vertical, int red, int green, int blue, int brightness, int contrast,
                          int result) override {
    record(QStringLiteral("onKvmQueryParamRes"),
           QString::number(horizon) + QStringLiteral(",") + QString::number(vertical) + QStringLiteral(",") +
               QString::number(red) + QStringLiteral(",") + QString::number(green) + QStringLiteral(",") +
               QString::number(blue) + QStringLiteral(",") + QString::number(brightness) + QStringLiteral(",") +
               QString::number(contrast) + QStringLiteral(",") + QString::number(result));
  }
  void onKvmPerpheralRes(int usb_status, int vga_status) override {
    record(QStringLiteral("onKvmPerpheralRes"),
           QString::number(usb_status) + QStringLiteral(",") + QString::number(vga_status));
  }
  void onNotifyScreenRecord(int result) override {
    record(QStringLiteral("onNotifyScreenRecord"), QString::number(result));
  }
  void onQueryClientIME(int result) override { record(QStringLiteral("onQueryClientIME"), QString::number(result)); }
  void onEnableClientIME(int result) override { record(QStringLiteral("onEnableClientIME"), QString::number(result)); }
  void onQueryQvStatus(bool supportQv, bool useQv) override {
    record(QStringLiteral("onQueryQvStatus"),
           QString::number(int(supportQv)) + QStringLiteral(",") + QString::number(int(useQv)));
  }
  void onEnableDesktopThemes(bool enable) override {
    record(QStringLiteral("onEnableDesktopThemes"), QString::number(int(enable)));
  }
  void onDoodleWhiteboard(bool enable) override {
    record(QStringLiteral("onDoodleWhiteboard"), QString::number(int(enable)));
  }
  void onRemoteChangeWhiteBoardSetting(int type, int brushSize, int brushClr, const QString& data) override {
    record(QStringLiteral("onRemoteChangeWhiteBoardSetting"),
           QString::number(type) + QStringLiteral(",") + QString::number(brushSize) + QStringLiteral(",") +
               QString::number(brushClr) + QStringLiteral(",") + data);
  }
  void onPermissionData(const QString& data, int size) override {
    record(QStringLiteral("onPermissionData"), data + QStringLiteral(",") + QString::number(size));
  }
  void onNotifyRdpSuspend(int connectState) override {
    record(QStringLiteral("onNotifyRdpSuspend"), QString::number(connectState));
  }
  void onExtendDisplayStatus() override { record(QStringLiteral("onExtendDisplayStatus"), QString()); }
  void onSubChannelChanged(int channelId, bool add) override {
    record(QStringLiteral("onSubChannelChanged"),
           QString::number(channelId) + QStringLiteral(",") + QString::number(int(add)));
  }
  void onControledPriority(int nIsSoft, int nX, int nY) override {
    record(QStringLiteral("onControledPriority"), QString::number(nIsSoft) + QStringLiteral(",") + QString::number(nX) +
                                                      QStringLiteral(",") + QString::number(nY));
  }
  void onQueryPermissions(int nIndex, int nType) override {
    record(QStringLiteral("onQueryPermissions"),
           QString::number(nIndex) + QStringLiteral(",") + QString::number(nType));
  }
  void onNotifyClientCloudDiskRsp(int result) override {
    record(QStringLiteral("onNotifyClientCloudDiskRsp"), QString::number(result));
  }
  void onImageInfo(int width, int height, int channelId) override {
    record(QStringLiteral("onImageInfo"), QString::number(width) + QStringLiteral(",") + QString::number(height) +
                                              QStringLiteral(",") + QString::number(channelId));
  }
  void onQueryImaggeQuality(int quality) override {
    record(QStringLiteral("onQueryImaggeQuality"), QString::number(quality));
  }
  void onExtFollowDisplayStatus() override { record(QStringLiteral("onExtFollowDisplayStatus"), QString()); }
  void onExtSeamlessStatus() override { record(QStringLiteral("onExtSeamlessStatus"), QString()); }
  void onExtReservedStatus() override { record(QStringLiteral("onExtReservedStatus"), QString()); }
  void onSendLockScreenRes(bool lockScreenState, int pluginIndex) override {
    record(QStringLiteral("onSendLockScreenRes"),
           QString::number(int(lockScreenState)) + QStringLiteral(",") + QString::number(pluginIndex));
  }
  void onQueryClientDeviceStatus(int type, int status) override {
    record(QStringLiteral("onQueryClientDeviceStatus"),
           QString::number(type) + QStringLiteral(",") + QString::number(status));
  }
  void onStartClientSeamless(int type, int status) override {
    record(QStringLiteral("onStartClientSeamless"),
           QString::number(type) + QStringLiteral(",") + QString::number(status));
  }
  void onMakeAuxChannel() override { record(QStringLiteral("onMakeAuxChannel"), QString()); }
  void onReceivedLockState(int lockType, int action, const QString& name) override {
    record(QStringLiteral("onReceivedLockState"),
           QString::number(lockType) + QStringLiteral(",") + QString::number(action) + QStringLiteral(",") + name);
  }
  void onNotifyControlType(int type) override { record(QStringLiteral("onNotifyControlType"), QString::number(type)); }
  void onNotifyBlackBorder(int left, int top, int right, int bottom, bool isBlackBorder) override {
    record(QStringLiteral("onNotifyBlackBorder"), QString::number(left) + QStringLiteral(",") + QString::number(top) +
                                                      QStringLiteral(",") + QString::number(right) +
                                                      QStringLiteral(",") + QString::number(bottom) +
                                                      QStringLiteral(",") + QString::number(int(isBlackBorder)));
  }
  void onNotifyLiveBlackBorder(int left, int top, int right, int bottom, bool isBlackBorder) override {
    record(QStringLiteral("onNotifyLiveBlackBorder"),
           QString::number(left) + QStringLiteral(",") + QString::number(top) + QStringLiteral(",") +
               QString::number(right) + QStringLiteral(",") + QString::number(bottom) + QStringLiteral(",") +
               QString::number(int(isBlackBorder)));
  }
  void onNotifyClientScreenSwitchForMouse(int index) override {
    record(QStringLiteral("onNotifyClientScreenSwitchForMouse"), QString::number(index));
  }
  void onNotifyClientContorlMode(int mode) override {
    record(QStringLiteral("onNotifyClientContorlMode"), QString::number(mode));
  }
  void onChangeControlAuthRsp(int result) override {
    record(QStringLiteral("onChangeControlAuthRsp"), QString::number(result));
  }
  void onNotifyScreenCaptureAuthFail(quint32 reason) override {
    record(QStringLiteral("onNotifyScreenCaptureAuthFail"), QString::number(reason));
  }

 private:
  void record(const QString& method, const QString& args) { heard.append(method + u'(' + args + u')'); }
};

}  // namespace vn::test
