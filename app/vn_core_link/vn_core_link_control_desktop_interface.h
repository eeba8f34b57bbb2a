#pragma once

#include <QtCore/QString>
#include <QtCore/QVariantList>

#include <cstdint>
#include <stdexcept>

#include "dynamic_library.h"
#include "native_function.h"
#include "vn_core_link_types.h"
#include "vn_desktop_records.h"

// A generic view call whose arguments do not fit the function.
class ViewCallError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// Binding of the core's remote-desktop functions (`control_desktop_*`). Each function is looked up
// at its first call and kept; construction resolves nothing, so a core lacking one function still
// serves all the others, and that function's every call throws SymbolLookupError.
//
// Every method takes the plug-in id first. Integers are cut to the width the core declares (a
// channel id of 257 on an 8-bit parameter arrives as 1), doubles go as single precision, texts go
// as UTF-8 copies freed when the call returns or throws, and parameters the core always receives
// with one value are not taken at all. Integer results come back widened to signed 64 bits;
// records and texts the core returns stay the core's (see the release functions).
// The object holds no state besides the resolved functions; use it on one thread.
class VNCoreLinkControlDesktopInterface final {
 public:
  explicit VNCoreLinkControlDesktopInterface(vn::c_adapter::DynamicLibraryPtr library);
  VNCoreLinkControlDesktopInterface(const VNCoreLinkControlDesktopInterface&) = delete;
  VNCoreLinkControlDesktopInterface& operator=(const VNCoreLinkControlDesktopInterface&) = delete;

  // The connector's generic path to the view functions: "control_desktop_bind_view" with
  // (plug-in id, view id, channel id) or "control_desktop_unbind_view" with (plug-in id, view id,
  // flag, channel id). The view id must be a text and the others integers; anything else throws
  // ViewCallError before any core call.
  qint64 callViewFunction(const QString& function, const QVariantList& arguments);

  // Views, refresh and properties.
  qint64 control_desktop_bind_view(qint64 pluginId, const QString& viewId, qint64 channelId);
  qint64 control_desktop_unbind_view(qint64 pluginId, const QString& viewId, qint64 flag,
                                     qint64 channelId);
  qint64 control_desktop_update_view(qint64 pluginId);
  qint64 control_desktop_refresh(qint64 pluginId);
  qint64 control_desktop_enable_capture(qint64 pluginId, qint64 enable, qint64 channelId);
  VN_PropertyParam_* control_desktop_get_property(qint64 pluginId, qint64 propertyId);
  VN_PropertyParam_* control_desktop_get_channel_property(qint64 pluginId, qint64 propertyId);
  qint64 control_desktop_set_property(qint64 pluginId, qint64 propertyId, qint64 value);
  qint64 control_desktop_get_controltype(qint64 pluginId);

  // Display modes, resolution and split screen.
  DisplaySettings_* control_desktop_get_displaysettings(qint64 pluginId, qint64 channelId);
  qint64 control_desktop_release_displaysettings(qint64 pluginId, DisplaySettings_* list);
  DisplaySettingItem_* control_desktop_get_current_displaysetting(qint64 pluginId, qint64 channelId);
  qint64 control_desktop_release_displaysetting_item(qint64 pluginId, DisplaySettingItem_* mode);
  qint64 control_desktop_request_displaysetting(qint64 pluginId, qint64 channelId);
  qint64 control_desktop_change_displaysetting_ex(qint64 pluginId, qint64 width, qint64 height,
                                                  qint64 highDpi, qint64 channelId);
  qint64 control_desktop_preset_size(qint64 pluginId, qint64 width, qint64 height);
  qint64 control_desktop_set_limitsize(qint64 pluginId, qint64 set, qint64 width, qint64 height,
                                       qint64 channelId);
  qint64 control_desktop_switch_screen(qint64 pluginId, qint64 screenIndex, qint64 channelId);
  qint64 control_desktop_rotate_clientscreen(qint64 pluginId);
  qint64 control_desktop_calibrate_coordinates(qint64 pluginId, qint64 enable, qint64 left,
                                               qint64 top, qint64 right, qint64 bottom);
  qint64 control_desktop_create_subdisplay_channel(qint64 pluginId, qint64 screenIndex);
  qint64 control_desktop_enable_subdisplay_channel(qint64 pluginId, qint64 enable, qint64 channelId,
                                                   qint64 flag);
  qint64 control_desktop_enable_client_switch_screen_with_mosue(qint64 pluginId, qint64 enable);

  // Follow display and extended display.
  qint64 control_desktop_set_followdisplay(qint64 pluginId);
  qint64 control_desktop_set_followdisplayex(qint64 pluginId, qint64 feature, qint64 width,
                                             qint64 height, qint64 rotation, qint64 frameRate,
                                             qint64 scalePercent);
  const char* control_desktop_get_followdisplay_status(qint64 pluginId);
  qint64 control_desktop_config_extenddisplay_ex(qint64 pluginId, qint64 count);
  const char* control_desktop_get_extenddisplay_status(qint64 pluginId);

  // Frame rate, render mode and picture.
  qint64 control_desktop_set_maxfps(qint64 pluginId, qint64 frameRate, qint64 locked,
                                    qint64 channelId);
  qint64 control_desktop_set_mode(qint64 pluginId, qint64 desktopMode, qint64 channelId);
  qint64 control_desktop_switch_mode(qint64 pluginId, qint64 desktopMode, qint64 channelId);
  qint64 control_desktop_enable_prtcdesktop(qint64 pluginId, qint64 enable);
  qint64 control_desktop_set_hdr_ex(qint64 pluginId, qint64 channelId, qint64 enable,
                                    qint64 automaticSwitching);
  qint64 control_desktop_set_encode_bitrate_param(qint64 pluginId, qint64 targetBitrate,
                                                  double maxBitrateFactor, double bitratePercentage);
  qint64 control_desktop_set_image_quality(qint64 pluginId, qint64 quality);
  qint64 control_desktop_query_image_quality(qint64 pluginId);
  qint64 control_desktop_enable_desktopthemes(qint64 pluginId, qint64 show);
  qint64 control_desktop_enable_performance_diagnosis(qint64 pluginId);
  qint64 control_desktop_enable_performance_diagnosis_detail(qint64 pluginId);

  // Keys and texts. Lengths are UTF-16 code units, as the caller counts them.
  qint64 control_desktop_send_key_with_vkey(qint64 pluginId, qint64 virtualKey, qint64 released,
                                            qint64 lockState);
  qint64 control_desktop_send_key_with_name(qint64 pluginId, const QString& keyName, qint64 released,
                                            qint64 flag);
  qint64 control_desktop_send_key_string(qint64 pluginId, const QString& text, qint64 length);
  qint64 control_desktop_send_hotkey(qint64 pluginId, const QString& key, const QString& modifiers);
  qint64 control_desktop_send_shortcut(qint64 pluginId, qint64 shortcut);
  qint64 control_desktop_mission_center(qint64 pluginId, qint64 shortcut);
  // The password's copy is wiped before it is freed.
  qint64 control_desktop_send_auto_unlock(qint64 pluginId, const QString& password, qint64 length);
  qint64 control_desktop_enable_clientIME(qint64 pluginId, qint64 enable);
  qint64 control_desktop_request_clientIME(qint64 pluginId);

  // Pointer.
  qint64 control_desktop_send_mouse_move(qint64 pluginId, const QString& buttonText, qint64 x,
                                         qint64 y, qint64 channelId, qint64 cursorFlag,
                                         qint64 relative);
  qint64 control_desktop_send_mouse_button(qint64 pluginId, const QString& buttonText, qint64 x,
                                           qint64 y, qint64 code, qint64 channelId,
                                           qint64 wheelDelta);
  qint64 control_desktop_set_controlmode(qint64 pluginId, qint64 mode, qint64 showRemoteCursor);
  qint64 control_desktop_enable_control(qint64 pluginId, qint64 enable);
  qint64 control_desktop_enable_mousemove(qint64 pluginId, qint64 enable);
  qint64 control_desktop_enable_mousemove_relative(qint64 pluginId, qint64 enable);
  qint64 control_desktop_mousemove_relative(qint64 pluginId, qint64 enable);
  qint64 control_desktop_mouseps_relative(qint64 pluginId, qint64 sensitivity, qint64 x, qint64 y);
  qint64 control_desktop_set_client_contorl_mode(qint64 pluginId, qint64 touchMode);
  qint64 control_desktop_query_client_contorl_mode(qint64 pluginId);

  // Gamepad and pen: the record is copied to native memory for the call and freed after it.
  qint64 control_desktop_send_gamepad(qint64 pluginId, qint64 gamepadNumber,
                                      const LUMO_GAMEPAD_DATA_& state, qint64 channelId);
  qint64 control_desktop_send_digitalizerpen(qint64 pluginId, const LUMO_DIGIPEN_DATA_& event,
                                             qint64 channelId);

  // Clipboard.
  qint64 control_desktop_trydraw_clipboard(qint64 pluginId);
  qint64 control_desktop_tryset_clipboard(qint64 pluginId);
  qint64 control_desktop_sync_clipboard_to_remote(qint64 pluginId, qint64 sendText, qint64 sendFiles);
  qint64 control_desktop_sync_clipboard_from_remote(qint64 pluginId, qint64 acceptText,
                                                    qint64 acceptFiles);
  qint64 control_desktop_enable_speed_limit(qint64 pluginId, qint64 enable);

  // Drag and drop.
  qint64 control_desktop_enable_drag(qint64 pluginId, qint64 enable, qint64 channelId);
  VN_POINT_ control_desktop_client2image(qint64 pluginId, qint64 x, qint64 y, qint64 viewWidth,
                                         qint64 viewHeight, qint64 channelId);
  qint64 control_desktop_drag_enter(qint64 pluginId, qint64 x, qint64 y, qint64 channelId,
                                    const QString& files);
  qint64 control_desktop_drag_over(qint64 pluginId, qint64 x, qint64 y, qint64 channelId);
  qint64 control_desktop_drag_drop(qint64 pluginId, qint64 x, qint64 y, qint64 channelId,
                                   const QString& files);
  qint64 control_desktop_drag_leave(qint64 pluginId, qint64 x, qint64 y, qint64 channelId);
  qint64 control_desktop_check_remote_drag_drop(qint64 pluginId, qint64 channelId);

  // Privacy screen and lock.
  qint64 control_desktop_enable_blackscreen2(qint64 pluginId, qint64 enable, qint64 workingMode);
  qint64 control_desktop_enable_blackscreen(qint64 pluginId, qint64 enable);
  qint64 control_desktop_query_support_blackscreen(qint64 pluginId);
  qint64 control_desktop_query_blackscreen(qint64 pluginId);
  qint64 control_desktop_send_lock_screen(qint64 pluginId);
  // The answer arrives later as a device-status event.
  qint64 control_desktop_query_client_device_status(qint64 pluginId);

  // Recording and screenshots.
  qint64 control_desktop_record_start(qint64 pluginId, const QString& filePath, qint64 channelId);
  qint64 control_desktop_record_stop(qint64 pluginId, qint64 channelId);
  qint64 control_desktop_snap(qint64 pluginId, qint64 channelId, const QString& filePath);

  // Whiteboard. The palette is the core's; it is never read or given back.
  qint64 control_desktop_enable_whiteboard(qint64 pluginId, qint64 enable, qint64 channelId);
  qint64 control_desktop_enable_whiteboard_doodle(qint64 pluginId, qint64 enable, qint64 channelId);
  LUMO_RGBPALETTE_* control_desktop_create_rgb_palette(qint64 blue, qint64 green, qint64 red);
  qint64 control_desktop_whiteboard_setstyle(qint64 pluginId, qint64 tool, qint64 size,
                                             LUMO_RGBPALETTE_* colour, qint64 channelId);

  // Chat, voice, permissions and hand-over of control.
  qint64 control_desktop_send_chatmessage(qint64 pluginId, const QString& message);
  qint64 control_desktop_request_twoway_audio(qint64 pluginId, qint64 code);
  qint64 control_desktop_requst_keymouse_auth(qint64 pluginId, qint64 kind, qint64 value);
  qint64 control_desktop_send_permissions(qint64 pluginId, quint64 permissions);
  qint64 control_desktop_change_control_request(qint64 pluginId, const QString& fastCode,
                                                const QString& handOverCode, qint64 action,
                                                quint64 flags);

  // Seamless mode.
  qint64 control_desktop_set_seamless(qint64 pluginId, qint64 mode);
  qint64 control_desktop_start_client_seamless(qint64 pluginId, const QString& target);
  const char* control_desktop_get_seamless_status(qint64 pluginId);

  // Cloud disk (the password's copy is wiped before it is freed), AI report, printing, update.
  qint64 control_desktop_enable_clouddisk(qint64 pluginId, qint64 mode, qint64 addressLength,
                                          const QString& address, const QString& userName,
                                          const QString& password, quint64 totalSize);
  qint64 control_desktop_support_aireport(qint64 pluginId);
  qint64 control_desktop_aireport_start(qint64 pluginId, qint64 start);
  qint64 control_desktop_send_prints(qint64 pluginId);
  qint64 control_desktop_requst_remote_update(qint64 pluginId, qint64 update);

  // Auxiliary channel.
  qint64 control_desktop_set_auxiliarychannel_mode(qint64 pluginId, qint64 supported);
  qint64 control_desktop_set_auxiliarychannel(qint64 pluginId, qint64 auxiliaryPluginId);

 private:
  template <typename Signature>
  using Fn = vn::c_adapter::NativeFunction<Signature>;
  using Text = const char*;

  vn::c_adapter::DynamicLibraryPtr _library;

  Fn<int32_t(uint32_t, Text, uint32_t)> _bindView{_library, "control_desktop_bind_view"};
  Fn<int32_t(uint32_t, Text, uint32_t, uint32_t)> _unbindView{_library, "control_desktop_unbind_view"};
  Fn<int32_t(uint32_t, uint32_t)> _updateView{_library, "control_desktop_update_view"};
  Fn<int32_t(uint32_t)> _refresh{_library, "control_desktop_refresh"};
  Fn<int32_t(uint32_t, uint8_t, uint8_t)> _enableCapture{_library, "control_desktop_enable_capture"};
  Fn<VN_PropertyParam_*(uint32_t, int32_t, int32_t)> _getProperty{_library, "control_desktop_get_property"};
  Fn<VN_PropertyParam_*(uint32_t, int32_t, uint8_t, int32_t)> _getChannelProperty{
      _library, "control_desktop_get_channel_property"};
  Fn<int32_t(uint32_t, int32_t, int32_t)> _setProperty{_library, "control_desktop_set_property"};
  Fn<int32_t(uint32_t)> _getControltype{_library, "control_desktop_get_controltype"};

  Fn<DisplaySettings_*(uint32_t, uint8_t)> _getDisplaysettings{_library, "control_desktop_get_displaysettings"};
  Fn<int32_t(uint32_t, DisplaySettings_*)> _releaseDisplaysettings{
      _library, "control_desktop_release_displaysettings"};
  Fn<DisplaySettingItem_*(uint32_t, uint8_t)> _getCurrentDisplaysetting{
      _library, "control_desktop_get_current_displaysetting"};
  Fn<int32_t(uint32_t, DisplaySettingItem_*)> _releaseDisplaysettingItem{
      _library, "control_desktop_release_displaysetting_item"};
  Fn<int32_t(uint32_t, uint8_t)> _requestDisplaysetting{_library, "control_desktop_request_displaysetting"};
  Fn<int32_t(uint32_t, uint16_t, uint16_t, uint32_t, uint8_t, uint8_t)> _changeDisplaysettingEx{
      _library, "control_desktop_change_displaysetting_ex"};
  Fn<int32_t(uint32_t, Text, uint8_t, int32_t, int32_t)> _presetSize{_library, "control_desktop_preset_size"};
  Fn<int32_t(uint32_t, uint8_t, int32_t, int32_t, uint8_t)> _setLimitsize{_library, "control_desktop_set_limitsize"};
  Fn<int32_t(uint32_t, uint8_t, uint8_t)> _switchScreen{_library, "control_desktop_switch_screen"};
  Fn<int32_t(uint32_t)> _rotateClientscreen{_library, "control_desktop_rotate_clientscreen"};
  Fn<int32_t(uint32_t, uint8_t, int, int, int, int)> _calibrateCoordinates{
      _library, "control_desktop_calibrate_coordinates"};
  Fn<int32_t(uint32_t, int)> _createSubdisplayChannel{_library, "control_desktop_create_subdisplay_channel"};
  Fn<int32_t(uint32_t, uint8_t, uint8_t, uint8_t)> _enableSubdisplayChannel{
      _library, "control_desktop_enable_subdisplay_channel"};
  Fn<int32_t(uint32_t, uint8_t)> _enableClientSwitchScreenWithMosue{
      _library, "control_desktop_enable_client_switch_screen_with_mosue"};

  Fn<uint32_t(uint32_t, uint8_t, uint16_t, uint16_t)> _setFollowdisplay{_library, "control_desktop_set_followdisplay"};
  Fn<uint32_t(uint32_t, uint8_t, uint16_t, uint16_t, uint8_t, uint16_t, uint16_t)> _setFollowdisplayex{
      _library, "control_desktop_set_followdisplayex"};
  Fn<Text(uint32_t)> _getFollowdisplayStatus{_library, "control_desktop_get_followdisplay_status"};
  Fn<int32_t(uint32_t, int)> _configExtenddisplayEx{_library, "control_desktop_config_extenddisplay_ex"};
  Fn<Text(uint32_t)> _getExtenddisplayStatus{_library, "control_desktop_get_extenddisplay_status"};

  Fn<int32_t(uint32_t, int, uint8_t, uint8_t, uint8_t)> _setMaxfps{_library, "control_desktop_set_maxfps"};
  Fn<int32_t(uint32_t, int32_t, uint32_t)> _setMode{_library, "control_desktop_set_mode"};
  Fn<int32_t(uint32_t, int32_t, uint8_t)> _switchMode{_library, "control_desktop_switch_mode"};
  Fn<int32_t(uint32_t, uint8_t, uint8_t)> _enablePrtcdesktop{_library, "control_desktop_enable_prtcdesktop"};
  Fn<int32_t(uint32_t, uint8_t, uint8_t, uint8_t)> _setHdrEx{_library, "control_desktop_set_hdr_ex"};
  Fn<int32_t(uint32_t, uint32_t, float, float)> _setEncodeBitrateParam{
      _library, "control_desktop_set_encode_bitrate_param"};
  Fn<int32_t(uint32_t, uint8_t)> _setImageQuality{_library, "control_desktop_set_image_quality"};
  Fn<int32_t(uint32_t)> _queryImageQuality{_library, "control_desktop_query_image_quality"};
  Fn<int32_t(uint32_t, uint8_t)> _enableDesktopthemes{_library, "control_desktop_enable_desktopthemes"};
  Fn<int32_t(uint32_t, uint8_t, uint8_t, uint8_t)> _enablePerformanceDiagnosis{
      _library, "control_desktop_enable_performance_diagnosis"};
  Fn<int32_t(uint32_t, uint8_t, uint8_t)> _enablePerformanceDiagnosisDetail{
      _library, "control_desktop_enable_performance_diagnosis_detail"};

  Fn<int32_t(uint32_t, uint32_t, uint16_t, uint8_t, uint8_t)> _sendKeyWithVkey{
      _library, "control_desktop_send_key_with_vkey"};
  Fn<int32_t(uint32_t, Text, uint16_t, uint8_t, uint8_t)> _sendKeyWithName{
      _library, "control_desktop_send_key_with_name"};
  Fn<int32_t(uint32_t, Text, uint32_t, uint8_t)> _sendKeyString{_library, "control_desktop_send_key_string"};
  Fn<int32_t(uint32_t, Text, Text, uint8_t)> _sendHotkey{_library, "control_desktop_send_hotkey"};
  Fn<int32_t(uint32_t, int32_t)> _sendShortcut{_library, "control_desktop_send_shortcut"};
  Fn<int32_t(uint32_t, uint32_t)> _missionCenter{_library, "control_desktop_mission_center"};
  Fn<int32_t(uint32_t, Text, uint32_t, uint8_t)> _sendAutoUnlock{_library, "control_desktop_send_auto_unlock"};
  Fn<int32_t(uint32_t, uint8_t)> _enableClientIME{_library, "control_desktop_enable_clientIME"};
  Fn<int32_t(uint32_t)> _requestClientIME{_library, "control_desktop_request_clientIME"};

  Fn<int32_t(uint32_t, Text, int, int, int16_t, uint8_t, uint8_t, uint8_t)> _sendMouseMove{
      _library, "control_desktop_send_mouse_move"};
  Fn<int32_t(uint32_t, Text, int, int, uint16_t, uint8_t, int16_t, uint8_t)> _sendMouseButton{
      _library, "control_desktop_send_mouse_button"};
  Fn<int32_t(uint32_t, uint8_t, uint8_t)> _setControlmode{_library, "control_desktop_set_controlmode"};
  Fn<int32_t(uint32_t, uint32_t)> _enableControl{_library, "control_desktop_enable_control"};
  Fn<int32_t(uint32_t, uint32_t)> _enableMousemove{_library, "control_desktop_enable_mousemove"};
  Fn<int32_t(uint32_t, uint8_t)> _enableMousemoveRelative{_library, "control_desktop_enable_mousemove_relative"};
  Fn<int32_t(uint32_t, uint32_t)> _mousemoveRelative{_library, "control_desktop_mousemove_relative"};
  Fn<int32_t(uint32_t, uint32_t, int, int)> _mousepsRelative{_library, "control_desktop_mouseps_relative"};
  Fn<int32_t(uint32_t, uint8_t)> _setClientContorlMode{_library, "control_desktop_set_client_contorl_mode"};
  Fn<int32_t(uint32_t)> _queryClientContorlMode{_library, "control_desktop_query_client_contorl_mode"};

  Fn<int32_t(uint32_t, uint8_t, uint8_t, LUMO_GAMEPAD_DATA_*, uint8_t)> _sendGamepad{
      _library, "control_desktop_send_gamepad"};
  Fn<int32_t(uint32_t, LUMO_DIGIPEN_DATA_*, uint8_t)> _sendDigitalizerpen{
      _library, "control_desktop_send_digitalizerpen"};

  Fn<int32_t(uint32_t)> _trydrawClipboard{_library, "control_desktop_trydraw_clipboard"};
  Fn<int32_t(uint32_t)> _trysetClipboard{_library, "control_desktop_tryset_clipboard"};
  Fn<int32_t(uint32_t, uint8_t, uint8_t)> _syncClipboardToRemote{_library, "control_desktop_sync_clipboard_to_remote"};
  Fn<int32_t(uint32_t, uint8_t, uint8_t)> _syncClipboardFromRemote{
      _library, "control_desktop_sync_clipboard_from_remote"};
  Fn<int32_t(uint32_t, uint8_t)> _enableSpeedLimit{_library, "control_desktop_enable_speed_limit"};

  Fn<int32_t(uint32_t, uint8_t, uint8_t)> _enableDrag{_library, "control_desktop_enable_drag"};
  Fn<VN_POINT_(int32_t, int32_t, int32_t, int16_t, int16_t, uint8_t, int32_t)> _client2image{
      _library, "control_desktop_client2image"};
  Fn<int32_t(int32_t, int32_t, int32_t, int32_t, Text)> _dragEnter{_library, "control_desktop_drag_enter"};
  Fn<int32_t(int32_t, int32_t, int32_t, int32_t)> _dragOver{_library, "control_desktop_drag_over"};
  Fn<int32_t(int32_t, int32_t, int32_t, int32_t, Text)> _dragDrop{_library, "control_desktop_drag_drop"};
  Fn<int32_t(int32_t, int32_t, int32_t, int32_t)> _dragLeave{_library, "control_desktop_drag_leave"};
  Fn<int32_t(int32_t, int32_t)> _checkRemoteDragDrop{_library, "control_desktop_check_remote_drag_drop"};

  Fn<int32_t(uint32_t, uint8_t, uint8_t)> _enableBlackscreen2{_library, "control_desktop_enable_blackscreen2"};
  Fn<int32_t(uint32_t, uint8_t)> _enableBlackscreen{_library, "control_desktop_enable_blackscreen"};
  Fn<int32_t(uint32_t)> _querySupportBlackscreen{_library, "control_desktop_query_support_blackscreen"};
  Fn<int32_t(uint32_t)> _queryBlackscreen{_library, "control_desktop_query_blackscreen"};
  Fn<int32_t(uint32_t, uint8_t)> _sendLockScreen{_library, "control_desktop_send_lock_screen"};
  Fn<int32_t(uint32_t, uint8_t)> _queryClientDeviceStatus{_library, "control_desktop_query_client_device_status"};

  Fn<int32_t(uint32_t, Text, uint8_t)> _recordStart{_library, "control_desktop_record_start"};
  Fn<int32_t(uint32_t, uint8_t)> _recordStop{_library, "control_desktop_record_stop"};
  Fn<int32_t(uint32_t, uint8_t, Text)> _snap{_library, "control_desktop_snap"};

  Fn<int32_t(uint32_t, uint8_t, uint8_t)> _enableWhiteboard{_library, "control_desktop_enable_whiteboard"};
  Fn<int32_t(uint32_t, uint8_t, uint8_t)> _enableWhiteboardDoodle{_library, "control_desktop_enable_whiteboard_doodle"};
  Fn<LUMO_RGBPALETTE_*(uint8_t, uint8_t, uint8_t)> _createRgbPalette{_library, "control_desktop_create_rgb_palette"};
  Fn<int32_t(uint32_t, uint16_t, uint16_t, LUMO_RGBPALETTE_*, Text, uint8_t)> _whiteboardSetstyle{
      _library, "control_desktop_whiteboard_setstyle"};

  Fn<int32_t(uint32_t, Text)> _sendChatmessage{_library, "control_desktop_send_chatmessage"};
  Fn<int32_t(uint32_t, int)> _requestTwowayAudio{_library, "control_desktop_request_twoway_audio"};
  Fn<int32_t(uint32_t, int, int)> _requstKeymouseAuth{_library, "control_desktop_requst_keymouse_auth"};
  Fn<int32_t(uint32_t, uint64_t)> _sendPermissions{_library, "control_desktop_send_permissions"};
  Fn<int32_t(uint32_t, Text, Text, uint8_t, uint8_t, uint64_t)> _changeControlRequest{
      _library, "control_desktop_change_control_request"};

  Fn<uint32_t(uint32_t, uint8_t)> _setSeamless{_library, "control_desktop_set_seamless"};
  Fn<int32_t(uint32_t, uint32_t, uint8_t, Text)> _startClientSeamless{_library, "control_desktop_start_client_seamless"};
  Fn<Text(uint32_t)> _getSeamlessStatus{_library, "control_desktop_get_seamless_status"};

  Fn<int32_t(uint32_t, int, uint32_t, Text, Text, Text, uint64_t)> _enableClouddisk{
      _library, "control_desktop_enable_clouddisk"};
  Fn<int32_t(uint32_t)> _supportAireport{_library, "control_desktop_support_aireport"};
  Fn<int32_t(uint32_t, uint8_t)> _aireportStart{_library, "control_desktop_aireport_start"};
  Fn<int32_t(uint32_t)> _sendPrints{_library, "control_desktop_send_prints"};
  Fn<int32_t(uint32_t, int)> _requstRemoteUpdate{_library, "control_desktop_requst_remote_update"};

  Fn<int32_t(uint32_t, uint8_t)> _setAuxiliarychannelMode{_library, "control_desktop_set_auxiliarychannel_mode"};
  Fn<int32_t(uint32_t, uint32_t)> _setAuxiliarychannel{_library, "control_desktop_set_auxiliarychannel"};
};
