// The core's remote-desktop session-feature functions. The cloud-disk password is logged only as
// its digest.

#include <cstring>

#include "call_log.h"
#include "standin_calls.h"
#include "standin_export.h"
#include "standin_records.h"

using namespace Qt::Literals::StringLiterals;
using vn::core_standin::CallLog;
using vn::core_standin::StandinRecords;
using vn::core_standin::calls::answer;
using vn::core_standin::calls::logCall;
using vn::core_standin::calls::num;
using vn::core_standin::calls::scripted;

VN_STANDIN_EXPORT int32_t control_desktop_enable_blackscreen2(uint32_t id, uint8_t enable, uint8_t mode) {
  return static_cast<int32_t>(
      answer("control_desktop_enable_blackscreen2", QJsonArray{num(id), num(enable), num(mode)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_enable_blackscreen(uint32_t id, uint8_t enable) {
  return static_cast<int32_t>(answer("control_desktop_enable_blackscreen", QJsonArray{num(id), num(enable)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_query_support_blackscreen(uint32_t id) {
  return static_cast<int32_t>(answer("control_desktop_query_support_blackscreen", QJsonArray{num(id)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_query_blackscreen(uint32_t id) {
  return static_cast<int32_t>(answer("control_desktop_query_blackscreen", QJsonArray{num(id)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_send_lock_screen(uint32_t id, uint8_t fixed0) {
  return static_cast<int32_t>(answer("control_desktop_send_lock_screen", QJsonArray{num(id), num(fixed0)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_query_client_device_status(uint32_t id, uint8_t fixed0) {
  return static_cast<int32_t>(
      answer("control_desktop_query_client_device_status", QJsonArray{num(id), num(fixed0)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_record_start(uint32_t id, const char* path, uint8_t channel) {
  return static_cast<int32_t>(
      answer("control_desktop_record_start", QJsonArray{num(id), CallLog::text(path), num(channel)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_record_stop(uint32_t id, uint8_t channel) {
  return static_cast<int32_t>(answer("control_desktop_record_stop", QJsonArray{num(id), num(channel)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_snap(uint32_t id, uint8_t channel, const char* path) {
  return static_cast<int32_t>(
      answer("control_desktop_snap", QJsonArray{num(id), num(channel), CallLog::text(path)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_enable_whiteboard(uint32_t id, uint8_t enable, uint8_t channel) {
  return static_cast<int32_t>(
      answer("control_desktop_enable_whiteboard", QJsonArray{num(id), num(enable), num(channel)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_enable_whiteboard_doodle(uint32_t id, uint8_t enable,
                                                                   uint8_t channel) {
  return static_cast<int32_t>(
      answer("control_desktop_enable_whiteboard_doodle", QJsonArray{num(id), num(enable), num(channel)}));
}

// Scripted null makes it fail; otherwise a record the stand-in keeps.
VN_STANDIN_EXPORT LUMO_RGBPALETTE_* control_desktop_create_rgb_palette(uint8_t blue, uint8_t green,
                                                                       uint8_t red) {
  const QJsonValue value = scripted("control_desktop_create_rgb_palette");
  LUMO_RGBPALETTE_* palette =
      value.isNull() ? nullptr : StandinRecords::instance().makePalette(blue, green, red);
  logCall("control_desktop_create_rgb_palette", QJsonArray{num(blue), num(green), num(red)},
          CallLog::pointer(palette));
  return palette;
}

VN_STANDIN_EXPORT int32_t control_desktop_whiteboard_setstyle(uint32_t id, uint16_t tool, uint16_t size,
                                                              const LUMO_RGBPALETTE_* colour,
                                                              const char* text, uint8_t channel) {
  return static_cast<int32_t>(answer(
      "control_desktop_whiteboard_setstyle",
      QJsonArray{num(id), num(tool), num(size), StandinRecords::instance().describePalette(colour),
                 CallLog::text(text), num(channel)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_send_chatmessage(uint32_t id, const char* message) {
  return static_cast<int32_t>(
      answer("control_desktop_send_chatmessage", QJsonArray{num(id), CallLog::text(message)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_request_twoway_audio(uint32_t id, int code) {
  return static_cast<int32_t>(answer("control_desktop_request_twoway_audio", QJsonArray{num(id), num(code)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_requst_keymouse_auth(uint32_t id, int kind, int value) {
  return static_cast<int32_t>(
      answer("control_desktop_requst_keymouse_auth", QJsonArray{num(id), num(kind), num(value)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_send_permissions(uint32_t id, uint64_t permissions) {
  return static_cast<int32_t>(
      answer("control_desktop_send_permissions", QJsonArray{num(id), num(permissions)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_change_control_request(uint32_t id, const char* fastCode,
                                                                 const char* code, uint8_t fixed4,
                                                                 uint8_t action, uint64_t flags) {
  return static_cast<int32_t>(
      answer("control_desktop_change_control_request",
             QJsonArray{num(id), CallLog::text(fastCode), CallLog::text(code), num(fixed4), num(action),
                        num(flags)}));
}

VN_STANDIN_EXPORT uint32_t control_desktop_set_seamless(uint32_t id, uint8_t mode) {
  return static_cast<uint32_t>(answer("control_desktop_set_seamless", QJsonArray{num(id), num(mode)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_start_client_seamless(uint32_t id, uint32_t fixed0, uint8_t fixed1,
                                                                const char* target) {
  return static_cast<int32_t>(
      answer("control_desktop_start_client_seamless",
             QJsonArray{num(id), num(fixed0), num(fixed1), CallLog::text(target)}));
}

VN_STANDIN_EXPORT const char* control_desktop_get_seamless_status(uint32_t id) {
  const QJsonValue value = scripted("control_desktop_get_seamless_status");
  const QByteArray fallback =
      R"({"support":true,"can_change":true,"local_support":true,"taskbar":1})";
  const char* text = nullptr;
  if (value.isUndefined()) {
    text = StandinRecords::instance().keepStatusText("control_desktop_get_seamless_status", fallback);
  } else if (value.isString()) {
    text = StandinRecords::instance().keepStatusText("control_desktop_get_seamless_status",
                                                     value.toString().toUtf8());
  }
  logCall("control_desktop_get_seamless_status", QJsonArray{num(id)}, CallLog::text(text));
  return text;
}

VN_STANDIN_EXPORT int32_t control_desktop_enable_clouddisk(uint32_t id, int mode, uint32_t length,
                                                           const char* address, const char* user,
                                                           const char* password, uint64_t total) {
  return static_cast<int32_t>(
      answer("control_desktop_enable_clouddisk",
             QJsonArray{num(id), num(mode), num(length), CallLog::text(address), CallLog::text(user),
                        CallLog::secretText(password), num(total)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_support_aireport(uint32_t id) {
  return static_cast<int32_t>(answer("control_desktop_support_aireport", QJsonArray{num(id)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_aireport_start(uint32_t id, uint8_t start) {
  return static_cast<int32_t>(answer("control_desktop_aireport_start", QJsonArray{num(id), num(start)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_send_prints(uint32_t id) {
  return static_cast<int32_t>(answer("control_desktop_send_prints", QJsonArray{num(id)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_requst_remote_update(uint32_t id, int update) {
  return static_cast<int32_t>(answer("control_desktop_requst_remote_update", QJsonArray{num(id), num(update)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_set_auxiliarychannel_mode(uint32_t id, uint8_t supported) {
  return static_cast<int32_t>(
      answer("control_desktop_set_auxiliarychannel_mode", QJsonArray{num(id), num(supported)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_set_auxiliarychannel(uint32_t id, uint32_t auxiliary) {
  return static_cast<int32_t>(
      answer("control_desktop_set_auxiliarychannel", QJsonArray{num(id), num(auxiliary)}));
}
