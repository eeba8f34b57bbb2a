// Input, clipboard and drag and drop of the remote-desktop binding.

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "native_utf8.h"
#include "native_widths.h"
#include "secret_native_utf8.h"
#include "vn_core_link_control_desktop_interface.h"

using namespace vn::core_link::widths;
using vn::c_adapter::NativeUtf8;

namespace {

// A caller-built record in native memory for the length of one call; freed on every way out.
template <typename Record>
class NativeRecordCopy final {
 public:
  explicit NativeRecordCopy(const Record& filled) : _record(static_cast<Record*>(std::malloc(sizeof(Record)))) {
    if (!_record) {
      throw std::bad_alloc();
    }
    std::memcpy(_record.get(), &filled, sizeof(Record));
  }
  Record* get() const { return _record.get(); }

 private:
  struct Free {
    void operator()(Record* record) const { std::free(record); }
  };
  std::unique_ptr<Record, Free> _record;
};

}  // namespace

qint64 VNCoreLinkControlDesktopInterface::control_desktop_send_key_with_vkey(qint64 pluginId,
                                                                             qint64 virtualKey,
                                                                             qint64 released,
                                                                             qint64 lockState) {
  return _sendKeyWithVkey(u32(pluginId), u32(virtualKey), u16(released), u8(lockState), 0);
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_send_key_with_name(qint64 pluginId,
                                                                             const QString& keyName,
                                                                             qint64 released,
                                                                             qint64 flag) {
  const NativeUtf8 name(keyName);
  return _sendKeyWithName(u32(pluginId), name.get(), u16(released), u8(flag), 0);
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_send_key_string(qint64 pluginId,
                                                                          const QString& text,
                                                                          qint64 length) {
  const NativeUtf8 native(text);
  return _sendKeyString(u32(pluginId), native.get(), u32(length), 0);
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_send_hotkey(qint64 pluginId,
                                                                      const QString& key,
                                                                      const QString& modifiers) {
  const NativeUtf8 nativeKey(key);
  const NativeUtf8 nativeModifiers(modifiers);
  return _sendHotkey(u32(pluginId), nativeKey.get(), nativeModifiers.get(), 0);
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_send_shortcut(qint64 pluginId,
                                                                        qint64 shortcut) {
  return _sendShortcut(u32(pluginId), i32(shortcut));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_mission_center(qint64 pluginId,
                                                                         qint64 shortcut) {
  return _missionCenter(u32(pluginId), u32(shortcut));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_send_auto_unlock(qint64 pluginId,
                                                                           const QString& password,
                                                                           qint64 length) {
  const vn::core_link::SecretNativeUtf8 native(password);
  return _sendAutoUnlock(u32(pluginId), native.get(), u32(length), 0);
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_enable_clientIME(qint64 pluginId,
                                                                           qint64 enable) {
  return _enableClientIME(u32(pluginId), u8(enable));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_request_clientIME(qint64 pluginId) {
  return _requestClientIME(u32(pluginId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_send_mouse_move(
    qint64 pluginId, const QString& buttonText, qint64 x, qint64 y, qint64 channelId,
    qint64 cursorFlag, qint64 relative) {
  const NativeUtf8 text(buttonText);
  return _sendMouseMove(u32(pluginId), text.get(), i32(x), i32(y), 0, u8(channelId), u8(cursorFlag),
                        u8(relative));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_send_mouse_button(
    qint64 pluginId, const QString& buttonText, qint64 x, qint64 y, qint64 code, qint64 channelId,
    qint64 wheelDelta) {
  const NativeUtf8 text(buttonText);
  return _sendMouseButton(u32(pluginId), text.get(), i32(x), i32(y), u16(code), u8(channelId),
                          i16(wheelDelta), 0);
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_set_controlmode(qint64 pluginId,
                                                                          qint64 mode,
                                                                          qint64 showRemoteCursor) {
  return _setControlmode(u32(pluginId), u8(mode), u8(showRemoteCursor));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_enable_control(qint64 pluginId,
                                                                         qint64 enable) {
  return _enableControl(u32(pluginId), u32(enable));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_enable_mousemove(qint64 pluginId,
                                                                           qint64 enable) {
  return _enableMousemove(u32(pluginId), u32(enable));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_enable_mousemove_relative(qint64 pluginId,
                                                                                    qint64 enable) {
  return _enableMousemoveRelative(u32(pluginId), u8(enable));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_mousemove_relative(qint64 pluginId,
                                                                             qint64 enable) {
  return _mousemoveRelative(u32(pluginId), u32(enable));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_mouseps_relative(qint64 pluginId,
                                                                           qint64 sensitivity,
                                                                           qint64 x, qint64 y) {
  return _mousepsRelative(u32(pluginId), u32(sensitivity), i32(x), i32(y));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_set_client_contorl_mode(qint64 pluginId,
                                                                                  qint64 touchMode) {
  return _setClientContorlMode(u32(pluginId), u8(touchMode));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_query_client_contorl_mode(
    qint64 pluginId) {
  return _queryClientContorlMode(u32(pluginId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_send_gamepad(
    qint64 pluginId, qint64 gamepadNumber, const LUMO_GAMEPAD_DATA_& state, qint64 channelId) {
  const NativeRecordCopy<LUMO_GAMEPAD_DATA_> record(state);
  return _sendGamepad(u32(pluginId), 1, u8(gamepadNumber), record.get(), u8(channelId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_send_digitalizerpen(
    qint64 pluginId, const LUMO_DIGIPEN_DATA_& event, qint64 channelId) {
  const NativeRecordCopy<LUMO_DIGIPEN_DATA_> record(event);
  return _sendDigitalizerpen(u32(pluginId), record.get(), u8(channelId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_trydraw_clipboard(qint64 pluginId) {
  return _trydrawClipboard(u32(pluginId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_tryset_clipboard(qint64 pluginId) {
  return _trysetClipboard(u32(pluginId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_sync_clipboard_to_remote(
    qint64 pluginId, qint64 sendText, qint64 sendFiles) {
  return _syncClipboardToRemote(u32(pluginId), u8(sendText), u8(sendFiles));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_sync_clipboard_from_remote(
    qint64 pluginId, qint64 acceptText, qint64 acceptFiles) {
  return _syncClipboardFromRemote(u32(pluginId), u8(acceptText), u8(acceptFiles));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_enable_speed_limit(qint64 pluginId,
                                                                             qint64 enable) {
  return _enableSpeedLimit(u32(pluginId), u8(enable));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_enable_drag(qint64 pluginId, qint64 enable,
                                                                      qint64 channelId) {
  return _enableDrag(u32(pluginId), u8(enable), u8(channelId));
}

VN_POINT_ VNCoreLinkControlDesktopInterface::control_desktop_client2image(
    qint64 pluginId, qint64 x, qint64 y, qint64 viewWidth, qint64 viewHeight, qint64 channelId) {
  return _client2image(i32(pluginId), i32(x), i32(y), i16(viewWidth), i16(viewHeight), 1,
                       i32(channelId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_drag_enter(qint64 pluginId, qint64 x,
                                                                     qint64 y, qint64 channelId,
                                                                     const QString& files) {
  const NativeUtf8 paths(files);
  return _dragEnter(i32(pluginId), i32(x), i32(y), i32(channelId), paths.get());
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_drag_over(qint64 pluginId, qint64 x,
                                                                    qint64 y, qint64 channelId) {
  return _dragOver(i32(pluginId), i32(x), i32(y), i32(channelId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_drag_drop(qint64 pluginId, qint64 x,
                                                                    qint64 y, qint64 channelId,
                                                                    const QString& files) {
  const NativeUtf8 paths(files);
  return _dragDrop(i32(pluginId), i32(x), i32(y), i32(channelId), paths.get());
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_drag_leave(qint64 pluginId, qint64 x,
                                                                     qint64 y, qint64 channelId) {
  return _dragLeave(i32(pluginId), i32(x), i32(y), i32(channelId));
}

qint64 VNCoreLinkControlDesktopInterface::control_desktop_check_remote_drag_drop(qint64 pluginId,
                                                                                 qint64 channelId) {
  return _checkRemoteDragDrop(i32(pluginId), i32(channelId));
}
