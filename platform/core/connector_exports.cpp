// The core's connector functions. Connector ids and plug-in indices are handed out in increasing
// order and never reused in the process; connect_plugin and disconnect_plugin post the events a
// connection causes from the stand-in's core thread.
//
// Scripting (control socket "answer"): each function's result; besides those,
// "connect_plugin.state" (connection state posted in scope 1, default 3), "connect_plugin.error"
// (default 0) and "connect_plugin.frames" (desktop frames after the first-frame event, default 1).

#include <QtCore/QJsonDocument>

#include <atomic>
#include <cstring>

#include "call_log.h"
#include "core_poster.h"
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

  QList<QJsonObject> posts{postCommand(1, 0, pluginIndex,
                                       QJsonArray{halves(pluginIndex, state), halves(0, error)})};
  if (state == 3 && isDesktopKind(records.pluginKind(pluginIndex))) {
    posts.append(postCommand(2, 0, pluginIndex, QJsonArray{halves(0, 0)}));
    for (qint64 i = 0; i < frames; ++i) {
      posts.append(postCommand(2, 1, pluginIndex, QJsonArray{}));
    }
  }
  CorePoster::instance().queue(posts);
  return ret;
}

VN_STANDIN_EXPORT int32_t disconnect_plugin(uint32_t connectorId, uint32_t pluginIndex,
                                            uint32_t fixed0) {
  const int32_t ret = static_cast<int32_t>(
      answer("disconnect_plugin", QJsonArray{num(connectorId), num(pluginIndex), num(fixed0)}));
  if (isDesktopKind(StandinRecords::instance().pluginKind(pluginIndex))) {
    CorePoster::instance().queue({postCommand(2, 13, pluginIndex, QJsonArray{})});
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

// For tests: display records handed out and not yet given back.
VN_STANDIN_EXPORT int vn_core_standin_outstanding_records() {
  return StandinRecords::instance().outstandingDisplayRecords();
}
