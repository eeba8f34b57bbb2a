// The back end's relay of partner-product plug-in calls ("/remote_plugins_tasks", a form body) to
// an emulation of both product plug-ins per host: networking with a virtual IP, port mapping with
// rules, ids, public addresses, a rule limit and the account's real-name status. Guarded methods
// need the host's access password (deciphered as the core does, with the installation's factor)
// or an authorisation key the host holds. Control commands:
//   {"cmd":"partner.host", "remote_id", "access_password"?, "credit_key"?, "rule_limit"?,
//    "real_name_status"?}
//   {"cmd":"partner.next", "remote_id", "method", "reply"}   the next reply of that method

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSet>
#include <QtCore/QUrl>

#include <memory>

#include "access_password_reader.h"
#include "host_routes_state.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace {

using PartnerFields = QList<std::pair<QString, QString>>;

constexpr qint64 kQflEnabledBit = 0x80000;
constexpr qint64 kQflWorkingBit = 0x200000;
constexpr qint64 kFncEnabledBit = 0x100000;
constexpr qint64 kFncWorkingBit = 0x400000;
constexpr qint64 kNoCredentials = 150724619;
constexpr qint64 kWrongCredentials = 134340641;
constexpr qint64 kHostOffline = 150626313;
constexpr qint64 kQflOff = 150904849;
constexpr qint64 kFncOff = 150904850;
constexpr qint64 kInvalidArgument = 150904833;
constexpr qint64 kRuleLimitReached = 67182596;

struct PluginHost {
  bool qflOn = false;
  QString virtualIp;
  bool fncOn = false;
  QList<QJsonObject> rules;
  int nextRuleId = 1;
  int ruleLimit = 5;
  int realNameStatus = 1;
  QString accessPassword;
  QString creditKey;
  QHash<QString, QJsonObject> nextReplies;  // by method
};

struct PartnerState {
  QHash<QString, PluginHost> hosts;  // by remote id
};

PartnerFields partnerFormFields(const QByteArray& body) {
  PartnerFields fields;
  for (const QByteArray& pair : body.split('&')) {
    if (pair.isEmpty()) continue;
    const qsizetype at = pair.indexOf('=');
    fields.append({QUrl::fromPercentEncoding(at < 0 ? pair : pair.left(at)),
                   QUrl::fromPercentEncoding(at < 0 ? QByteArray() : pair.mid(at + 1))});
  }
  return fields;
}

QString partnerField(const PartnerFields& fields, const QString& key) {
  for (const auto& [name, value] : fields) {
    if (name == key) return value;
  }
  return {};
}

bool partnerHasField(const PartnerFields& fields, const QString& key) {
  for (const auto& field : fields) {
    if (field.first == key) return true;
  }
  return false;
}

QJsonObject pluginReply(qint64 error, const QString& msg, const QJsonValue& payload = QJsonValue::Undefined) {
  QJsonObject out{{u"error"_s, error}, {u"msg"_s, msg}};
  if (!payload.isUndefined()) out.insert(u"payload"_s, payload);
  return out;
}

// The plug-ins' bits live in the host's state record, as the host list reports them.
void setStatusBits(QJsonObject& host, qint64 bits, bool on) {
  QJsonObject state = host.value(u"state"_s).toObject();
  qint64 code = state.value(u"status_code"_s).toInteger();
  code = on ? (code | bits) : (code & ~bits);
  state.insert(u"status_code"_s, code);
  host.insert(u"state"_s, state);
}

// The plug-ins' answer to one call, changing the host's emulated state.
QJsonObject runMethod(PluginHost& plugins, QJsonObject& seedHost, const QString& method, const PartnerFields& fields,
                      const QString& remoteId) {
  if (auto next = plugins.nextReplies.find(method); next != plugins.nextReplies.end()) {
    const QJsonObject scripted = *next;
    plugins.nextReplies.erase(next);
    return scripted;
  }
  if (method == u"qfl.state"_s) {
    if (!plugins.qflOn) return pluginReply(kQflOff, u"qfl already off"_s);
    return pluginReply(0, QString(), QJsonObject{{u"virtual_ip"_s, plugins.virtualIp}});
  }
  if (method == u"qfl.start"_s || method == u"qfl.stop"_s) {
    plugins.qflOn = method == u"qfl.start"_s;
    plugins.virtualIp = plugins.qflOn ? u"10.77.%1.%2"_s.arg(remoteId.toLongLong() / 250 % 250).arg(remoteId.toLongLong() % 250 + 2)
                                      : QString();
    setStatusBits(seedHost, kQflEnabledBit | kQflWorkingBit, plugins.qflOn);
    if (!plugins.qflOn) return pluginReply(0, QString(), QJsonObject{});
    return pluginReply(0, QString(), QJsonObject{{u"success"_s, true}, {u"virtual_ip"_s, plugins.virtualIp}});
  }
  if (method == u"fnc.start"_s || method == u"fnc.stop"_s) {
    plugins.fncOn = method == u"fnc.start"_s;
    setStatusBits(seedHost, kFncEnabledBit | kFncWorkingBit, plugins.fncOn);
    return pluginReply(0, QString(),
                 QJsonObject{{u"bandwidth"_s, 4}, {u"mapping_total"_s, plugins.ruleLimit},
                             {u"mapping_used"_s, plugins.rules.size()}, {u"product_name"_s, u"Glimmerbox Free"_s}});
  }
  if (!method.startsWith(u"fnc.mapping."_s)) return pluginReply(kInvalidArgument, u"unknown method: "_s + method);
  if (!plugins.fncOn) return pluginReply(kFncOff, u"fnc is off"_s);
  if (method == u"fnc.mapping.list"_s) {
    QJsonArray items;
    for (const QJsonObject& rule : plugins.rules) items.append(rule);
    return pluginReply(0, QString(), QJsonObject{{u"real_name_status"_s, plugins.realNameStatus}, {u"items"_s, items}});
  }
  const QString id = partnerField(fields, u"id"_s);
  if (method == u"fnc.mapping.create"_s) {
    if (plugins.rules.size() >= plugins.ruleLimit) {
      return pluginReply(kInvalidArgument, u"mapping limit"_s,
                   QJsonObject{{u"code"_s, kRuleLimitReached}, {u"message"_s, u"mapping limit reached"_s}});
    }
    const QString localAddr = partnerField(fields, u"local_addr"_s);
    if (!localAddr.contains(u':')) return pluginReply(kInvalidArgument, u"local_addr needs host:port"_s);
    const int ruleId = plugins.nextRuleId++;
    const QJsonObject rule{{u"id"_s, QString::number(ruleId)},
                           {u"name"_s, partnerField(fields, u"name"_s)},
                           {u"protocol"_s, partnerField(fields, u"protocol"_s).toUpper()},
                           {u"local_addr"_s, localAddr},
                           {u"public_addr"_s, u"m%1.glimmer.invalid:%2"_s.arg(remoteId).arg(20000 + ruleId)},
                           {u"enabled"_s, partnerField(fields, u"enabled"_s) != u"false"_s},
                           {u"status"_s, u"running"_s},
                           {u"err_msg"_s, QString()}};
    plugins.rules.append(rule);
    return pluginReply(0, QString(), rule);
  }
  for (qsizetype i = 0; i < plugins.rules.size(); ++i) {
    if (plugins.rules[i].value(u"id"_s).toString() != id) continue;
    if (method == u"fnc.mapping.delete"_s) {
      plugins.rules.removeAt(i);
      return pluginReply(0, QString(), QJsonObject{});
    }
    QJsonObject& rule = plugins.rules[i];
    for (const QString& key : {u"name"_s, u"protocol"_s, u"local_addr"_s}) {
      if (partnerHasField(fields, key)) rule.insert(key, key == u"protocol"_s ? partnerField(fields, key).toUpper() : partnerField(fields, key));
    }
    if (partnerHasField(fields, u"enabled"_s)) rule.insert(u"enabled"_s, partnerField(fields, u"enabled"_s) == u"true"_s);
    return pluginReply(0, QString(), rule);
  }
  return pluginReply(kInvalidArgument, u"no mapping "_s + id);
}

// Guarded methods carry the host's access password or a key it holds.
std::optional<qint64> credentialFault(const PluginHost& plugins, const QString& method, const PartnerFields& fields) {
  static const QSet<QString> guarded{u"qfl.start"_s, u"fnc.start"_s, u"fnc.mapping.create"_s, u"fnc.mapping.update"_s};
  if (!guarded.contains(method)) return std::nullopt;
  if (partnerHasField(fields, u"password"_s)) {
    const auto plain = vn::service_standin::decryptAccessText(partnerField(fields, u"password"_s),
                                                             vn::service_standin::installedAccessFactor(), true);
    if (plain && !plugins.accessPassword.isEmpty() && QString::fromUtf8(*plain) == plugins.accessPassword) {
      return std::nullopt;
    }
    return kWrongCredentials;
  }
  if (partnerHasField(fields, u"credit_key"_s)) {
    const QString key = partnerField(fields, u"credit_key"_s);
    if (!key.isEmpty() && key == plugins.creditKey) return std::nullopt;
    return key.isEmpty() ? kNoCredentials : kWrongCredentials;
  }
  return kNoCredentials;
}

}  // namespace

void registerPartnerPluginRoutes(StandinRoutes& routes, const std::shared_ptr<HostRoutesState>& state) {
  auto partners = std::make_shared<PartnerState>();
  routes.add(u"POST"_s, u"/remote_plugins_tasks"_s,
             [state, partners](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
               const auto account = state->account(call);
               if (const auto* refused = std::get_if<StandinAnswer>(&account)) return *refused;
               SeedAccountData& data = *std::get<SeedAccountData*>(account);
               const PartnerFields fields = partnerFormFields(call.request.body);
               QJsonArray order;
               for (const auto& field : fields) order.append(field.first);
               call.log.append(QJsonObject{{u"route"_s, u"remote_plugins_tasks"_s}, {u"field_order"_s, order}});
               const QString remoteId = partnerField(fields, u"remote_id"_s);
               QJsonObject* host = nullptr;
               for (QJsonObject& candidate : data.hosts) {
                 if (candidate.value(u"remote_id"_s).toVariant().toString() == remoteId) host = &candidate;
               }
               if (host == nullptr) return jsonAnswer(404, QJsonObject{{u"code"_s, 404}, {u"error"_s, u"remote/not_found"_s}});
               const QJsonValue online = host->value(u"state"_s).toObject().value(u"state"_s);
               if (!(online.isBool() ? online.toBool() : online.toInt() == 1)) {
                 return jsonAnswer(400, QJsonObject{{u"code"_s, kHostOffline}, {u"error"_s, u"access/remote_host_offline"_s}});
               }
               PluginHost& plugins = partners->hosts[remoteId];
               const QString method = partnerField(fields, u"method"_s);
               if (const std::optional<qint64> fault = credentialFault(plugins, method, fields)) {
                 return jsonAnswer(200, pluginReply(*fault, u"access denied"_s));
               }
               return jsonAnswer(200, runMethod(plugins, *host, method, fields, remoteId));
             });
  routes.addCommand(u"partner.host"_s, [partners](const QJsonObject& request, const QHash<QString, quint16>&) {
    PluginHost& plugins = partners->hosts[request.value(u"remote_id"_s).toVariant().toString()];
    if (request.contains(u"access_password"_s)) plugins.accessPassword = request.value(u"access_password"_s).toString();
    if (request.contains(u"credit_key"_s)) plugins.creditKey = request.value(u"credit_key"_s).toString();
    if (request.contains(u"rule_limit"_s)) plugins.ruleLimit = request.value(u"rule_limit"_s).toInt();
    if (request.contains(u"real_name_status"_s)) plugins.realNameStatus = request.value(u"real_name_status"_s).toInt();
    return QJsonObject{{u"ok"_s, true}, {u"qfl_on"_s, plugins.qflOn}, {u"virtual_ip"_s, plugins.virtualIp},
                       {u"fnc_on"_s, plugins.fncOn}, {u"rules"_s, plugins.rules.size()}};
  });
  routes.addCommand(u"partner.next"_s, [partners](const QJsonObject& request, const QHash<QString, quint16>&) {
    PluginHost& plugins = partners->hosts[request.value(u"remote_id"_s).toVariant().toString()];
    plugins.nextReplies.insert(request.value(u"method"_s).toString(), request.value(u"reply"_s).toObject());
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addResetHook([partners] { partners->hosts.clear(); });
}

}  // namespace vn::backend
