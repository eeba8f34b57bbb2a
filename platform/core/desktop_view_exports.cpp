// The core's remote-desktop functions of views, properties, displays and video. Every call is
// logged with its arguments; results can be scripted per function through the control socket.
//
// Scripting beyond plain results: "control_desktop_get_displaysettings" takes a list of modes
// ([width, height, colour, high-DPI] each) or null; "control_desktop_get_current_displaysetting"
// one mode or null; the three status functions a text or null; "control_desktop_get_property" and
// "control_desktop_get_channel_property" a text (a tag-6 record), {"tag", "value"} for a record of
// any tag, or null (the default); a "property" answer for the number read comes before the queue.

#include <QtCore/QJsonDocument>

#include <atomic>

#include "call_log.h"
#include "live_display.h"
#include "live_display_input.h"
#include "standin_core.h"
#include "standin_calls.h"
#include "texture_picture.h"
#include "standin_export.h"
#include "standin_records.h"

using namespace Qt::Literals::StringLiterals;
using vn::core_standin::CallLog;
using vn::core_standin::LiveDisplays;
using vn::core_standin::StandinRecords;
using vn::core_standin::calls::answer;
using vn::core_standin::calls::logCall;
using vn::core_standin::calls::num;
using vn::core_standin::calls::scripted;

namespace {

std::atomic<int32_t> nextSubdisplayChannel{1};

QJsonValue orDefault(const QJsonValue& value, const QJsonValue& fallback) {
  return value.isUndefined() ? fallback : value;
}

const char* statusText(const char* fn, const QJsonObject& fallback, const QJsonArray& args) {
  const QJsonValue value =
      orDefault(scripted(fn), QString::fromUtf8(QJsonDocument(fallback).toJson(QJsonDocument::Compact)));
  const char* text =
      value.isString() ? StandinRecords::instance().keepStatusText(fn, value.toString().toUtf8()) : nullptr;
  logCall(fn, args, CallLog::text(text));
  return text;
}

// A text gives a tag-6 record, {"tag": t, "value": v} a record of any tag; anything else null.
void* propertyRecord(const char* fn, int32_t number, const QJsonArray& args) {
  QJsonValue value = vn::core_standin::StandinCore::instance().propertyAnswer(QString::fromLatin1(fn), number);
  if (value.isUndefined()) value = scripted(fn);
  void* record = nullptr;
  if (value.isString()) {
    record = StandinRecords::instance().makeTextProperty(value.toString().toUtf8());
  } else if (value.isObject()) {
    const QJsonObject typed = value.toObject();
    record = StandinRecords::instance().makeProperty(static_cast<int32_t>(typed.value("tag"_L1).toInteger()),
                                                     typed.value("value"_L1));
  }
  logCall(fn, args, CallLog::pointer(record));
  return record;
}

QJsonValue modeFields(const DisplaySettingItem_* item) {
  if (item == nullptr) {
    return QJsonValue::Null;
  }
  return QJsonArray{item->width, item->height, item->colour, item->highDpi};
}

// A live display's RandR sizes and its current size, as the scripted modes are written.
QJsonValue liveModes(vn::core_standin::LiveInput& live) {
  QJsonArray modes;
  for (const auto& mode : live.modes()) modes.append(QJsonArray{mode[0], mode[1], mode[2], mode[3]});
  return modes;
}

QJsonValue liveCurrentMode(vn::core_standin::LiveInput& live) {
  const auto mode = live.currentMode();
  return mode ? QJsonValue(QJsonArray{mode->first, mode->second, 32, 0}) : QJsonValue(QJsonValue::Null);
}

}  // namespace

VN_STANDIN_EXPORT int32_t control_desktop_bind_view(uint32_t id, const char* view, uint32_t channel) {
  const auto ret = static_cast<int32_t>(
      answer("control_desktop_bind_view", QJsonArray{num(id), CallLog::text(view), num(channel)}));
  if (ret == 0 && !LiveDisplays::instance().bind(id, view, channel)) vn::core_standin::paintBoundView(id, view, true);
  return ret;
}

VN_STANDIN_EXPORT int32_t control_desktop_unbind_view(uint32_t id, const char* view, uint32_t flag,
                                                      uint32_t channel) {
  LiveDisplays::instance().unbind(id);
  return static_cast<int32_t>(answer("control_desktop_unbind_view",
                                     QJsonArray{num(id), CallLog::text(view), num(flag), num(channel)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_update_view(uint32_t id, uint32_t fixed0) {
  return static_cast<int32_t>(answer("control_desktop_update_view", QJsonArray{num(id), num(fixed0)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_refresh(uint32_t id) {
  return static_cast<int32_t>(answer("control_desktop_refresh", QJsonArray{num(id)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_enable_capture(uint32_t id, uint8_t enable, uint8_t channel) {
  return static_cast<int32_t>(
      answer("control_desktop_enable_capture", QJsonArray{num(id), num(enable), num(channel)}));
}

VN_STANDIN_EXPORT void* control_desktop_get_property(uint32_t id, int32_t property, int32_t fixed0) {
  return propertyRecord("control_desktop_get_property", property, QJsonArray{num(id), num(property), num(fixed0)});
}

VN_STANDIN_EXPORT void* control_desktop_get_channel_property(uint32_t id, int32_t property,
                                                             uint8_t fixed0, int32_t fixed0b) {
  return propertyRecord("control_desktop_get_channel_property", property,
                        QJsonArray{num(id), num(property), num(fixed0), num(fixed0b)});
}

VN_STANDIN_EXPORT int32_t control_desktop_set_property(uint32_t id, int32_t property, int32_t value) {
  return static_cast<int32_t>(
      answer("control_desktop_set_property", QJsonArray{num(id), num(property), num(value)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_get_controltype(uint32_t id) {
  return static_cast<int32_t>(answer("control_desktop_get_controltype", QJsonArray{num(id)}, 1));
}

VN_STANDIN_EXPORT DisplaySettings_* control_desktop_get_displaysettings(uint32_t id, uint8_t channel) {
  QJsonValue modes = orDefault(scripted("control_desktop_get_displaysettings"),
                               QJsonArray{QJsonArray{1920, 1080, 32, 0}, QJsonArray{1280, 720, 32, 0}});
  if (const auto live = LiveDisplays::instance().input(id)) modes = liveModes(*live);
  DisplaySettings_* list = StandinRecords::instance().makeDisplayList(modes);
  logCall("control_desktop_get_displaysettings", QJsonArray{num(id), num(channel)},
          list == nullptr ? QJsonValue(QJsonValue::Null)
                          : QJsonObject{{u"address"_s, CallLog::pointer(list)}, {u"modes"_s, modes}});
  return list;
}

VN_STANDIN_EXPORT int32_t control_desktop_release_displaysettings(uint32_t id, DisplaySettings_* list) {
  const bool known = StandinRecords::instance().releaseDisplayList(list);
  return static_cast<int32_t>(answer("control_desktop_release_displaysettings",
                                     QJsonArray{num(id), CallLog::pointer(list), known}));
}

VN_STANDIN_EXPORT DisplaySettingItem_* control_desktop_get_current_displaysetting(uint32_t id,
                                                                                 uint8_t channel) {
  QJsonValue mode = orDefault(scripted("control_desktop_get_current_displaysetting"), QJsonArray{1920, 1080, 32, 0});
  if (const auto live = LiveDisplays::instance().input(id)) mode = liveCurrentMode(*live);
  DisplaySettingItem_* item = StandinRecords::instance().makeDisplayItem(mode);
  logCall("control_desktop_get_current_displaysetting", QJsonArray{num(id), num(channel)},
          item == nullptr ? QJsonValue(QJsonValue::Null)
                          : QJsonObject{{u"address"_s, CallLog::pointer(item)}, {u"mode"_s, modeFields(item)}});
  return item;
}

VN_STANDIN_EXPORT int32_t control_desktop_release_displaysetting_item(uint32_t id,
                                                                      DisplaySettingItem_* item) {
  const bool known = StandinRecords::instance().releaseDisplayItem(item);
  return static_cast<int32_t>(answer("control_desktop_release_displaysetting_item",
                                     QJsonArray{num(id), CallLog::pointer(item), known}));
}

VN_STANDIN_EXPORT int32_t control_desktop_request_displaysetting(uint32_t id, uint8_t channel) {
  return static_cast<int32_t>(
      answer("control_desktop_request_displaysetting", QJsonArray{num(id), num(channel)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_change_displaysetting_ex(uint32_t id, uint16_t width,
                                                                   uint16_t height, uint32_t depth,
                                                                   uint8_t highDpi, uint8_t channel) {
  const auto ret = static_cast<int32_t>(answer(
      "control_desktop_change_displaysetting_ex",
      QJsonArray{num(id), num(width), num(height), num(depth), num(highDpi), num(channel)}));
  if (LiveDisplays::instance().isLive(id)) {
    const auto live = LiveDisplays::instance().input(id);
    return live && live->changeMode(width, height) ? ret : -1;
  }
  return ret;
}

VN_STANDIN_EXPORT int32_t control_desktop_preset_size(uint32_t id, const char* text, uint8_t fixed1,
                                                      int32_t width, int32_t height) {
  return static_cast<int32_t>(
      answer("control_desktop_preset_size",
             QJsonArray{num(id), CallLog::text(text), num(fixed1), num(width), num(height)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_set_limitsize(uint32_t id, uint8_t set, int32_t width,
                                                        int32_t height, uint8_t channel) {
  return static_cast<int32_t>(answer("control_desktop_set_limitsize",
                                     QJsonArray{num(id), num(set), num(width), num(height), num(channel)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_switch_screen(uint32_t id, uint8_t screen, uint8_t channel) {
  return static_cast<int32_t>(
      answer("control_desktop_switch_screen", QJsonArray{num(id), num(screen), num(channel)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_rotate_clientscreen(uint32_t id) {
  return static_cast<int32_t>(answer("control_desktop_rotate_clientscreen", QJsonArray{num(id)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_calibrate_coordinates(uint32_t id, uint8_t enable, int left,
                                                                int top, int right, int bottom) {
  return static_cast<int32_t>(
      answer("control_desktop_calibrate_coordinates",
             QJsonArray{num(id), num(enable), num(left), num(top), num(right), num(bottom)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_create_subdisplay_channel(uint32_t id, int screen) {
  const QJsonValue value = scripted("control_desktop_create_subdisplay_channel");
  const int32_t channel = value.isUndefined() ? nextSubdisplayChannel.fetch_add(1)
                                              : static_cast<int32_t>(value.toInteger());
  logCall("control_desktop_create_subdisplay_channel", QJsonArray{num(id), num(screen)}, channel);
  return channel;
}

VN_STANDIN_EXPORT int32_t control_desktop_enable_subdisplay_channel(uint32_t id, uint8_t enable,
                                                                    uint8_t channel, uint8_t flag) {
  return static_cast<int32_t>(answer("control_desktop_enable_subdisplay_channel",
                                     QJsonArray{num(id), num(enable), num(channel), num(flag)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_enable_client_switch_screen_with_mosue(uint32_t id,
                                                                                 uint8_t enable) {
  return static_cast<int32_t>(
      answer("control_desktop_enable_client_switch_screen_with_mosue", QJsonArray{num(id), num(enable)}));
}

VN_STANDIN_EXPORT uint32_t control_desktop_set_followdisplay(uint32_t id, uint8_t feature,
                                                             uint16_t width, uint16_t height) {
  return static_cast<uint32_t>(answer("control_desktop_set_followdisplay",
                                      QJsonArray{num(id), num(feature), num(width), num(height)}));
}

VN_STANDIN_EXPORT uint32_t control_desktop_set_followdisplayex(uint32_t id, uint8_t feature,
                                                               uint16_t width, uint16_t height,
                                                               uint8_t rotation, uint16_t fps,
                                                               uint16_t scale) {
  return static_cast<uint32_t>(answer("control_desktop_set_followdisplayex",
                                      QJsonArray{num(id), num(feature), num(width), num(height),
                                                 num(rotation), num(fps), num(scale)}));
}

VN_STANDIN_EXPORT const char* control_desktop_get_followdisplay_status(uint32_t id) {
  return statusText("control_desktop_get_followdisplay_status",
                    QJsonObject{{u"support"_s, true}, {u"can_change"_s, true}, {u"ok"_s, 0}, {u"on"_s, false}},
                    QJsonArray{num(id)});
}

VN_STANDIN_EXPORT int32_t control_desktop_config_extenddisplay_ex(uint32_t id, int count) {
  return static_cast<int32_t>(
      answer("control_desktop_config_extenddisplay_ex", QJsonArray{num(id), num(count)}));
}

VN_STANDIN_EXPORT const char* control_desktop_get_extenddisplay_status(uint32_t id) {
  return statusText("control_desktop_get_extenddisplay_status",
                    QJsonObject{{u"ok"_s, 0}, {u"support"_s, true}, {u"can_change"_s, true},
                                {u"current_count"_s, 0}},
                    QJsonArray{num(id)});
}

VN_STANDIN_EXPORT int32_t control_desktop_set_maxfps(uint32_t id, int fps, uint8_t fixed1,
                                                     uint8_t locked, uint8_t channel) {
  return static_cast<int32_t>(answer("control_desktop_set_maxfps",
                                     QJsonArray{num(id), num(fps), num(fixed1), num(locked), num(channel)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_set_mode(uint32_t id, int32_t mode, uint32_t channel) {
  return static_cast<int32_t>(
      answer("control_desktop_set_mode", QJsonArray{num(id), num(mode), num(channel)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_switch_mode(uint32_t id, int32_t mode, uint8_t channel) {
  return static_cast<int32_t>(
      answer("control_desktop_switch_mode", QJsonArray{num(id), num(mode), num(channel)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_enable_prtcdesktop(uint32_t id, uint8_t enable,
                                                             uint8_t fixed0) {
  return static_cast<int32_t>(
      answer("control_desktop_enable_prtcdesktop", QJsonArray{num(id), num(enable), num(fixed0)}));
}

// One build of the stand-in leaves this function out, so that tests see a core without it.
#ifndef VN_STANDIN_WITHOUT_HDR_EX
VN_STANDIN_EXPORT int32_t control_desktop_set_hdr_ex(uint32_t id, uint8_t channel, uint8_t enable,
                                                     uint8_t automatic) {
  return static_cast<int32_t>(answer("control_desktop_set_hdr_ex",
                                     QJsonArray{num(id), num(channel), num(enable), num(automatic)}));
}
#endif

VN_STANDIN_EXPORT int32_t control_desktop_set_encode_bitrate_param(uint32_t id, uint32_t bitrate,
                                                                   float factor, float percentage) {
  return static_cast<int32_t>(answer("control_desktop_set_encode_bitrate_param",
                                     QJsonArray{num(id), num(bitrate), static_cast<double>(factor),
                                                static_cast<double>(percentage)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_set_image_quality(uint32_t id, uint8_t quality) {
  return static_cast<int32_t>(
      answer("control_desktop_set_image_quality", QJsonArray{num(id), num(quality)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_query_image_quality(uint32_t id) {
  return static_cast<int32_t>(answer("control_desktop_query_image_quality", QJsonArray{num(id)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_enable_desktopthemes(uint32_t id, uint8_t show) {
  return static_cast<int32_t>(
      answer("control_desktop_enable_desktopthemes", QJsonArray{num(id), num(show)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_enable_performance_diagnosis(uint32_t id, uint8_t a,
                                                                       uint8_t b, uint8_t c) {
  return static_cast<int32_t>(answer("control_desktop_enable_performance_diagnosis",
                                     QJsonArray{num(id), num(a), num(b), num(c)}));
}

VN_STANDIN_EXPORT int32_t control_desktop_enable_performance_diagnosis_detail(uint32_t id, uint8_t a,
                                                                              uint8_t b) {
  return static_cast<int32_t>(answer("control_desktop_enable_performance_diagnosis_detail",
                                     QJsonArray{num(id), num(a), num(b)}));
}
