// The core's connector functions. Connector ids and plug-in indices are handed out in increasing
// order and never reused in the process; connect_plugin and disconnect_plugin post the events a
// connection causes from the stand-in's core thread.
//
// Scripting (control socket "answer"): each function's result; besides those,
// "connect_plugin.state" (connection state posted in scope 1, default 3), "connect_plugin.error"
// (default 0) and "connect_plugin.frames" (desktop frames after the first-frame event, default 1).
// Scenario rules (control socket "scenario", or the file VN_CORE_STANDIN_SCENARIOS names) replace
// that default for the calls they match, see ScenarioRules. Without either, connect_plugin posts
// the connected event 20 ms later and then the first event of the plug-in's kind.

#include <string>

#include <QtCore/QJsonDocument>

#include <atomic>
#include <cstring>
#include <optional>

#include "camera_feed.h"
#include "call_log.h"
#include "core_poster.h"
#include "file_transfers.h"
#include "live_console.h"
#include "rdp_tunnels.h"
#include "ssh_tunnels.h"
#include "live_display.h"
#include "scenario_rules.h"
#include "standin_calls.h"
#include "standin_core.h"
#include "standin_export.h"
#include "standin_records.h"

using namespace Qt::Literals::StringLiterals;
using vn::core_standin::CallLog;
using vn::core_standin::CorePoster;
using vn::core_standin::StandinRecords;
using vn::core_standin::calls::answer;
using vn::core_standin::calls::logCall;
using vn::core_standin::calls::num;
using vn::core_standin::calls::scripted;

namespace {

std::atomic<uint32_t> nextConnectorId{1};
std::atomic<uint32_t> nextPluginIndex{101};

bool isDesktopKind(int kind) { return kind == 1 || kind == 13; }

QJsonObject postCommand(uint32_t scope, uint32_t type, uint32_t id, const QJsonArray& args) {
  return QJsonObject{{u"cmd"_s, u"post"_s},
                     {u"header"_s, QJsonObject{{u"scope"_s, num(scope)},
                                               {u"type"_s, num(type)},
                                               {u"id"_s, num(id)},
                                               {u"reserved"_s, 0},
                                               {u"args"_s, args}}}};
}

QJsonObject halves(qint64 h, qint64 l) { return QJsonObject{{u"h"_s, h}, {u"l"_s, l}}; }

qint64 scriptedInteger(const char* key, qint64 fallback) {
  const QJsonValue value = scripted(key);
  return value.isUndefined() ? fallback : value.toInteger(fallback);
}

QJsonObject withText(QJsonObject command, const QString& text) {
  command.insert(u"payload"_s, QJsonArray{QJsonObject{{u"text"_s, text}}});
  return command;
}

// What the feature's own scope reports once its connection stands.
constexpr qint64 kCameraListDelayMs = 400;

bool hostHasCamera(uint32_t entity) {
  const std::optional<vn::core_standin::ScenarioRule> rule =
      vn::core_standin::ScenarioRules::instance().match(u"control_camera_get_count"_s, 0, entity);
  return !(rule && rule->result && rule->result->toInteger(2) < 1);
}

QJsonArray firstEvents(qint64 kind, uint32_t entity, qint64 frames) {
  QJsonArray events;
  switch (kind) {
    case 1:
    case 13:
      events.append(postCommand(2, 0, entity, QJsonArray{halves(0, 0)}));
      for (qint64 i = 0; i < frames; ++i) {
        events.append(postCommand(2, 1, entity, QJsonArray{}));
      }
      break;
    case 3:
      events.append(postCommand(3, 1, entity, QJsonArray{}));
      break;
    case 4: {
      // A real tunnel when an SSH target is set, else the scripted address.
      const std::string tunnel = vn::core_standin::ssh_tunnels::open(entity);
      events.append(withText(postCommand(4, 1, entity, QJsonArray{}),
                             !tunnel.empty() ? QString::fromStdString(tunnel)
                                             : u"127.0.0.1:"_s +
                                                   QString::number(scriptedInteger("connect_plugin.ssh_port", 2222))));
      break;
    }
    case 5:
      events.append(postCommand(5, 1, entity, QJsonArray{}));
      break;
    case 6:
      events.append(withText(postCommand(6, 1, entity, QJsonArray{halves(0, 0)}), u"1-1"_s));
      break;
    case 7:
      // The host's camera list comes first; the feature asks for the count on it. A host without a
      // camera (a scenario rule on the count) sends no picture size.
      events.append(postCommand(7, 1, entity, QJsonArray{}));
      if (hostHasCamera(entity)) events.append(postCommand(7, 3, entity, QJsonArray{halves(1280, 720)}));
      break;
    case 8: {
      // The native client's connect request names the tunnel's port when an RDP target is set.
      QJsonObject request;
      const std::string tunnel = vn::core_standin::rdp_tunnels::open(entity);
      if (!tunnel.empty()) {
        const QString address = QString::fromStdString(tunnel);
        request = {{u"address"_s, address.section(u':', 0, 0)},
                   {u"port"_s, address.section(u':', 1).toInt()},
                   {u"screen_w"_s, scriptedInteger("connect_plugin.rdp_screen_w", 1280)},
                   {u"screen_h"_s, scriptedInteger("connect_plugin.rdp_screen_h", 800)}};
      }
      events.append(withText(postCommand(8, 1, entity, QJsonArray{}),
                             QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact))));
      break;
    }
    case 16:
      events.append(postCommand(14, 1, entity, QJsonArray{}));
      break;
    default:
      break;  // sound, folder share and port forward report their state only
  }
  return events;
}


QByteArray defaultConnectionProperty() {
  const QJsonObject property{{u"mode"_s, u"p2p"_s},   {u"protocol"_s, u"udp"_s},
                             {u"protocolType"_s, 1},  {u"isUdx"_s, true},
                             {u"upload"_s, 1024},     {u"download"_s, 2048}};
  return QJsonDocument(property).toJson(QJsonDocument::Compact);
}

}  // namespace

VN_STANDIN_EXPORT uint32_t create_connector() {
  const uint32_t id = nextConnectorId.fetch_add(1);
  return static_cast<uint32_t>(answer("create_connector", QJsonArray{}, id));
}

VN_STANDIN_EXPORT void destroy_connector(uint32_t connectorId) {
  logCall("destroy_connector", QJsonArray{num(connectorId)});
}

VN_STANDIN_EXPORT uint32_t get_next_plugin_idx(uint32_t connectorId, uint32_t kind, int64_t windowId) {
  const uint32_t index = nextPluginIndex.fetch_add(1);
  StandinRecords::instance().setPluginKind(index, kind);
  return static_cast<uint32_t>(answer(
      "get_next_plugin_idx", QJsonArray{num(connectorId), num(kind), num(windowId)}, index));
}

VN_STANDIN_EXPORT int32_t connect_plugin(uint32_t connectorId, uint32_t pluginIndex,
                                         const char* addressList, const char* session,
                                         const void* p2pServer, const void* forwardServer,
                                         const void* thirdServer, int always1, const char* aesKey,
                                         uint32_t proxyType, const char* proxyAddress,
                                         int32_t proxyPort, const char* proxyUser,
                                         const char* proxyPassword, const char* proxyDomain) {
  StandinRecords& records = StandinRecords::instance();
  const qint64 state = scriptedInteger("connect_plugin.state", 3);
  const qint64 error = scriptedInteger("connect_plugin.error", 0);
  const qint64 frames = scriptedInteger("connect_plugin.frames", 1);
  const int32_t ret = static_cast<int32_t>(answer(
      "connect_plugin",
      QJsonArray{num(connectorId), num(pluginIndex), CallLog::text(addressList), CallLog::text(session),
                 records.describeP2PServerInfo(p2pServer), records.describeP2PServerInfo(forwardServer),
                 records.describeP2PServerInfo(thirdServer), num(always1), CallLog::secretText(aesKey),
                 num(proxyType), CallLog::text(proxyAddress), num(proxyPort), CallLog::text(proxyUser),
                 CallLog::secretText(proxyPassword), CallLog::text(proxyDomain)}));

  const qint64 kind = records.pluginKind(pluginIndex);
  vn::core_standin::FileTransfers::instance().notePluginSession(pluginIndex, session);
  if (isDesktopKind(int(kind)) && vn::core_standin::LiveDisplays::isLiveSession(session)) {
    CorePoster::instance().queueTimed(vn::core_standin::LiveDisplays::instance().connect(pluginIndex));
    return ret;
  }
  std::optional<vn::core_standin::ScenarioRule> rule =
      vn::core_standin::ScenarioRules::instance().match(u"connect_plugin"_s, kind, pluginIndex);
  if (rule && rule->hold) {
    vn::core_standin::ScenarioRules::instance().waitForRelease();
  }
  QList<std::pair<qint64, QJsonObject>> timed;
  const QJsonArray first = firstEvents(kind, pluginIndex, frames);
  if (!rule) {
    timed.append({20, postCommand(1, 0, pluginIndex, QJsonArray{halves(pluginIndex, state), halves(0, error)})});
    for (const QJsonValue& event : first) {
      if (state == 3) {
        // A host's camera list takes the round trip to the host: it comes once the feature,
        // connected, waits for it.
        const bool cameraList = kind == 7 && timed.size() == 1;
        timed.append({cameraList ? kCameraListDelayMs : 0, event.toObject()});
      }
    }
  } else {
    for (const auto& post : vn::core_standin::ScenarioRules::connectPosts(rule, pluginIndex, kind, first)) {
      timed.append({post.delayMs, post.command});
    }
  }
  CorePoster::instance().queueTimed(timed);
  if (rule && rule->result) {
    return static_cast<int32_t>(rule->result->toInteger(ret));
  }
  return ret;
}

VN_STANDIN_EXPORT int32_t disconnect_plugin(uint32_t connectorId, uint32_t pluginIndex,
                                            uint32_t fixed0) {
  const int32_t ret = static_cast<int32_t>(
      answer("disconnect_plugin", QJsonArray{num(connectorId), num(pluginIndex), num(fixed0)}));
  vn::core_standin::LiveDisplays::instance().disconnect(pluginIndex);
  vn::core_standin::CameraFeeds::instance().stop(pluginIndex);
  if (isDesktopKind(StandinRecords::instance().pluginKind(pluginIndex))) {
    CorePoster::instance().queue({postCommand(2, 13, pluginIndex, QJsonArray{})});
  }
  if (StandinRecords::instance().pluginKind(pluginIndex) == 5) vn::core_standin::LiveConsole::instance().stop(pluginIndex);
  // The app ends its RDP client itself before it disconnects the feature.
  if (StandinRecords::instance().pluginKind(pluginIndex) == 8) vn::core_standin::rdp_tunnels::close(pluginIndex);
  if (StandinRecords::instance().pluginKind(pluginIndex) == 4 && vn::core_standin::ssh_tunnels::close(pluginIndex)) {
    CorePoster::instance().queue({postCommand(4, 2, pluginIndex, QJsonArray{})});
  }
  return ret;
}

VN_STANDIN_EXPORT void* get_connector_property(uint32_t connectorId, int selector, int pluginIndex) {
  QJsonValue value = scripted("get_connector_property");
  void* record = nullptr;
  if (value.isUndefined()) {
    record = StandinRecords::instance().makeTextProperty(defaultConnectionProperty());
  } else if (value.isObject()) {
    record = StandinRecords::instance().makeTextProperty(
        QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
  } else if (value.isString()) {
    record = StandinRecords::instance().makeTextProperty(value.toString().toUtf8());
  }
  logCall("get_connector_property", QJsonArray{num(connectorId), num(selector), num(pluginIndex)},
          CallLog::pointer(record));
  return record;
}

VN_STANDIN_EXPORT void set_connector_property(uint32_t connectorId, const char* name,
                                              const void* value) {
  logCall("set_connector_property",
          QJsonArray{num(connectorId), CallLog::text(name), CallLog::pointer(value)});
}

VN_STANDIN_EXPORT const void* create_p2pserver_info(const char* t1, const char* t2, const char* t3,
                                                    const char* t4, const char* t5, const char* t6) {
  QStringList texts;
  QJsonArray logged;
  for (const char* text : {t1, t2, t3, t4, t5, t6}) {
    texts.append(text == nullptr ? QString() : QString::fromUtf8(text));
    logged.append(CallLog::text(text));
  }
  const void* record = StandinRecords::instance().makeP2PServerInfo(texts);
  logCall("create_p2pserver_info", logged, CallLog::pointer(record));
  return record;
}

VN_STANDIN_EXPORT void keep_screen_on() { logCall("keep_screen_on", QJsonArray{}); }

VN_STANDIN_EXPORT void allow_screen_sleep() { logCall("allow_screen_sleep", QJsonArray{}); }

extern "C" void vn_core_standin_property_released(const void* record) {
  StandinRecords::instance().releaseProperty(record);
}

// For tests: property records handed out and not yet given back.
VN_STANDIN_EXPORT int vn_core_standin_outstanding_properties() {
  return StandinRecords::instance().outstandingProperties();
}

// For tests: display records handed out and not yet given back.
VN_STANDIN_EXPORT int vn_core_standin_outstanding_records() {
  return StandinRecords::instance().outstandingDisplayRecords();
}
