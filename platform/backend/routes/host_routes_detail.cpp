// The host family's detail routes: a host's detail ("/console/remotes/<id>"), its quick apps
// ("/ram/apps/<id>", pinned ones first; their pins set by POST "/ram/apps" with the multipart fields
// "remote_id" and "update_apps", a JSON list of {app_key, is_top}) and their icons ("/icons/<name>",
// a small picture for any name; a scripted rule answers 404), the users controlling it and their take-over ("/remote-channel/...",
// "/channels/kill-remote"), the wake-up status of a hardware host ("/wakeup/device-status"), a
// KVM's MAC address ("/wakeup/remote-mac/<id>") and the wake-on-LAN through a KVM
// ("/remotes/<id>/kvm-proxy"). What a test wants them to answer it sets with
//   {"cmd":"hosts.detail","userid","remote_id", any of:
//    "host_info":{"envs":[...],"plugins":[...]}, "wakeup_remote_status":{...}|null,
//    "extend":{...}|null, "apps":[...], "apps_delay_ms":N,
//    "channels":{"remote_channels":[...],"fastcode_channels":[...]},
//    "device_status":{"version","device","network"}, "mac":"...",
//    "mac_answer":"stored"|"none"|<another address>}
// ("mac_answer" "none" answers the MAC routes with an empty body; another address is echoed to
// every set instead of the one sent, and nothing is stored). "reset" forgets it all. A seed host's
// own "host_info" and "wakeup_remote_status" are its detail's until a test scripts them.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

#include "host_routes_state.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace host_detail_routes {

// What is scripted for one host of one account.
struct HostDetailScript {
  QJsonObject hostInfo{{u"envs"_s, QJsonArray()}, {u"plugins"_s, QJsonArray()}};
  // Until a test scripts it, a host's detail carries the seed's "host_info" (its product plug-ins).
  bool hostInfoScripted = false;
  QJsonValue wakeupRemoteStatus = QJsonObject();  // null: left out of the answer
  // Until a test scripts it, a host's detail carries the seed's "wakeup_remote_status" when the
  // seed gives one (a wake-up that needs a password).
  bool wakeupScripted = false;
  QJsonValue extend = QJsonObject();
  QJsonArray apps;
  int appsDelayMs = 0;
  QJsonArray remoteChannels;
  QJsonArray fastcodeChannels;
  QJsonObject deviceStatus{{u"version"_s, 1},
                           {u"device"_s, QJsonObject{{u"hdmiin"_s, 0}, {u"hdmiout"_s, 0}}},
                           {u"network"_s, QJsonObject()}};
  std::optional<QString> mac;  // none: the host record's "kvm_mac_address"
  QString macAnswer = u"stored"_s;
  // The KVM proxy: "trigger_wol_support" as answered (undefined: left out), and whether a
  // wake-up answer carries data.
  QJsonValue wolSupport = 1;
  bool wolData = true;
};

class HostDetailState {
 public:
  // By user id, then remote id.
  HostDetailScript& script(const QString& userId, const QString& remoteId) {
    return _scripts[userId][remoteId];
  }
  QJsonObject command(const QJsonObject& request);
  void reset() { _scripts.clear(); }

 private:
  QHash<QString, QHash<QString, HostDetailScript>> _scripts;
};

QString textOf(const QJsonValue& value) { return value.toVariant().toString(); }

QJsonObject HostDetailState::command(const QJsonObject& request) {
  const QString userId = textOf(request.value(u"userid"_s));
  const QString remoteId = textOf(request.value(u"remote_id"_s));
  if (userId.isEmpty() || remoteId.isEmpty()) {
    return {{u"ok"_s, false}, {u"error"_s, u"userid and remote_id are required"_s}};
  }
  HostDetailScript& entry = script(userId, remoteId);
  if (request.contains(u"host_info"_s)) {
    entry.hostInfo = request.value(u"host_info"_s).toObject();
    entry.hostInfoScripted = true;
  }
  if (request.contains(u"wakeup_remote_status"_s)) {
    entry.wakeupRemoteStatus = request.value(u"wakeup_remote_status"_s);
    entry.wakeupScripted = true;
  }
  if (request.contains(u"extend"_s)) entry.extend = request.value(u"extend"_s);
  if (request.contains(u"apps"_s)) entry.apps = request.value(u"apps"_s).toArray();
  if (request.contains(u"apps_delay_ms"_s)) {
    entry.appsDelayMs = qBound(0, request.value(u"apps_delay_ms"_s).toInt(), 60'000);
  }
  if (request.contains(u"channels"_s)) {
    const QJsonObject channels = request.value(u"channels"_s).toObject();
    entry.remoteChannels = channels.value(u"remote_channels"_s).toArray();
    entry.fastcodeChannels = channels.value(u"fastcode_channels"_s).toArray();
  }
  if (request.contains(u"device_status"_s)) {
    entry.deviceStatus = request.value(u"device_status"_s).toObject();
  }
  if (request.contains(u"mac"_s)) entry.mac = request.value(u"mac"_s).toString();
  if (request.contains(u"mac_answer"_s)) entry.macAnswer = request.value(u"mac_answer"_s).toString();
  if (request.contains(u"wol_support"_s)) entry.wolSupport = request.value(u"wol_support"_s);
  if (request.contains(u"wol_support_absent"_s)) entry.wolSupport = QJsonValue(QJsonValue::Undefined);
  if (request.contains(u"wol_data"_s)) entry.wolData = request.value(u"wol_data"_s).toBool();
  return {{u"ok"_s, true}};
}

StandinAnswer ok(const QJsonValue& body = QJsonObject()) { return jsonAnswer(200, body); }
StandinAnswer notFound() { return jsonAnswer(404, QJsonObject{{u"error"_s, u"not_found"_s}}); }

const QJsonObject* hostOf(const SeedAccountData& data, const QString& remoteId) {
  for (const QJsonObject& host : data.hosts) {
    if (textOf(host.value(u"remote_id"_s)) == remoteId) return &host;
  }
  return nullptr;
}

QString idAfter(const StandinRouteCall& call, const QString& prefix) {
  return call.request.path.mid(prefix.size()).section(u'/', 0, 0);
}

std::optional<QJsonObject> bodyOf(const StandinRouteCall& call) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(call.request.body, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  return document.object();
}

using Route = std::function<std::optional<StandinAnswer>(SeedAccountData&, HostDetailState&,
                                                         const StandinRouteCall&)>;

std::optional<StandinAnswer> detail(SeedAccountData& data, HostDetailState& state,
                                    const StandinRouteCall& call) {
  const QString id = idAfter(call, u"/console/remotes/"_s);
  const QJsonObject* host = hostOf(data, id);
  if (!host) return notFound();
  const HostDetailScript& script = state.script(data.account.userId, id);
  QJsonObject remote = *host;
  const QJsonValue seeded = remote.take(u"host_info"_s);
  const QJsonObject hostInfo = !script.hostInfoScripted && seeded.isObject() ? seeded.toObject() : script.hostInfo;
  const QJsonValue seededWakeup = remote.take(u"wakeup_remote_status"_s);
  const QJsonValue wakeup =
      !script.wakeupScripted && seededWakeup.isObject() ? seededWakeup : script.wakeupRemoteStatus;
  QJsonObject answer{{u"remote"_s, remote}, {u"host_info"_s, hostInfo}};
  if (!wakeup.isNull()) answer.insert(u"wakeup_remote_status"_s, wakeup);
  if (!script.extend.isNull()) answer.insert(u"extend"_s, script.extend);
  return ok(answer);
}

std::optional<StandinAnswer> apps(SeedAccountData& data, HostDetailState& state,
                                  const StandinRouteCall& call) {
  const QString id = idAfter(call, u"/ram/apps/"_s);
  if (!hostOf(data, id)) return notFound();
  const HostDetailScript& script = state.script(data.account.userId, id);
  // The server keeps the order: pinned apps first, each group as scripted.
  QJsonArray ordered;
  for (const bool pinned : {true, false}) {
    for (const QJsonValue& app : script.apps) {
      if (app.toObject().value(u"is_top"_s).toBool() == pinned) ordered.append(app);
    }
  }
  StandinAnswer answer = ok(ordered);
  answer.delayMs = script.appsDelayMs;
  return answer;
}

// Pins: {app_key, is_top} of each listed app is stored on the scripted app of that key.
std::optional<StandinAnswer> updateApps(SeedAccountData& data, HostDetailState& state,
                                        const StandinRouteCall& call) {
  const auto fields = hostMultipartFields(call.request);
  if (!fields) return hostBadParameters();
  QString remoteId;
  QString updates;
  bool hasUpdates = false;
  for (const auto& [name, value] : *fields) {
    if (name == u"remote_id"_s) remoteId = value;
    if (name == u"update_apps"_s) {
      updates = value;
      hasUpdates = true;
    }
  }
  bool numeric = false;
  remoteId.toLongLong(&numeric);
  if (!numeric) return hostBadParameters();
  if (!hostOf(data, remoteId)) return notFound();
  if (!hasUpdates) return ok();
  QJsonParseError error{};
  const QJsonDocument list = QJsonDocument::fromJson(updates.toUtf8(), &error);
  if (error.error != QJsonParseError::NoError || !list.isArray()) return hostBadParameters();
  HostDetailScript& script = state.script(data.account.userId, remoteId);
  for (const QJsonValue& update : list.array()) {
    const QJsonObject pin = update.toObject();
    if (!pin.value(u"app_key"_s).isString() || !pin.value(u"is_top"_s).isBool()) return hostBadParameters();
    for (qsizetype i = 0; i < script.apps.size(); ++i) {
      QJsonObject app = script.apps.at(i).toObject();
      if (app.value(u"app_key"_s) != pin.value(u"app_key"_s)) continue;
      app.insert(u"is_top"_s, pin.value(u"is_top"_s));
      script.apps.replace(i, app);
    }
  }
  return ok();
}

// A 2 by 2 opaque picture standing in for every app icon.
StandinAnswer iconPicture() {
  static const QByteArray png = QByteArray::fromBase64(
      "iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAYAAABytg0kAAAAEUlEQVR42mMwL/76H4QZYAwAWJYKeW/B2CsAAAAASUVORK5CYII=");
  StandinAnswer answer;
  answer.headers.append({u"Content-Type"_s, u"image/png"_s});
  answer.body = png;
  return answer;
}

std::optional<StandinAnswer> channels(SeedAccountData& data, HostDetailState& state,
                                      const StandinRouteCall& call) {
  const QString id = QUrlQuery(call.request.query).queryItemValue(u"remote_id"_s);
  if (!hostOf(data, id)) return notFound();
  const HostDetailScript& script = state.script(data.account.userId, id);
  return ok(QJsonObject{{u"remote_channels"_s, script.remoteChannels},
                        {u"fastcode_channels"_s, script.fastcodeChannels}});
}

std::optional<StandinAnswer> killRemote(SeedAccountData& data, HostDetailState&,
                                        const StandinRouteCall& call) {
  const auto body = bodyOf(call);
  if (!body || body->value(u"remote_channel"_s) != QJsonValue(true)) return hostBadParameters();
  if (!hostOf(data, textOf(body->value(u"remote_id"_s)))) return notFound();
  return ok();
}

// Drops the controller from the host's channel lists, as ending its control does.
std::optional<StandinAnswer> interrupt(SeedAccountData& data, HostDetailState& state,
                                       const StandinRouteCall& call) {
  const auto body = bodyOf(call);
  if (!body || !body->value(u"remote_id"_s).isDouble() || !body->contains(u"client_id"_s)) {
    return hostBadParameters();
  }
  const QString id = QString::number(body->value(u"remote_id"_s).toInteger());
  const QString client = textOf(body->value(u"client_id"_s));
  HostDetailScript& script = state.script(data.account.userId, id);
  for (QJsonArray* list : {&script.remoteChannels, &script.fastcodeChannels}) {
    for (qsizetype i = list->size() - 1; i >= 0; --i) {
      if (textOf(list->at(i).toObject().value(u"client_id"_s)) == client) list->removeAt(i);
    }
  }
  return ok();
}

std::optional<StandinAnswer> deviceStatus(SeedAccountData& data, HostDetailState& state,
                                          const StandinRouteCall& call) {
  const QString id = QUrlQuery(call.request.query).queryItemValue(u"remote_id"_s);
  if (!hostOf(data, id)) return notFound();
  return ok(state.script(data.account.userId, id).deviceStatus);
}

std::optional<StandinAnswer> remoteMac(SeedAccountData& data, HostDetailState& state,
                                       const StandinRouteCall& call) {
  const QString id = idAfter(call, u"/wakeup/remote-mac/"_s);
  const QJsonObject* host = hostOf(data, id);
  if (!host) return notFound();
  HostDetailScript& script = state.script(data.account.userId, id);
  if (!script.mac) {
    script.mac = host->value(u"info"_s).toObject().value(u"kvm_mac_address"_s).toString();
  }
  const QString method = call.request.method;
  QString answered;
  if (method == u"POST"_s) {
    const auto body = bodyOf(call);
    if (!body || !body->value(u"mac"_s).isString()) return hostBadParameters();
    answered = body->value(u"mac"_s).toString();
  }
  if (script.macAnswer == u"none"_s) return StandinAnswer{};  // 200 without a body
  if (script.macAnswer != u"stored"_s && method == u"POST"_s) {
    return ok(QJsonObject{{u"mac"_s, script.macAnswer}});
  }
  if (method == u"POST"_s) script.mac = answered;
  if (method == u"DELETE"_s) script.mac = QString();
  return ok(QJsonObject{{u"mac"_s, *script.mac}});
}

// What the KVM can do: {"trigger_wol_support": n} as scripted.
StandinAnswer kvmFeatureSupport(const HostDetailScript& script) {
  QJsonObject answer;
  if (!script.wolSupport.isUndefined()) answer.insert(u"trigger_wol_support"_s, script.wolSupport);
  return ok(answer);
}

std::optional<StandinAnswer> kvmProxy(SeedAccountData& data, HostDetailState& state,
                                      const StandinRouteCall& call) {
  if (!call.request.path.endsWith(u"/kvm-proxy"_s)) return std::nullopt;
  const QUrlQuery query(call.request.query);
  const QString id = idAfter(call, u"/remotes/"_s);
  if (!hostOf(data, id)) return notFound();
  const HostDetailScript& script = state.script(data.account.userId, id);
  if (query.queryItemValue(u"action"_s) == u"get_feature_support"_s) return kvmFeatureSupport(script);
  if (query.queryItemValue(u"action"_s) != u"trigger_wol"_s ||
      query.queryItemValue(u"mac"_s).isEmpty() || query.queryItemValue(u"remote_id"_s) != id) {
    return hostBadParameters();
  }
  if (!script.wolData) {
    StandinAnswer empty;
    empty.status = 200;
    return empty;
  }
  return ok(QJsonObject{{u"sent"_s, true}});
}

// Power-on through the bound hardware: accepted for a known host (an error is scripted as a rule),
// which comes online after the wake-up delay.
std::optional<StandinAnswer> remoteWakeup(HostRoutesState& hosts, const StandinRouteCall& call) {
  const QUrlQuery query(call.request.query);
  if (query.queryItemValue(u"remoteid"_s).isEmpty() || !query.hasQueryItem(u"key"_s)) {
    return hostBadParameters();
  }
  hosts.hostWakeupAccepted(query.queryItemValue(u"remoteid"_s));
  return ok();
}

}  // namespace host_detail_routes

void registerHostDetailRoutes(StandinRoutes& routes, const std::shared_ptr<HostRoutesState>& hosts) {
  using namespace host_detail_routes;
  auto state = std::make_shared<HostDetailState>();
  routes.addCommand(u"hosts.detail"_s,
                    [state](const QJsonObject& request, const QHash<QString, quint16>&) {
                      return state->command(request);
                    });
  routes.addResetHook([state] { state->reset(); });
  const auto add = [&](const QString& method, const QString& path, Route route) {
    routes.add(method, path,
               [hosts, state, route](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
                 const auto account = hosts->account(call);
                 if (const auto* refused = std::get_if<StandinAnswer>(&account)) return *refused;
                 return route(*std::get<SeedAccountData*>(account), *state, call);
               });
  };
  add(u"GET"_s, u"/console/remotes/*"_s, &detail);
  add(u"GET"_s, u"/ram/apps/*"_s, &apps);
  add(u"POST"_s, u"/ram/apps"_s, &updateApps);
  routes.add(u"GET"_s, u"/icons/*"_s, [](const StandinRouteCall&) -> std::optional<StandinAnswer> {
    return iconPicture();
  });
  add(u"GET"_s, u"/remote-channel/channels"_s, &channels);
  add(u"PUT"_s, u"/channels/kill-remote"_s, &killRemote);
  add(u"DELETE"_s, u"/remote-channel/channel"_s, &interrupt);
  add(u"GET"_s, u"/wakeup/device-status"_s, &deviceStatus);
  add(u""_s, u"/wakeup/remote-mac/*"_s, &remoteMac);
  add(u"GET"_s, u"/remotes/*"_s, &kvmProxy);
  routes.add(u"GET"_s, u"/wakeup/remote-wakeup"_s,
             [hosts](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
               const auto account = hosts->account(call);
               if (const auto* refused = std::get_if<StandinAnswer>(&account)) return *refused;
               return remoteWakeup(*hosts, call);
             });
}

}  // namespace vn::backend
