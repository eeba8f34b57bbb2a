// Session features of the remote-desktop binding: privacy, recording, whiteboard, chat,
// permissions, seamless mode, cloud disk and the auxiliary channel.

#include "native_utf8.h"
#include "native_widths.h"
#include "secret_native_utf8.h"
#include "vn_core_link_control_desktop_interface.h"

using namespace vn::core_link::widths;
using vn::c_adapter::NativeUtf8;

qint64 VNCoreLinkControlDesktopInterface::control_desktop_enable_blackscreen2(qint64 pluginId,
                                                                              qint64 enable,
                                                                              qint64 workingMode) {
  return _enableBlackscreen2(u32(pluginId), u8(enable), u8(workingMode));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_enable_blackscreen(qint64 pluginId,
                                                                             qint64 enable) {
  return _enableBlackscreen(u32(pluginId), u8(enable));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_query_support_blackscreen(
    qint64 pluginId) {
  return _querySupportBlackscreen(u32(pluginId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_query_blackscreen(qint64 pluginId) {
  return _queryBlackscreen(u32(pluginId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_send_lock_screen(qint64 pluginId) {
  return _sendLockScreen(u32(pluginId), 0);
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_query_client_device_status(qint64 pluginId) {
  return _queryClientDeviceStatus(u32(pluginId), 0);
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_record_start(qint64 pluginId,
                                                                       const QString& filePath,
                                                                       qint64 channelId) {
  const NativeUtf8 path(filePath);
  return _recordStart(u32(pluginId), path.get(), u8(channelId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_record_stop(qint64 pluginId,
                                                                      qint64 channelId) {
  return _recordStop(u32(pluginId), u8(channelId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_snap(qint64 pluginId, qint64 channelId,
                                                               const QString& filePath) {
  const NativeUtf8 path(filePath);
  return _snap(u32(pluginId), u8(channelId), path.get());
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_enable_whiteboard(qint64 pluginId,
                                                                            qint64 enable,
                                                                            qint64 channelId) {
  return _enableWhiteboard(u32(pluginId), u8(enable), u8(channelId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_enable_whiteboard_doodle(
    qint64 pluginId, qint64 enable, qint64 channelId) {
  return _enableWhiteboardDoodle(u32(pluginId), u8(enable), u8(channelId));
}

LUMO_RGBPALETTE_* VNCoreLinkControlDesktopInterface::control_desktop_create_rgb_palette(qint64 blue,
                                                                                       qint64 green,
                                                                                       qint64 red) {
  return _createRgbPalette(u8(blue), u8(green), u8(red));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_whiteboard_setstyle(
    qint64 pluginId, qint64 tool, qint64 size, LUMO_RGBPALETTE_* colour, qint64 channelId) {
  const NativeUtf8 empty(QString{});
  return _whiteboardSetstyle(u32(pluginId), u16(tool), u16(size), colour, empty.get(), u8(channelId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_send_chatmessage(qint64 pluginId,
                                                                           const QString& message) {
  const NativeUtf8 text(message);
  return _sendChatmessage(u32(pluginId), text.get());
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_request_twoway_audio(qint64 pluginId,
                                                                               qint64 code) {
  return _requestTwowayAudio(u32(pluginId), i32(code));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_requst_keymouse_auth(qint64 pluginId,
                                                                               qint64 kind,
                                                                               qint64 value) {
  return _requstKeymouseAuth(u32(pluginId), i32(kind), i32(value));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_send_permissions(qint64 pluginId,
                                                                           quint64 permissions) {
  return _sendPermissions(u32(pluginId), permissions);
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_change_control_request(
    qint64 pluginId, const QString& fastCode, const QString& handOverCode, qint64 action,
    quint64 flags) {
  const NativeUtf8 code(fastCode);
  const vn::core_link::SecretNativeUtf8 handOver(handOverCode);
  return _changeControlRequest(u32(pluginId), code.get(), handOver.get(), 4, u8(action), flags);
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_set_seamless(qint64 pluginId, qint64 mode) {
  return _setSeamless(u32(pluginId), u8(mode));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_start_client_seamless(
    qint64 pluginId, const QString& target) {
  const NativeUtf8 text(target);
  return _startClientSeamless(u32(pluginId), 0, 1, text.get());
}

const char* VNCoreLinkControlDesktopInterface::control_desktop_get_seamless_status(qint64 pluginId) {
  return _getSeamlessStatus(u32(pluginId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_enable_clouddisk(
    qint64 pluginId, qint64 mode, qint64 addressLength, const QString& address,
    const QString& userName, const QString& password, quint64 totalSize) {
  const NativeUtf8 nativeAddress(address);
  const NativeUtf8 nativeUser(userName);
  const vn::core_link::SecretNativeUtf8 nativePassword(password);
  return _enableClouddisk(u32(pluginId), i32(mode), u32(addressLength), nativeAddress.get(),
                          nativeUser.get(), nativePassword.get(), totalSize);
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_support_aireport(qint64 pluginId) {
  return _supportAireport(u32(pluginId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_aireport_start(qint64 pluginId,
                                                                         qint64 start) {
  return _aireportStart(u32(pluginId), u8(start));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_send_prints(qint64 pluginId) {
  return _sendPrints(u32(pluginId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_requst_remote_update(qint64 pluginId,
                                                                               qint64 update) {
  return _requstRemoteUpdate(u32(pluginId), i32(update));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_set_auxiliarychannel_mode(
    qint64 pluginId, qint64 supported) {
  return _setAuxiliarychannelMode(u32(pluginId), u8(supported));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_set_auxiliarychannel(
    qint64 pluginId, qint64 auxiliaryPluginId) {
  return _setAuxiliarychannel(u32(pluginId), u32(auxiliaryPluginId));
}
