// _IVNPluginDesktopInterfaceKeyboardAndMouse: the local pointer, gamepad, pen, drops and
// clipboard of the session, carried to the remote desktop. Pointer, gamepad and pen events come
// many times a second, so their paths log nothing and copy at most one text or record.

#include "vn_core_link_control_desktop_interface.h"
#include "vn_logger.h"
#include "vn_plugin_desktop_connector.h"
#include "vn_plugin_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kAuthCombined = 0;
constexpr qint64 kAuthKeyMouse = 1;
constexpr qint64 kAuthClipboardText = 2;
constexpr qint64 kAuthClipboardFile = 3;
constexpr qint64 kActionCancel = 6;
constexpr qint64 kActionEnable = 5;
constexpr qint64 kActionDisable = 3;

}  // namespace

bool VNPluginDesktopConnector::sendMouseMove(qint64 x, qint64 y, VNMouseType type, qint64 channelId,
                                             const std::optional<QString>& control) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_send_mouse_move(*pid, getControlDesc(type, control), x, y, channelId, 0, 0) == 0;
}

bool VNPluginDesktopConnector::sendMouseDown(qint64 x, qint64 y, VNMouseType type, qint64 channelId,
                                             const std::optional<QString>& control) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_send_mouse_button(*pid, getControlDesc(type, control), x, y,
                                                        getMouseButtonMask(type, true), channelId, 0) == 0;
}

bool VNPluginDesktopConnector::sendMouseUp(qint64 x, qint64 y, VNMouseType type, qint64 channelId,
                                           const std::optional<QString>& control) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_send_mouse_button(*pid, getControlDesc(type, control), x, y,
                                                        getMouseButtonMask(type, false), channelId, 0) == 0;
}

bool VNPluginDesktopConnector::sendMouseWheel(qint64 delta, qint64 x, qint64 y, VNMouseType type, qint64 channelId) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  const int code = type == VNMouseType::hwheel ? getMouseButtonMask(VNMouseType::hwheel)
                                               : getMouseButtonMask(VNMouseType::wheel);
  return _desktopLib->control_desktop_send_mouse_button(*pid, QString(), x, y, code, channelId, delta) == 0;
}

bool VNPluginDesktopConnector::sendMouseHover(qint64 channelId, qint64 x, qint64 y, VNMouseType type, bool isOriginal,
                                              bool isRelative) {
  Q_UNUSED(type)
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_send_mouse_move(*pid, QString(), x, y, channelId, isOriginal ? 1 : 0,
                                                      isRelative ? 1 : 0) == 0;
}

bool VNPluginDesktopConnector::_setGameMouse(bool enable) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  const std::optional<RDesktopPropertyModel> support = _getProperty(RDesktopPropertyId::relativeMouse);
  if (!support) return false;
  const bool supported = support->valueInt == 1;
  VNPluginMgr::share().releasePropertyparam(support->record);
  if (!supported) return false;
  return _desktopLib->control_desktop_enable_mousemove_relative(*pid, enable ? 1 : 0) == 0;
}

bool VNPluginDesktopConnector::_setRemoteMouse(bool enable) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_mousemove_relative(*pid, enable ? 1 : 0) == 0;
}

bool VNPluginDesktopConnector::_setMouseSensitivity(qint64 sensitivity, qint64 x, qint64 y) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_mouseps_relative(*pid, sensitivity, x, y) == 0;
}

bool VNPluginDesktopConnector::_setShowMouse(bool show, qint64 flag) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_set_controlmode(*pid, show ? 1 : 2, flag) == 0;
}

bool VNPluginDesktopConnector::setEnableControl(bool enable) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  if (_desktopLib->control_desktop_enable_control(*pid, enable ? 1 : 0) != 0) return false;
  return _desktopLib->control_desktop_enable_mousemove(*pid, enable ? 1 : 0) == 0;
}

std::optional<qint64> VNPluginDesktopConnector::controlDesktopEnableClientSwitchScreenWithMouse(bool enable) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid) return -1;
  if (!_desktopLib) return std::nullopt;
  VnLogger::debug(u"[vn_plugin_desktop]controlDesktopEnableClientSwitchScreenWithMouse enable:"_s +
                  (enable ? u"true"_s : u"false"_s));
  return _desktopLib->control_desktop_enable_client_switch_screen_with_mosue(*pid, enable ? 1 : 0);
}

bool VNPluginDesktopConnector::_sendShortcutKeys(qint64 id) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_send_shortcut(*pid, id) == 0;
}

bool VNPluginDesktopConnector::_sendMacShortcutKeys(qint64 id) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_mission_center(*pid, id) == 0;
}

bool VNPluginDesktopConnector::_controlDesktopSendShortcut(qint64 id) { return _sendShortcutKeys(id); }

LUMO_GAMEPAD_DATA_ VNPluginDesktopConnector::_toNativeGamepadData(const LumoGamepadDataValue& value) {
  LUMO_GAMEPAD_DATA_ record{};
  record.buttons = static_cast<int32_t>(value.btn);
  record.leftStickX = static_cast<int16_t>(value.lx);
  record.leftStickY = static_cast<int16_t>(value.ly);
  record.rightStickX = static_cast<int16_t>(value.rx);
  record.rightStickY = static_cast<int16_t>(value.ry);
  record.leftTrigger = static_cast<int16_t>(value.lt);
  record.rightTrigger = static_cast<int16_t>(value.rt);
  return record;
}

LUMO_DIGIPEN_DATA_ VNPluginDesktopConnector::_toNativeDigiPenData(const DigiPenData& pen) {
  // Value-initialised: byte 10, the reserved bytes and the padding go out as 0.
  LUMO_DIGIPEN_DATA_ record{};
  record.x = static_cast<int16_t>(pen.x);
  record.y = static_cast<int16_t>(pen.y);
  record.inContact = pen.inContact;
  record.inRange = pen.inRange;
  record.barrel = pen.barrel;
  record.inverted = pen.inverted;
  record.eraser = pen.eraser;
  record.secondBarrel = pen.secondButton;
  record.byte11 = pen.spareFlag;
  record.tiltX = static_cast<uint32_t>(pen.tiltX);
  record.tiltY = static_cast<uint32_t>(pen.tiltY);
  record.pressure = pen.pressure;
  record.rotation = pen.rotation;
  return record;
}

bool VNPluginDesktopConnector::sendGamepadEvent(qint64 channelId, qint64 unused, const LumoGamepadDataValue& value,
                                                qint64 index) {
  Q_UNUSED(unused)
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  // The binding copies the record into native memory for the call and frees it on every path.
  return _desktopLib->control_desktop_send_gamepad(*pid, index, _toNativeGamepadData(value), channelId) == 0;
}

bool VNPluginDesktopConnector::sendTabletEvent(qint64 channelId, const DigiPenData& pen) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_send_digitalizerpen(*pid, _toNativeDigiPenData(pen), channelId) == 0;
}

QPoint VNPluginDesktopConnector::client2Image(qint64 channelId, qint64 x, qint64 y, qint64 unused, qint64 width,
                                              qint64 height) {
  Q_UNUSED(unused)
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return {0, 0};
  const VN_POINT_ point = _desktopLib->control_desktop_client2image(*pid, x, y, width, height, channelId);
  return {point.x, point.y};
}

void VNPluginDesktopConnector::handleDragEnter(qint64 channelId, qint64 x, qint64 y, const QString& files) {
  const std::optional<qint64> pid = _pluginId();
  if (pid && _desktopLib) _desktopLib->control_desktop_drag_enter(*pid, x, y, channelId, files);
}

void VNPluginDesktopConnector::handleDragOver(qint64 channelId, qint64 x, qint64 y) {
  const std::optional<qint64> pid = _pluginId();
  if (pid && _desktopLib) _desktopLib->control_desktop_drag_over(*pid, x, y, channelId);
}

void VNPluginDesktopConnector::handleDragLeave(qint64 channelId, qint64 x, qint64 y) {
  const std::optional<qint64> pid = _pluginId();
  if (pid && _desktopLib) _desktopLib->control_desktop_drag_leave(*pid, x, y, channelId);
}

void VNPluginDesktopConnector::handleDragDrop(qint64 channelId, qint64 x, qint64 y, const QString& files) {
  const std::optional<qint64> pid = _pluginId();
  if (pid && _desktopLib) _desktopLib->control_desktop_drag_drop(*pid, x, y, channelId, files);
}

void VNPluginDesktopConnector::checkRemoteDragDrop(qint64 channelId) {
  const std::optional<qint64> pid = _pluginId();
  if (pid && _desktopLib) _desktopLib->control_desktop_check_remote_drag_drop(*pid, channelId);
}

void VNPluginDesktopConnector::trySetClipboard() {
  const std::optional<qint64> pid = _pluginId();
  if (pid && _desktopLib) _desktopLib->control_desktop_tryset_clipboard(*pid);
}

void VNPluginDesktopConnector::tryDrawClipobard() {
  const std::optional<qint64> pid = _pluginId();
  if (pid && _desktopLib) _desktopLib->control_desktop_trydraw_clipboard(*pid);
}

bool VNPluginDesktopConnector::_setAcceptClipboardContent(bool enable, bool second) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_sync_clipboard_from_remote(*pid, enable ? 1 : 0, second ? 1 : 0) == 0;
}

bool VNPluginDesktopConnector::_setSendClipboardContent(bool enable, bool second) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  return _desktopLib->control_desktop_sync_clipboard_to_remote(*pid, enable ? 1 : 0, second ? 1 : 0) == 0;
}

bool VNPluginDesktopConnector::_setRequestKeyMouseClipDragDropAuth(bool clip, bool dragdrop, bool keymouse) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  const qint64 bits = (keymouse ? 1 : 0) | (clip ? 2 : 0) | (dragdrop ? 4 : 0);
  return _desktopLib->control_desktop_requst_keymouse_auth(*pid, kAuthCombined, bits) == 0;
}

bool VNPluginDesktopConnector::requestAuth(qint64 kind, bool cancle, bool enable) {
  const std::optional<qint64> pid = _pluginId();
  if (!pid || !_desktopLib) return false;
  const qint64 action = cancle ? kActionCancel : (enable ? kActionEnable : kActionDisable);
  return _desktopLib->control_desktop_requst_keymouse_auth(*pid, kind, action) == 0;
}

bool VNPluginDesktopConnector::setOperateRemoteMouse(bool cancle, bool enable) {
  return requestAuth(kAuthKeyMouse, cancle, enable);
}

bool VNPluginDesktopConnector::setSyncClipboardText(bool cancle, bool enable) {
  return requestAuth(kAuthClipboardText, cancle, enable);
}

bool VNPluginDesktopConnector::setClipboardFileTransfer(bool cancle, bool enable) {
  return requestAuth(kAuthClipboardFile, cancle, enable);
}
