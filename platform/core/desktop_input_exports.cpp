// The core's remote-desktop input, clipboard and drag-and-drop functions. Gamepad and pen records
// are logged as their fields plus the record's raw bytes, so a test sees every byte it sent.

#include <QtCore/QByteArray>

#include <cstring>

#include "call_log.h"
#include "live_display.h"
#include "live_display_input.h"
#include "standin_calls.h"
#include "standin_core.h"
#include "standin_export.h"
#include "standin_records.h"

using namespace Qt::Literals::StringLiterals;
using vn::core_standin::CallLog;
using vn::core_standin::LiveDisplays;
using vn::core_standin::StandinCore;
using vn::core_standin::calls::answer;
using vn::core_standin::calls::logCall;
using vn::core_standin::calls::num;
using vn::core_standin::calls::scripted;

namespace {

QJsonValue recordBytes(const void* record, size_t size) {
  return QString::fromLatin1(QByteArray(static_cast<const char*>(record), qsizetype(size)).toHex());
}

QJsonValue gamepadFields(const LUMO_GAMEPAD_DATA_* state) {
  if (state == nullptr) {
    return QJsonValue::Null;
  }
  return QJsonObject{{u"buttons"_s, state->buttons},         {u"leftStickX"_s, state->leftStickX},
                     {u"leftStickY"_s, state->leftStickY},   {u"rightStickX"_s, state->rightStickX},
                     {u"rightStickY"_s, state->rightStickY}, {u"leftTrigger"_s, state->leftTrigger},
                     {u"rightTrigger"_s, state->rightTrigger}, {u"bytes"_s, recordBytes(state, sizeof *state)}};
}

QJsonValue penFields(const LUMO_DIGIPEN_DATA_* pen) {
  if (pen == nullptr) {
    return QJsonValue::Null;
  }
  return QJsonObject{{u"x"_s, pen->x},
                     {u"y"_s, pen->y},
                     {u"inContact"_s, pen->inContact},
                     {u"inRange"_s, pen->inRange},
                     {u"barrel"_s, pen->barrel},
                     {u"inverted"_s, pen->inverted},
                     {u"eraser"_s, pen->eraser},
                     {u"secondBarrel"_s, pen->secondBarrel},
                     {u"zero"_s, pen->zero},
                     {u"byte11"_s, pen->byte11},
                     {u"reserved"_s, QJsonArray{pen->reserved[0], pen->reserved[1], pen->reserved[2]}},
                     {u"tiltX"_s, num(pen->tiltX)},
                     {u"tiltY"_s, num(pen->tiltY)},
                     {u"pressure"_s, num(pen->pressure)},
                     {u"rotation"_s, num(pen->rotation)},
                     {u"bytes"_s, recordBytes(pen, sizeof *pen)}};
}

}  // namespace

VN_STANDIN_EXPORT int32_t control_desktop_send_key_with_vkey(uint32_t id, uint32_t vkey, uint16_t released,
                                                             uint8_t lock, uint8_t fixed0) {
  const auto ret = static_cast<int32_t>(answer("control_desktop_send_key_with_vkey",
                                     QJsonArray{num(id), num(vkey), num(released), num(lock), num(fixed0)}));
  if (LiveDisplays::instance().isLive(id)) {
    const auto live = LiveDisplays::instance().input(id);
    return live && live->key(vkey, released != 0, lock) ? ret : -1;
  }
  return ret;
}

VN_STANDIN_EXPORT int32_t control_desktop_send_key_with_name(uint32_t id, const char* name,
                                                             uint16_t released, uint8_t flag,
                                                             uint8_t fixed0) {
  const auto ret = static_cast<int32_t>(
      answer("control_desktop_send_key_with_name",
             QJsonArray{num(id), CallLog::text(name), num(released), num(flag), num(fixed0)}));
  if (LiveDisplays::instance().isLive(id)) {
    const auto live = LiveDisplays::instance().input(id);
    return live && live->keyNames(QString::fromUtf8(name == nullptr ? "" : name), released != 0) ? ret : -1;
  }
  return ret;
}

// Typed text may be a password, so the log keeps only its digest.
VN_STANDIN_EXPORT int32_t control_desktop_send_key_string(uint32_t id, const char* text, uint32_t length,
                                                          uint8_t fixed0) {
  const auto ret = static_cast<int32_t>(answer("control_desktop_send_key_string",
                                     QJsonArray{num(id), CallLog::secretText(text), num(length), num(fixed0)}));
  if (LiveDisplays::instance().isLive(id)) {
    const auto live = LiveDisplays::instance().input(id);
    return live && live->typeText(QString::fromUtf8(text == nullptr ? "" : text)) ? ret : -1;
  }
  return ret;
}

VN_STANDIN_EXPORT int32_t control_desktop_send_hotkey(uint32_t id, const char* key, const char* modifiers,
                                                      uint8_t fixed0) {
  const auto ret = static_cast<int32_t>(
      answer("control_desktop_send_hotkey",
             QJsonArray{num(id), CallLog::text(key), CallLog::text(modifiers), num(fixed0)}));
  if (LiveDisplays::instance().isLive(id)) {
    const auto live = LiveDisplays::instance().input(id);
    return live && live->hotkey(QString::fromUtf8(key == nullptr ? "" : key), QString::fromUtf8(modifiers == nullptr ? "" : modifiers)) ? ret : -1;
  }
  return ret;
}

VN_STANDIN_EXPORT int32_t control_desktop_send_shortcut(uint32_t id, int32_t shortcut) {
  return static_cast<int32_t>(answer("control_desktop_send_shortcut", QJsonArray{num(id), num(shortcut)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_mission_center(uint32_t id, uint32_t shortcut) {
  return static_cast<int32_t>(answer("control_desktop_mission_center", QJsonArray{num(id), num(shortcut)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_send_auto_unlock(uint32_t id, const char* password,
                                                           uint32_t length, uint8_t fixed0) {
  return static_cast<int32_t>(answer("control_desktop_send_auto_unlock",
                                     QJsonArray{num(id), CallLog::secretText(password), num(length), num(fixed0)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_enable_clientIME(uint32_t id, uint8_t enable) {
  return static_cast<int32_t>(answer("control_desktop_enable_clientIME", QJsonArray{num(id), num(enable)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_request_clientIME(uint32_t id) {
  return static_cast<int32_t>(answer("control_desktop_request_clientIME", QJsonArray{num(id)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_send_mouse_move(uint32_t id, const char* button, int x, int y,
                                                          int16_t fixed0, uint8_t channel, uint8_t cursor,
                                                          uint8_t relative) {
  const auto ret = static_cast<int32_t>(answer("control_desktop_send_mouse_move",
                                     QJsonArray{num(id), CallLog::text(button), num(x), num(y), num(fixed0),
                                                num(channel), num(cursor), num(relative)}));
  if (LiveDisplays::instance().isLive(id)) {
    const auto live = LiveDisplays::instance().input(id);
    return live && live->moveTo(x, y, relative != 0) ? ret : -1;
  }
  return ret;
}

VN_STANDIN_EXPORT int32_t control_desktop_send_mouse_button(uint32_t id, const char* button, int x, int y,
                                                            uint16_t code, uint8_t channel, int16_t delta,
                                                            uint8_t fixed0) {
  const auto ret = static_cast<int32_t>(answer("control_desktop_send_mouse_button",
                                     QJsonArray{num(id), CallLog::text(button), num(x), num(y), num(code),
                                                num(channel), num(delta), num(fixed0)}));
  if (LiveDisplays::instance().isLive(id)) {
    const auto live = LiveDisplays::instance().input(id);
    return live && live->button(code, x, y, delta) ? ret : -1;
  }
  return ret;
}

VN_STANDIN_EXPORT int32_t control_desktop_set_controlmode(uint32_t id, uint8_t mode, uint8_t cursor) {
  return static_cast<int32_t>(
      answer("control_desktop_set_controlmode", QJsonArray{num(id), num(mode), num(cursor)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_enable_control(uint32_t id, uint32_t enable) {
  return static_cast<int32_t>(answer("control_desktop_enable_control", QJsonArray{num(id), num(enable)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_enable_mousemove(uint32_t id, uint32_t enable) {
  return static_cast<int32_t>(answer("control_desktop_enable_mousemove", QJsonArray{num(id), num(enable)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_enable_mousemove_relative(uint32_t id, uint8_t enable) {
  return static_cast<int32_t>(
      answer("control_desktop_enable_mousemove_relative", QJsonArray{num(id), num(enable)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_mousemove_relative(uint32_t id, uint32_t enable) {
  return static_cast<int32_t>(answer("control_desktop_mousemove_relative", QJsonArray{num(id), num(enable)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_mouseps_relative(uint32_t id, uint32_t sensitivity, int x, int y) {
  return static_cast<int32_t>(answer("control_desktop_mouseps_relative",
                                     QJsonArray{num(id), num(sensitivity), num(x), num(y)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_set_client_contorl_mode(uint32_t id, uint8_t mode) {
  return static_cast<int32_t>(
      answer("control_desktop_set_client_contorl_mode", QJsonArray{num(id), num(mode)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_query_client_contorl_mode(uint32_t id) {
  return static_cast<int32_t>(answer("control_desktop_query_client_contorl_mode", QJsonArray{num(id)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_send_gamepad(uint32_t id, uint8_t fixed1, uint8_t number,
                                                       const LUMO_GAMEPAD_DATA_* state, uint8_t channel) {
  return static_cast<int32_t>(
      answer("control_desktop_send_gamepad",
             QJsonArray{num(id), num(fixed1), num(number), gamepadFields(state), num(channel)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_send_digitalizerpen(uint32_t id, const LUMO_DIGIPEN_DATA_* pen,
                                                              uint8_t channel) {
  return static_cast<int32_t>(
      answer("control_desktop_send_digitalizerpen", QJsonArray{num(id), penFields(pen), num(channel)}));
}

// The app offers its clipboard as the pointer enters the remote screen (draw) and takes the
// remote one over as it leaves (set).
VN_STANDIN_EXPORT int32_t control_desktop_trydraw_clipboard(uint32_t id) {
  const auto ret = static_cast<int32_t>(answer("control_desktop_trydraw_clipboard", QJsonArray{num(id)}));
  if (LiveDisplays::instance().isLive(id)) LiveDisplays::instance().sendClipboard(id);
  return ret;
}

VN_STANDIN_EXPORT int32_t control_desktop_tryset_clipboard(uint32_t id) {
  const auto ret = static_cast<int32_t>(answer("control_desktop_tryset_clipboard", QJsonArray{num(id)}));
  if (LiveDisplays::instance().isLive(id)) LiveDisplays::instance().fetchClipboard(id);
  return ret;
}

VN_STANDIN_EXPORT int32_t control_desktop_sync_clipboard_to_remote(uint32_t id, uint8_t text, uint8_t files) {
  const auto ret = static_cast<int32_t>(
      answer("control_desktop_sync_clipboard_to_remote", QJsonArray{num(id), num(text), num(files)}));
  LiveDisplays::instance().allowClipboard(id, true, text != 0);
  return ret;
}

VN_STANDIN_EXPORT int32_t control_desktop_sync_clipboard_from_remote(uint32_t id, uint8_t text,
                                                                     uint8_t files) {
  const auto ret = static_cast<int32_t>(
      answer("control_desktop_sync_clipboard_from_remote", QJsonArray{num(id), num(text), num(files)}));
  LiveDisplays::instance().allowClipboard(id, false, text != 0);
  return ret;
}

VN_STANDIN_EXPORT int32_t control_desktop_enable_speed_limit(uint32_t id, uint8_t enable) {
  return static_cast<int32_t>(answer("control_desktop_enable_speed_limit", QJsonArray{num(id), num(enable)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_enable_drag(uint32_t id, uint8_t enable, uint8_t channel) {
  return static_cast<int32_t>(
      answer("control_desktop_enable_drag", QJsonArray{num(id), num(enable), num(channel)}));
}

// Scripted as [x, y]; by default the position comes back unchanged.
VN_STANDIN_EXPORT StandinPoint control_desktop_client2image(int32_t id, int32_t x, int32_t y, int16_t width,
                                                         int16_t height, uint8_t fixed1, int32_t channel) {
  const QJsonValue value = scripted("control_desktop_client2image");
  StandinPoint point{x, y};
  if (value.isArray()) {
    point.x = static_cast<int32_t>(value.toArray().at(0).toInteger());
    point.y = static_cast<int32_t>(value.toArray().at(1).toInteger());
  }
  logCall("control_desktop_client2image",
          QJsonArray{num(id), num(x), num(y), num(width), num(height), num(fixed1), num(channel)},
          QJsonArray{point.x, point.y});
  return point;
}

VN_STANDIN_EXPORT int32_t control_desktop_drag_enter(int32_t id, int32_t x, int32_t y, int32_t channel,
                                                     const char* files) {
  return static_cast<int32_t>(answer("control_desktop_drag_enter",
                                     QJsonArray{num(id), num(x), num(y), num(channel), CallLog::text(files)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_drag_over(int32_t id, int32_t x, int32_t y, int32_t channel) {
  return static_cast<int32_t>(
      answer("control_desktop_drag_over", QJsonArray{num(id), num(x), num(y), num(channel)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_drag_drop(int32_t id, int32_t x, int32_t y, int32_t channel,
                                                    const char* files) {
  return static_cast<int32_t>(answer("control_desktop_drag_drop",
                                     QJsonArray{num(id), num(x), num(y), num(channel), CallLog::text(files)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_drag_leave(int32_t id, int32_t x, int32_t y, int32_t channel) {
  return static_cast<int32_t>(
      answer("control_desktop_drag_leave", QJsonArray{num(id), num(x), num(y), num(channel)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_check_remote_drag_drop(int32_t id, int32_t channel) {
  return static_cast<int32_t>(
      answer("control_desktop_check_remote_drag_drop", QJsonArray{num(id), num(channel)}));
}
