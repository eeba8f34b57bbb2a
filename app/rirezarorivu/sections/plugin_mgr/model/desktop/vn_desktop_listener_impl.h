#pragma once

#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

#include "control_auxiliary_channel_listener.h"
#include "control_desktop_listener.h"
#include "plugin_error.h"
#include "plugin_type.h"

class IPluginStateListener;

// Sits between the core's desktop events and the session view model: keeps the values the core
// reports, moves the connector's state on the events that decide it and forwards every event to
// the view model, which attaches later than the connection starts. A first frame that came before
// the view model is kept for it; image info, lock state and follow-display status wait for it up
// to two seconds. Holds the connector and the view model weakly. Used on the engine's loop.
class VNDesktopListenerImpl final : public ControlDesktopListener,
                                    public std::enable_shared_from_this<VNDesktopListenerImpl> {
 public:
  explicit VNDesktopListenerImpl(std::weak_ptr<IPluginStateListener> connector) : _connector(std::move(connector)) {}

  int reportedMaxFps = 0;
  int imgWidth = 0;
  int imgHeight = 0;
  int vgaStatus = 0;
  bool shouldReconnect = false;

  // Attaches (or with null detaches) the session view model; attaching delivers a kept first frame.
  void setViewModel(const std::shared_ptr<ControlDesktopListener>& viewModel);
  std::shared_ptr<ControlDesktopListener> viewModel() const { return _viewModel.lock(); }
  void dispatchPendingFirstFrame();
  // Runs `call` with the view model once one is attached, checking 20 times 100 ms apart.
  QCoro::Task<bool> waitForDesktopListener(std::function<void(ControlDesktopListener&)> call);

  void onFirstFrameEvent(int channelId) override;
  void onNewFrameEvent() override;
  void onEnumUserEvent(int consoleId) override;
  void onEnumScreenEvent(int numbers) override;
  void onKickUserEvent(int errocode) override;
  void onDisplayChanged(int width, int height) override;
  void onSwitchScreenEvent(int errorcode) override;
  void onSwitchHostEvent(int res, int errorcode) override;
  void onImageUpdate() override;
  void onEnableControl(int enable) override;
  void onLogonResponse(int res) override;
  void onStopped() override;
  void onSendStreamFailed() override;
  void onPluginDisconnect() override;
  void onPluginStopFinish() override;
  void onNotifyRotation(int rotation) override;
  void onNotifyYelvoConnect(int status, int mode) override;
  void onResolutionReceived() override;
  void onNotifyBlackScreen(int state) override;
  void onSuportBlackScreen(int state) override;
  void onInstallPrintResult_Windows(bool success) override;
  void onReceivedChatMessage(const QString& msg) override;
  void onMouseCursorChange(const QString& cursorData) override;
  void onCursorLockChange(bool locked, const Point& pt) override;
  void onReportMaxFps(int maxFps) override;
  void onInputCursorChange(int status, const Point& pt) override;
  void onReceivedVoiceRes(int voiceType) override;
  void onReceivedAuthorRes(int nauthorType, int nreqType) override;
  void onReceivedUpdateRes(int reqType, int newVersionFlag) override;
  void onKvmSetParamRes(bool bsucceed) override;
  void onKvmQueryParamRes(int horizon, int vertical, int red, int green, int blue, int brightness, int contrast,
                          int result) override;
  void onKvmPerpheralRes(int usb_status, int vga_status) override;
  void onNotifyScreenRecord(int result) override;
  void onQueryClientIME(int result) override;
  void onEnableClientIME(int result) override;
  void onQueryQvStatus(bool supportQv, bool useQv) override;
  void onEnableDesktopThemes(bool enable) override;
  void onDoodleWhiteboard(bool enable) override;
  void onRemoteChangeWhiteBoardSetting(int type, int brushSize, int brushClr, const QString& data) override;
  void onPermissionData(const QString& data, int size) override;
  void onNotifyRdpSuspend(int connectState) override;
  void onExtendDisplayStatus() override;
  void onSubChannelChanged(int channelId, bool add) override;
  void onControledPriority(int nIsSoft, int nX, int nY) override;
  void onQueryPermissions(int nIndex, int nType) override;
  void onNotifyClientCloudDiskRsp(int result) override;
  void onImageInfo(int width, int height, int channelId) override;
  void onQueryImaggeQuality(int quality) override;
  void onExtFollowDisplayStatus() override;
  void onExtSeamlessStatus() override;
  void onExtReservedStatus() override;
  void onSendLockScreenRes(bool lockScreenState, int pluginIndex) override;
  void onQueryClientDeviceStatus(int type, int status) override;
  void onStartClientSeamless(int type, int status) override;
  void onMakeAuxChannel() override;
  void onReceivedLockState(int lockType, int action, const QString& name) override;
  void onNotifyControlType(int type) override;
  void onNotifyBlackBorder(int left, int top, int right, int bottom, bool isBlackBorder) override;
  void onNotifyLiveBlackBorder(int left, int top, int right, int bottom, bool isBlackBorder) override;
  void onNotifyClientScreenSwitchForMouse(int index) override;
  void onNotifyClientContorlMode(int mode) override;
  void onChangeControlAuthRsp(int result) override;
  void onNotifyScreenCaptureAuthFail(quint32 reason) override;

 private:
  // Calls the view model when one is attached; the event is dropped otherwise.
  void forward(const std::function<void(ControlDesktopListener&)>& call);
  // The event's info line; `withListener` adds the attached view model.
  void info(const char* method, const QString& text, bool withListener = true) const;
  void waitThenForward(std::function<void(ControlDesktopListener&)> call, std::function<void()> afterWait);
  void moveConnector(PluginState state, std::optional<PluginError> error);

  std::weak_ptr<IPluginStateListener> _connector;
  std::weak_ptr<ControlDesktopListener> _viewModel;
  bool _pendingFirstFrame = false;
  int _pendingChannelId = 0;
};

// The auxiliary channel's listener: tells the channel's view model when the plug-in connects and
// disconnects.
class VNAuxiliaryChannelListenerImpl final : public ControlAuxiliaryChannelListener {
 public:
  void setTarget(const std::shared_ptr<ControlAuxiliaryChannelListener>& target) { _target = target; }
  void onPluginConnected() override;
  void onPluginDisconnected() override;

 private:
  std::weak_ptr<ControlAuxiliaryChannelListener> _target;
};
