#pragma once

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QVariantMap>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "desktop_display_readers.h"
#include "model/desktop/desktop_input_values.h"
#include "model/desktop/r_desktop_property.h"
#include "vn_plugin_connector.h"

class ControlDesktopListener;
class VNCoreLinkControlDesktopInterface;
class VNDesktopListenerImpl;
struct LUMO_DIGIPEN_DATA_;
struct LUMO_GAMEPAD_DATA_;

// The remote desktop of a host (also watching, the extended screen and projection): the only road
// from the desktop session to the core's desktop functions. Every operation reads the plug-in id
// first and answers its fixed default without one, without calling the core.
class VNPluginDesktopConnector : public VNPluginConnector {
 public:
  VNPluginDesktopConnector(std::shared_ptr<VNHost> host, PluginType type, std::shared_ptr<ConnectorWrapper> wrapper,
                           std::optional<qint64> pluginid = std::nullopt);
  ~VNPluginDesktopConnector() override;

  void createInterfaceFromLib(const vn::c_adapter::DynamicLibraryPtr& library) override;
  std::shared_ptr<BaseListener> createPluginListener(int pluginIndex) override;

  // Whether a coming `disconnect` may start a reconnect; never for the KVM box.
  bool getShouldReconnect() const override;
  void setShouldReconnect(bool value) override;

  VNCoreLinkControlDesktopInterface* desktopLib() const { return _desktopLib.get(); }
  std::shared_ptr<VNDesktopListenerImpl> _desktopListenerOwner() const;
  // Attaches the session view model (null detaches); always true.
  bool setDesktopEventListener(const std::shared_ptr<ControlDesktopListener>& viewModel);
  int imgWidth() const;
  int imgHeight() const;
  int vgaStatus() const;
  int maxFps() const;

  // The sessions that sub-features of the same host reuse; "" while unavailable.
  virtual QString getReconnectSession();
  virtual QString getAuxiliaryChannelSession();

  // Properties.
  std::optional<RDesktopPropertyModel> _getProperty(int type);
  std::optional<RDesktopPropertyModel> _getChannelProperty(int type);
  std::optional<PropertyValue> _getPropertyData(int type);
  std::optional<PropertyValue> _getChannelPropertyData(int type);

  // Views and display settings.
  bool bindView(const QString& viewId, qint64 channelId);
  bool unbindView(const QString& viewId, qint64 mode, qint64 channelId);
  bool updateDesktopImage();
  void requestDisplaySetting(qint64 channelId);
  std::optional<RDisplaySettingItem> getCurrentDisplaySetting(qint64 channelId = 0);
  std::optional<QList<RDisplaySettingItem>> _getAllDisplaySetting(qint64 channelId);
  bool _setDisplaySetting(qint64 channelId, const RDisplaySettingItem& item);
  bool _controlDesktopPresetSize(qint64 width, qint64 height);
  bool setLimitSize(qint64 height, qint64 width, qint64 channelId = 0, bool isSet = true);
  QList<RDisplayDetail> controlDesktopGetDisplayDetails();

  // Follow display, extended display and seamless mode.
  void controlDesktopSetFollowdisplay();
  void controlDesktopSetFollowdisplayExt(qint64 feature, qint64 width, qint64 height, qint64 rotate, qint64 fps,
                                         qint64 scalePercent);
  std::optional<QVariantMap> controlDesktopGetFollowDisplayStatus();
  std::optional<QVariantMap> controlDesktopGetExtendDisplayStatus();
  qint64 controlDesktopSetExtendDisplay(qint64 value);
  void controlDesktopSetSeamless(bool enable);
  void controlDesktopStartClientSeamless(const QString& path);
  std::optional<QVariantMap> controlDesktopGetSeamlessStatus();
  std::optional<QVariantMap> controlDesktopGetClientSeamlessCount();

  // The auxiliary channel beside this desktop.
  void setAuxiliaryChannel(std::optional<qint64> id);
  void setAuxiliaryChannelMode(bool enable);

  // _IVNPluginDesktopInterfaceKeyboardAndMouse: pointer, mouse modes, gamepad and pen, drag and
  // drop, clipboard and permission requests. The pointer, gamepad and pen calls write no log line.
  bool sendMouseMove(qint64 x, qint64 y, VNMouseType type, qint64 channelId = 0,
                     const std::optional<QString>& control = std::nullopt);
  bool sendMouseDown(qint64 x, qint64 y, VNMouseType type, qint64 channelId = 0,
                     const std::optional<QString>& control = std::nullopt);
  bool sendMouseUp(qint64 x, qint64 y, VNMouseType type, qint64 channelId = 0,
                   const std::optional<QString>& control = std::nullopt);
  bool sendMouseWheel(qint64 delta, qint64 x, qint64 y, VNMouseType type, qint64 channelId = 0);
  bool sendMouseHover(qint64 channelId, qint64 x, qint64 y, VNMouseType type, bool isOriginal = false,
                      bool isRelative = false);
  // Refused unless the host reports relative mouse support (property 10 equal to 1).
  bool _setGameMouse(bool enable);
  bool _setRemoteMouse(bool enable);
  bool _setMouseSensitivity(qint64 sensitivity, qint64 x, qint64 y);
  bool _setShowMouse(bool show, qint64 flag);
  // The pointer switch follows only when enabling control succeeded.
  bool setEnableControl(bool enable);
  // The core's answer; -1 without a plug-in id, none without the interface.
  std::optional<qint64> controlDesktopEnableClientSwitchScreenWithMouse(bool enable);
  bool _sendShortcutKeys(qint64 id);
  bool _sendMacShortcutKeys(qint64 id);
  bool _controlDesktopSendShortcut(qint64 id);
  bool sendGamepadEvent(qint64 channelId, qint64 unused, const LumoGamepadDataValue& value, qint64 index);
  bool sendTabletEvent(qint64 channelId, const DigiPenData& pen);
  static LUMO_GAMEPAD_DATA_ _toNativeGamepadData(const LumoGamepadDataValue& value);
  static LUMO_DIGIPEN_DATA_ _toNativeDigiPenData(const DigiPenData& pen);
  // The drop point in remote-image coordinates; (0, 0) without a plug-in id or interface.
  QPoint client2Image(qint64 channelId, qint64 x, qint64 y, qint64 unused, qint64 width, qint64 height);
  void handleDragEnter(qint64 channelId, qint64 x, qint64 y, const QString& files);
  void handleDragOver(qint64 channelId, qint64 x, qint64 y);
  void handleDragLeave(qint64 channelId, qint64 x, qint64 y);
  void handleDragDrop(qint64 channelId, qint64 x, qint64 y, const QString& files);
  void checkRemoteDragDrop(qint64 channelId);
  void trySetClipboard();
  void tryDrawClipobard();
  bool _setAcceptClipboardContent(bool enable, bool second);
  bool _setSendClipboardContent(bool enable, bool second);
  bool _setRequestKeyMouseClipDragDropAuth(bool clip, bool dragdrop, bool keymouse);
  bool setOperateRemoteMouse(bool cancle = false, bool enable = false);
  bool setSyncClipboardText(bool cancle = false, bool enable = false);
  bool setClipboardFileTransfer(bool cancle = false, bool enable = false);

  // _IVNPluginDesktopInterfaceKeyboard: keys, texts and hot keys. No key, text or code is logged.
  bool _sendKeyboardEventWithVKey(bool isUp, qint64 keyCode, qint64 state);
  bool _sendKeyboardEventWithName(bool isUp, const QString& name, qint64 unused = 0);
  bool _sendKeyboardString(const QString& text);
  bool _sendHotkeyString(const QString& modifier, const QString& key);
  bool _sendAutoUnLock(const QString& text);

  // _IVNPluginDesktopInterfaceMenu: picture and stream.
  bool setFps(qint64 fps, qint64 channelId = 0, bool isLock = false);
  bool _setDesktopMode(qint64 mode, qint64 channelId);
  bool _switchDesktopMode(qint64 mode, qint64 channelId);
  std::optional<qint64> controlDesktopSetHdr(bool enable, bool second, qint64 channelId = 0);
  std::optional<qint64> controlDesktopSetEncodeBitrateParam(qint64 channelId, qint64 kbps, double kbpsPercent,
                                                            double maxBitrateFactor);
  // `quality`: the mobile image-quality index.
  bool _controlDesktopSetImageQuality(qint64 quality);
  bool _controlDesktopQueryImageQuality();
  bool _controlDesktopRefresh();
  bool _controlDesktopEnableOrtcDesktop(bool enable);
  bool _enableCapture(qint64 channelId, qint64 value);
  bool _setDesktopEnableDiagnosis();
  bool _setDesktopEnableDiagnosisDetail();
  // Screens and sub-display channels.
  bool _switchScreen(qint64 channelId, qint64 screen);
  qint64 _createSubDisplayChannel(qint64 screen);
  qint64 _enableSubDisplayChannel(qint64 channelId, bool enable, bool second);
  bool _controlDesktopRotateClientscreen();
  qint64 getMobileControlType();
  std::optional<qint64> controlDesktopSetClientControlMode(bool enable);
  std::optional<qint64> controlDesktopQueryClientControlMode();
  bool _calibrateBlackBorderCoordinates(qint64 left, qint64 top, qint64 right, qint64 bottom, bool enable);
  // Privacy screen, wallpaper, whiteboard, screenshot and recording.
  bool setPrivacyScreen(bool enable, bool isOldVersion = true, bool showLogo = true);
  bool _checkPrivacyScreenEnable();
  bool _queryPrivacyScreen();
  bool _setDesktopBackground(bool show);
  bool _sendControlDesktopWhiteBoardEnable(bool enable, qint64 channelId);
  bool _sendControlDesktopWhiteBoardType(qint64 tool, qint64 size, qint64 red, qint64 green, qint64 blue,
                                         qint64 channelId);
  bool _controlDesktopSnap(qint64 channelId, const QString& path);
  bool _setRecordStart(qint64 channelId, const QString& path);
  bool _setRecordStop(qint64 channelId);
  // Communication and hand-over of control.
  bool _sendChatMessage(const QString& text);
  bool _sendTwoWayAudioMessage(qint64 code);
  QCoro::Task<bool> _changeControl(bool syncClipboard, bool transferFiles, bool allowControl);
  QCoro::Task<bool> _cancelChangeControl();
  QCoro::Task<bool> _sendChangeControlRequest(qint64 type, quint64 bits, bool fresh);
  qint64 sendLockScreen();
  bool _controlDesktopSendPermissions();
  bool _controlDesktopEnableClientIME(bool enable);
  bool _controlDesktopRequestClientIME();
  // Remote services. No URL, user name or password reaches a log line.
  bool controlDesktopEnableCloudStorage(std::optional<qint64> enable = std::nullopt,
                                        const std::optional<QString>& url = std::nullopt,
                                        const std::optional<QString>& userName = std::nullopt,
                                        const std::optional<QString>& password = std::nullopt,
                                        std::optional<quint64> totalSize = std::nullopt);
  bool controlDesktopSendPrints();
  bool checkSupportRemotePrint();
  void requestRemoteUpdate();
  void checkRemoteUpdate();
  bool _isSupportAiReport();
  bool _setAiReportStart(bool enable);
  bool controlDesktopQueryClientDeviceStatus();
  bool enableSpeedLimit(bool enable = false);
  // True exactly when the core took the value (returned 0).
  bool _setPropertyData(qint64 value);

 private:
  std::optional<PropertyValue> readProperty(int type, bool channel);
  bool requestAuth(qint64 kind, bool cancle, bool enable);

  std::unique_ptr<VNCoreLinkControlDesktopInterface> _desktopLib;
};
