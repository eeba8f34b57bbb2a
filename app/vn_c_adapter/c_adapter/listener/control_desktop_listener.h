#pragma once

#include <QtCore/QString>

#include "base_listener.h"
#include "listener_values.h"

// Events of a remote-desktop plug-in (scope 2), one method per message type.
class ControlDesktopListener : public BaseListener {
 public:
  virtual void onFirstFrameEvent(int channelId) = 0;
  virtual void onNewFrameEvent() = 0;
  virtual void onEnumUserEvent(int consoleId) = 0;
  virtual void onEnumScreenEvent(int numbers) = 0;
  virtual void onKickUserEvent(int errocode) = 0;
  virtual void onDisplayChanged(int width, int height) = 0;
  virtual void onSwitchScreenEvent(int errorcode) = 0;
  virtual void onSwitchHostEvent(int res, int errorcode) = 0;
  virtual void onImageUpdate() = 0;
  virtual void onEnableControl(int enable) = 0;
  virtual void onLogonResponse(int res) = 0;
  virtual void onStopped() = 0;
  virtual void onSendStreamFailed() = 0;
  virtual void onPluginDisconnect() = 0;
  virtual void onPluginStopFinish() = 0;
  virtual void onNotifyRotation(int rotation) = 0;
  virtual void onNotifyYelvoConnect(int status, int mode) = 0;
  virtual void onResolutionReceived() = 0;
  virtual void onNotifyBlackScreen(int state) = 0;
  virtual void onSuportBlackScreen(int state) = 0;
  virtual void onInstallPrintResult_Windows(bool success) = 0;
  virtual void onReceivedChatMessage(const QString& msg) = 0;
  virtual void onMouseCursorChange(const QString& cursorData) = 0;
  virtual void onCursorLockChange(bool locked, const Point& pt) = 0;
  virtual void onReportMaxFps(int maxFps) = 0;
  virtual void onInputCursorChange(int status, const Point& pt) = 0;
  virtual void onReceivedVoiceRes(int voiceType) = 0;
  virtual void onReceivedAuthorRes(int nauthorType, int nreqType) = 0;
  virtual void onReceivedUpdateRes(int reqType, int newVersionFlag) = 0;
  virtual void onKvmSetParamRes(bool bsucceed) = 0;
  virtual void onKvmQueryParamRes(int horizon, int vertical, int red, int green, int blue,
                                  int brightness, int contrast, int result) = 0;
  virtual void onKvmPerpheralRes(int usb_status, int vga_status) = 0;
  virtual void onNotifyScreenRecord(int result) = 0;
  virtual void onQueryClientIME(int result) = 0;
  virtual void onEnableClientIME(int result) = 0;
  virtual void onQueryQvStatus(bool supportQv, bool useQv) = 0;
  virtual void onEnableDesktopThemes(bool enable) = 0;
  virtual void onDoodleWhiteboard(bool enable) = 0;
  virtual void onRemoteChangeWhiteBoardSetting(int type, int brushSize, int brushClr,
                                               const QString& data) = 0;
  virtual void onPermissionData(const QString& data, int size) = 0;
  virtual void onNotifyRdpSuspend(int connectState) = 0;
  virtual void onExtendDisplayStatus() = 0;
  virtual void onSubChannelChanged(int channelId, bool add) = 0;
  virtual void onControledPriority(int nIsSoft, int nX, int nY) = 0;
  virtual void onQueryPermissions(int nIndex, int nType) = 0;
  virtual void onNotifyClientCloudDiskRsp(int result) = 0;
  virtual void onImageInfo(int width, int height, int channelId) = 0;
  virtual void onQueryImaggeQuality(int quality) = 0;
  virtual void onExtFollowDisplayStatus() = 0;
  virtual void onExtSeamlessStatus() = 0;
  // Message type 55; it carries no arguments and its meaning is the connector's.
  virtual void onExtReservedStatus() = 0;
  virtual void onSendLockScreenRes(bool lockScreenState, int pluginIndex) = 0;
  virtual void onQueryClientDeviceStatus(int type, int status) = 0;
  virtual void onStartClientSeamless(int type, int status) = 0;
  virtual void onMakeAuxChannel() = 0;
  virtual void onReceivedLockState(int lockType, int action, const QString& name) = 0;
  virtual void onNotifyControlType(int type) = 0;
  virtual void onNotifyBlackBorder(int left, int top, int right, int bottom,
                                   bool isBlackBorder) = 0;
  virtual void onNotifyLiveBlackBorder(int left, int top, int right, int bottom,
                                       bool isBlackBorder) = 0;
  virtual void onNotifyClientScreenSwitchForMouse(int index) = 0;
  virtual void onNotifyClientContorlMode(int mode) = 0;
  virtual void onChangeControlAuthRsp(int result) = 0;
  virtual void onNotifyScreenCaptureAuthFail(quint32 reason) = 0;
};
