// The control functions of the camera, console, SSH, port-forward, sound and folder-share
// features. Results come from the script, 0 when none is queued; texts handed back are kept per
// calling thread until its next call of the same kind.

#include <optional>
#include <string>

#include <QtCore/QJsonArray>

#include "call_log.h"
#include "camera_feed.h"
#include "forward_channels.h"
#include "live_console.h"
#include "scenario_rules.h"
#include "ssh_tunnels.h"
#include "standin_core.h"
#include "standin_calls.h"
#include "texture_picture.h"
#include "standin_export.h"

using namespace Qt::Literals::StringLiterals;
using vn::core_standin::CallLog;
using vn::core_standin::LiveConsole;
using vn::core_standin::StandinCore;
using vn::core_standin::calls::answer;
using vn::core_standin::calls::logCall;
using vn::core_standin::calls::num;
using vn::core_standin::calls::scripted;

namespace {

thread_local QByteArray tlsFeatureText;

// The scripted text of `fn` (null when scripted null), `fallback` when none is queued.
const char* featureText(const char* fn, const QJsonArray& args, const char* fallback) {
  const QJsonValue value = scripted(fn);
  if (value.isNull() || (value.isUndefined() && fallback == nullptr)) {
    logCall(fn, args, QJsonValue::Null);
    return nullptr;
  }
  tlsFeatureText = value.isString() ? value.toString().toUtf8() : QByteArray(fallback);
  logCall(fn, args, QString::fromUtf8(tlsFeatureText));
  return tlsFeatureText.constData();
}

int32_t i32(const char* fn, const QJsonArray& args, qint64 fallback = 0) {
  return static_cast<int32_t>(answer(fn, args, fallback));
}

}  // namespace

// Camera.
VN_STANDIN_EXPORT int32_t control_camera_bind_view(uint32_t id, const char* view) {
  const int32_t ret = i32("control_camera_bind_view", {num(id), CallLog::text(view)});
  if (ret == 0) vn::core_standin::CameraFeeds::instance().bind(id, view);
  return ret;
}
VN_STANDIN_EXPORT int32_t control_camera_unbind_view(uint32_t id, const char* view, uint32_t flag) {
  vn::core_standin::CameraFeeds::instance().unbind(id);
  return i32("control_camera_unbind_view", {num(id), CallLog::text(view), num(flag)});
}
VN_STANDIN_EXPORT int32_t control_camera_update_view(uint32_t id, uint32_t windowId) {
  return i32("control_camera_update_view", {num(id), num(windowId)});
}
VN_STANDIN_EXPORT int32_t control_camera_get_count(uint32_t id) {
  // Two cameras, so that switching has somewhere to go; a scenario rule's "result" gives a host
  // another count (0: a host without a camera), also in a window process no test can reach.
  const std::optional<vn::core_standin::ScenarioRule> rule =
      vn::core_standin::ScenarioRules::instance().match(u"control_camera_get_count"_s, 0, id);
  return i32("control_camera_get_count", {num(id)}, rule && rule->result ? rule->result->toInteger(2) : 2);
}
VN_STANDIN_EXPORT int32_t control_camera_get_currentdeviceid(uint32_t id) {
  return i32("control_camera_get_currentdeviceid", {num(id)});
}
VN_STANDIN_EXPORT int32_t control_camera_connect(uint32_t id, int cam, int32_t w, int32_t h, int32_t fourth) {
  const int32_t ret = i32("control_camera_connect", {num(id), num(cam), num(w), num(h), num(fourth)});
  if (ret == 0) vn::core_standin::CameraFeeds::instance().connect(id, cam, w, h);
  return ret;
}
VN_STANDIN_EXPORT int32_t control_camera_disconnect(uint32_t id) {
  vn::core_standin::CameraFeeds::instance().stop(id);
  return i32("control_camera_disconnect", {num(id)});
}
VN_STANDIN_EXPORT int32_t control_camera_close(uint32_t id, int cam) {
  return i32("control_camera_close", {num(id), num(cam)});
}
// The cells get value = property id * 10 and auto 2 unless the call is scripted: a number is the
// result alone (cells untouched unless 0), an object {"ret", "value", "auto"} writes its cells.
VN_STANDIN_EXPORT int32_t control_camera_get_videoproperty(uint32_t id, int cam, int32_t prop,
                                                           int32_t* value, int32_t* flags) {
  const QJsonValue script = scripted("control_camera_get_videoproperty");
  const QJsonArray args{num(id), num(cam), num(prop)};
  if (script.isObject()) {
    const QJsonObject cells = script.toObject();
    *value = cells.value("value"_L1).toInt();
    *flags = cells.value("auto"_L1).toInt();
    const int32_t ret = cells.value("ret"_L1).toInt();
    logCall("control_camera_get_videoproperty", args, ret);
    return ret;
  }
  const int32_t ret = static_cast<int32_t>(script.toInteger(0));
  logCall("control_camera_get_videoproperty", args, ret);
  if (ret == 0) {
    *value = prop * 10;
    *flags = 2;
  }
  return ret;
}
// Range 0..property id (so 0 reads a maximum below 1), step 1, default 50, auto 2 unless scripted:
// an object {"ret", "min", "max", "step", "def", "auto"} writes its cells, a maximum of 0 too.
VN_STANDIN_EXPORT int32_t control_camera_getvideoproperty_range(uint32_t id, int cam, int32_t prop,
                                                                int32_t* minimum, int32_t* maximum,
                                                                int32_t* step, int32_t* def,
                                                                int32_t* flags) {
  const QJsonValue script = scripted("control_camera_getvideoproperty_range");
  const QJsonArray args{num(id), num(cam), num(prop)};
  if (script.isObject()) {
    const QJsonObject cells = script.toObject();
    *minimum = cells.value("min"_L1).toInt();
    *maximum = cells.value("max"_L1).toInt();
    *step = cells.value("step"_L1).toInt();
    *def = cells.value("def"_L1).toInt();
    *flags = cells.value("auto"_L1).toInt();
    const int32_t ret = cells.value("ret"_L1).toInt();
    logCall("control_camera_getvideoproperty_range", args, ret);
    return ret;
  }
  const int32_t ret = static_cast<int32_t>(script.toInteger(0));
  logCall("control_camera_getvideoproperty_range", args, ret);
  if (ret == 0) {
    *minimum = 0;
    *maximum = prop;
    *step = 1;
    *def = 50;
    *flags = 2;
  }
  return ret;
}
VN_STANDIN_EXPORT int32_t control_camera_set_controlproperty(uint32_t id, int cam, int32_t prop, int32_t value) {
  return i32("control_camera_set_controlproperty", {num(id), num(cam), num(prop), num(value)});
}
VN_STANDIN_EXPORT int32_t control_camera_set_resolutiontype(uint32_t id, int cam, int32_t type, uint32_t fixed) {
  const int32_t ret = i32("control_camera_set_resolutiontype", {num(id), num(cam), num(type), num(fixed)});
  if (ret == 0) vn::core_standin::CameraFeeds::instance().setResolution(id, type);
  return ret;
}
VN_STANDIN_EXPORT uint32_t control_camera_get_currentformat(uint32_t id) {
  return static_cast<uint32_t>(answer("control_camera_get_currentformat", {num(id)}));
}
VN_STANDIN_EXPORT uint32_t control_camera_get_format(uint32_t id, int cam) {
  // Three clarity formats unless scripted.
  return static_cast<uint32_t>(answer("control_camera_get_format", {num(id), num(cam)}, 3));
}
VN_STANDIN_EXPORT int32_t control_camera_start_record(uint32_t id, const char* path) {
  const int32_t ret = i32("control_camera_start_record", {num(id), CallLog::text(path)});
  if (ret == 0) vn::core_standin::CameraFeeds::instance().startRecord(id, path);
  return ret;
}
VN_STANDIN_EXPORT int32_t control_camera_stop_record(uint32_t id) {
  const int32_t ret = i32("control_camera_stop_record", {num(id)});
  vn::core_standin::CameraFeeds::instance().stopRecord(id);
  return ret;
}

// Remote console.
VN_STANDIN_EXPORT int32_t control_cmd_send_string(uint32_t id, const char* text) {
  // Typed into a remote console, so possibly a password: the log keeps only its digest.
  const int32_t ret = i32("control_cmd_send_string", {num(id), CallLog::secretText(text)});
  if (ret == 0 && text != nullptr) LiveConsole::instance().write(id, QByteArray(text));
  return ret;
}
VN_STANDIN_EXPORT int32_t control_cmd_send_key(uint32_t id, const char* key) {
  const int32_t ret = i32("control_cmd_send_key", {num(id), CallLog::text(key)});
  const QString code = key != nullptr ? QString::fromUtf8(key) : QString();
  if (ret == 0 && code.size() == 1) LiveConsole::instance().write(id, LiveConsole::keyBytes(code.at(0).unicode()));
  return ret;
}
VN_STANDIN_EXPORT int32_t control_cmd_send_char(uint32_t id, const char* character) {
  const int32_t ret = i32("control_cmd_send_char", {num(id), CallLog::text(character)});
  if (ret == 0 && character != nullptr) LiveConsole::instance().write(id, QByteArray(character));
  return ret;
}
VN_STANDIN_EXPORT int32_t control_cmd_change_screenbuffer_size(uint32_t id, uint32_t cols, uint32_t lines) {
  return i32("control_cmd_change_screenbuffer_size", {num(id), num(cols), num(lines)});
}
VN_STANDIN_EXPORT int32_t control_cmd_enable_hook_mode(uint32_t id) {
  const int32_t ret = i32("control_cmd_enable_hook_mode", {num(id)});
  if (ret == 0) LiveConsole::instance().enableHookMode(id);
  return ret;
}

// SSH.
VN_STANDIN_EXPORT const char* control_ssh_get_localaddress(uint32_t id) {
  static thread_local std::string tunnel;
  tunnel = vn::core_standin::ssh_tunnels::address(id);
  return featureText("control_ssh_get_localaddress", {num(id)}, tunnel.empty() ? "127.0.0.1:2222" : tunnel.c_str());
}

// Port forwarding: unless a result is scripted (-1 a failure), a new channel really listens on
// 127.0.0.1 and relays to its target, and its address is where it listens; an id that is not open
// reports 127.0.0.1:10022 unless the address is scripted (null for none). The byte counters are
// the target's ("portforward-counter") unless a result is scripted.
VN_STANDIN_EXPORT int32_t control_portforward_newchannel(uint32_t id, const char* type, const char* second,
                                                         const char* target, int localPort) {
  const QJsonArray args{num(id), CallLog::text(type), CallLog::text(second), CallLog::text(target), num(localPort)};
  const QJsonValue value = scripted("control_portforward_newchannel");
  const int32_t ret = value.isUndefined()
                          ? vn::core_standin::forward_channels::open(target ? target : "", localPort)
                          : static_cast<int32_t>(value.toInteger());
  logCall("control_portforward_newchannel", args, ret);
  return ret;
}
VN_STANDIN_EXPORT const char* control_portforward_getchanneladdress(uint32_t id, uint32_t channel) {
  const std::string open = vn::core_standin::forward_channels::address(static_cast<int32_t>(channel));
  return featureText("control_portforward_getchanneladdress", {num(id), num(channel)},
                     open.empty() ? "127.0.0.1:10022" : open.c_str());
}
VN_STANDIN_EXPORT int32_t control_portforward_deletechannel(uint32_t id, uint32_t channel) {
  vn::core_standin::forward_channels::close(static_cast<int32_t>(channel));
  return i32("control_portforward_deletechannel", {num(id), num(channel)});
}
VN_STANDIN_EXPORT int32_t control_portforward_getchannelsenddata(uint32_t id, const char* target) {
  const qint64 counter = StandinCore::instance().portForwardCounter(QString::fromUtf8(target ? target : ""), true);
  return i32("control_portforward_getchannelsenddata", {num(id), CallLog::text(target)}, counter);
}
VN_STANDIN_EXPORT int32_t control_portforward_getchannelrecvdata(uint32_t id, const char* target) {
  const qint64 counter = StandinCore::instance().portForwardCounter(QString::fromUtf8(target ? target : ""), false);
  return i32("control_portforward_getchannelrecvdata", {num(id), CallLog::text(target)}, counter);
}

// Sound: C long and unsigned long, as the core declares them.
VN_STANDIN_EXPORT void control_audio_set_mute(uint32_t id, int mute) {
  logCall("control_audio_set_mute", {num(id), num(mute)});
}
VN_STANDIN_EXPORT long control_audio_put_enable_playout(uint32_t id, unsigned long enable) {
  return static_cast<long>(answer("control_audio_put_enable_playout", {num(id), num(enable)}));
}
VN_STANDIN_EXPORT long control_audio_put_enable_capture(uint32_t id, unsigned long enable) {
  return static_cast<long>(answer("control_audio_put_enable_capture", {num(id), num(enable)}));
}
VN_STANDIN_EXPORT long control_audio_put_is_chat(uint32_t id, unsigned long isChat) {
  return static_cast<long>(answer("control_audio_put_is_chat", {num(id), num(isChat)}));
}

// Folder share.
VN_STANDIN_EXPORT void add_folder_share(uint32_t id, const char* name, const char* path, int fixed) {
  logCall("add_folder_share", {num(id), CallLog::text(name), CallLog::text(path), num(fixed)});
}
VN_STANDIN_EXPORT void del_folder_share(uint32_t id, const char* name, int fixed) {
  logCall("del_folder_share", {num(id), CallLog::text(name), num(fixed)});
}
