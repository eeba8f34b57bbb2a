// The back end's relay of partner-product plug-in calls ("/remote_plugins_tasks", a form body) to
// the emulation of both product plug-ins per host (platform/outside/partner_plugins). Guarded
// methods need the host's access password (deciphered as the core does, with the installation's
// factor) or an authorisation key the host holds; an offline host answers the back end's error.
// Control commands:
//   {"cmd":"partner.host", "remote_id", "access_password"?, "credit_key"?, "rule_limit"?,
//    "real_name_status"?}                                    answers the host's emulated state
//   {"cmd":"partner.next", "remote_id", "method", "reply"}   the next reply of that method

#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>

#include <memory>

#include "access_password_reader.h"
#include "host_routes_state.h"
#include "partner_plugin_emulation.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace {

using vn::partner_plugins::PluginFields;
using vn::partner_plugins::PluginHost;

struct PartnerState {
  QHash<QString, PluginHost> hosts;  // by remote id
};

PluginFields partnerFormFields(const QByteArray& body) {
  PluginFields fields;
  for (const QByteArray& pair : body.split('&')) {
    if (pair.isEmpty()) continue;
    const qsizetype at = pair.indexOf('=');
    fields.append({QUrl::fromPercentEncoding(at < 0 ? pair : pair.left(at)),
                   QUrl::fromPercentEncoding(at < 0 ? QByteArray() : pair.mid(at + 1))});
  }
  return fields;
}

QString partnerFormField(const PluginFields& fields, const QString& key) {
  for (const auto& [name, value] : fields) {
    if (name == key) return value;
  }
  return {};
}

std::optional<QString> decipheredAccessPassword(const QString& text) {
  const auto plain =
      vn::service_standin::decryptAccessText(text, vn::service_standin::installedAccessFactor(), true);
  if (!plain) return std::nullopt;
  return QString::fromUtf8(*plain);
}

}  // namespace

void registerPartnerPluginRoutes(StandinRoutes& routes, const std::shared_ptr<HostRoutesState>& state) {
  auto partners = std::make_shared<PartnerState>();
  routes.add(u"POST"_s, u"/remote_plugins_tasks"_s,
             [state, partners](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
               const auto account = state->account(call);
               if (const auto* refused = std::get_if<StandinAnswer>(&account)) return *refused;
               SeedAccountData& data = *std::get<SeedAccountData*>(account);
               const PluginFields fields = partnerFormFields(call.request.body);
               QJsonArray order;
               for (const auto& field : fields) order.append(field.first);
               call.log.append(QJsonObject{{u"route"_s, u"remote_plugins_tasks"_s}, {u"field_order"_s, order}});
               const QString remoteId = partnerFormField(fields, u"remote_id"_s);
               QJsonObject* host = nullptr;
               for (QJsonObject& candidate : data.hosts) {
                 if (candidate.value(u"remote_id"_s).toVariant().toString() == remoteId) host = &candidate;
               }
               if (host == nullptr) {
                 return jsonAnswer(404, QJsonObject{{u"code"_s, 404}, {u"error"_s, u"remote/not_found"_s}});
               }
               const QJsonValue online = host->value(u"state"_s).toObject().value(u"state"_s);
               if (!(online.isBool() ? online.toBool() : online.toInt() == 1)) {
                 return jsonAnswer(400, QJsonObject{{u"code"_s, vn::partner_plugins::kHostOffline},
                                                    {u"error"_s, u"access/remote_host_offline"_s}});
               }
               PluginHost& plugins = partners->hosts[remoteId];
               const QString method = partnerFormField(fields, u"method"_s);
               if (const std::optional<qint64> fault =
                       vn::partner_plugins::credentialFault(plugins, method, fields, &decipheredAccessPassword)) {
                 return jsonAnswer(200, vn::partner_plugins::pluginReply(*fault, u"access denied"_s));
               }
               // The plug-ins' bits live in the host's state record, as the host list reports them.
               QJsonObject hostState = host->value(u"state"_s).toObject();
               qint64 statusCode = hostState.value(u"status_code"_s).toInteger();
               const QJsonObject answer = vn::partner_plugins::runMethod(plugins, &statusCode, method, fields, remoteId);
               hostState.insert(u"status_code"_s, statusCode);
               host->insert(u"state"_s, hostState);
               return jsonAnswer(200, answer);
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
