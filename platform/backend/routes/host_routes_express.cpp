// The connect handshake of the host family: "/express_login_v2" on the standard API host, and the
// host side's own endpoints ("/express_login", "/control.cgi", "/cgi-bin/login.cgi"), served on
// any listener so that a test names one with the certificate it wants.

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

#include "access_password_reader.h"
#include "host_routes_state.h"
#include "install_settings.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace {

using Fields = QList<std::pair<QString, QString>>;

// A form body in its order; "+" is a literal plus, as the app encodes URI components.
Fields formFields(const QByteArray& body) {
  Fields fields;
  for (const QByteArray& pair : body.split('&')) {
    if (pair.isEmpty()) continue;
    const qsizetype at = pair.indexOf('=');
    const QByteArray key = at < 0 ? pair : pair.left(at);
    const QByteArray value = at < 0 ? QByteArray() : pair.mid(at + 1);
    fields.append({QUrl::fromPercentEncoding(key), QUrl::fromPercentEncoding(value)});
  }
  return fields;
}

QString fieldOf(const Fields& fields, const QString& key) {
  for (const auto& [name, value] : fields) {
    if (name == key) return value;
  }
  return {};
}

QString md5Hex(const QString& text) {
  return QString::fromLatin1(
      QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// What the route made of the request, beside the plain call entry: the field order, the password
// as deciphered (the log keeps its digest only) and whether the signature held.
void logHandshake(StandinCallLog& log, const QString& route, const Fields& fields,
                  const std::optional<QString>& deciphered, bool signatureValid) {
  QJsonArray keys;
  for (const auto& field : fields) keys.append(field.first);
  QJsonObject entry{{u"route"_s, route}, {u"field_order"_s, keys}, {u"signature_valid"_s, signatureValid}};
  if (deciphered) entry.insert(u"deciphered_password"_s, *deciphered);
  log.append(entry);
}

std::optional<QString> decipheredPassword(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  const auto plain = vn::service_standin::decryptAccessText(
      text, vn::service_standin::installedAccessFactor(), true);
  if (!plain) return std::nullopt;
  return QString::fromUtf8(*plain);
}

// A connect answer with addresses on loopback and an address record for the host.
QJsonObject connectAnswer(const QJsonObject& state, const QString& target) {
  const QJsonObject addrNew{{u"tidesrc"_s, QJsonObject{{u"addr"_s, u"127.0.0.1:4445"_s}}}};
  const QJsonObject server{{u"server_ip"_s, u"127.0.0.1"_s}, {u"addr_new"_s, addrNew}};
  return QJsonObject{{u"code"_s, 0},
                     {u"HttpsAddress"_s, u"127.0.0.1:4443"_s},
                     {u"UdpAddress"_s, u"127.0.0.1:4444"_s},
                     {u"session"_s, QString(u"standin-session-"_s + target)},
                     {u"useAeskey"_s, true},
                     {u"targt"_s, u"windows"_s},
                     {u"access"_s, QJsonObject{{u"remote"_s, state}, {u"server"_s, server}}}};
}

StandinAnswer expressLoginV2(SeedAccountData& data, const StandinRouteCall& call) {
  const Fields fields = formFields(call.request.body);
  const QString t = fieldOf(fields, u"t"_s);
  const QString channel = vn::platform::installSetting(u"host"_s, u"express_authcode_channel"_s);
  const QString expected =
      md5Hex(fieldOf(fields, u"userid"_s) + fieldOf(fields, u"clientid"_s) + t + channel);
  // The session form is not signed; a full form always is.
  const bool signed_ = fields.contains({u"authcode"_s, fieldOf(fields, u"authcode"_s)});
  const bool signatureValid =
      !signed_ || (!channel.isEmpty() && fieldOf(fields, u"authcode"_s) == expected);
  logHandshake(call.log, u"express_login_v2"_s, fields,
               decipheredPassword(fieldOf(fields, u"password"_s)), signatureValid);
  if (!signatureValid) {
    return jsonAnswer(403, QJsonObject{{u"code"_s, 403}, {u"errmsg"_s, u"authcode/invalid"_s}});
  }
  const QString remoteId = fieldOf(fields, u"remote_id"_s);
  const QString target = remoteId.isEmpty() ? fieldOf(fields, u"fastcode"_s) : remoteId;
  QJsonObject state;
  for (const QJsonObject& host : data.hosts) {
    if (host.value(u"remote_id"_s).toVariant().toString() == remoteId) {
      state = host.value(u"state"_s).toObject();
    }
  }
  return jsonAnswer(200, connectAnswer(state, target));
}

// The host side: what it got (the password as sent, and deciphered when it is enciphered).
std::optional<StandinAnswer> expressLoginV1(const StandinRouteCall& call) {
  const bool isGet = call.request.method == u"GET"_s;
  Fields fields;
  if (isGet) {
    for (const auto& [key, value] : QUrlQuery(call.request.query).queryItems(QUrl::FullyDecoded)) {
      fields.append({key, value});
    }
  } else {
    fields = formFields(call.request.body);
  }
  const QString password = fieldOf(fields, u"password"_s);
  logHandshake(call.log, u"express_login"_s, fields, decipheredPassword(password), true);
  QJsonObject answer = connectAnswer({}, fieldOf(fields, u"remote_id"_s));
  answer.remove(u"access"_s);
  return jsonAnswer(200, answer);
}

std::optional<StandinAnswer> controlCgi(const StandinRouteCall& call) {
  const QUrlQuery query(call.request.query);
  if (query.queryItemValue(u"__mode"_s) != u"control"_s) {
    return jsonAnswer(400, QJsonObject{{u"success"_s, false}});
  }
  return jsonAnswer(200, QJsonObject{{u"success"_s, true}});
}

std::optional<StandinAnswer> loginCgi(const StandinRouteCall& call) {
  if (!call.request.header(u"content-type"_s).startsWith(u"multipart/form-data"_s)) {
    return jsonAnswer(400, QJsonObject{{u"success"_s, false}, {u"code"_s, u"400"_s}});
  }
  StandinAnswer answer = jsonAnswer(200, QJsonObject{{u"success"_s, true},
                                                     {u"code"_s, u"0"_s},
                                                     {u"osinfo"_s, u"%7B%7D"_s}});
  answer.headers.append({u"set-cookie"_s, u"cgi_session=standin1; Path=/"_s});
  answer.headers.append({u"set-cookie"_s, u"cgi_user=standin; Path=/"_s});
  return answer;
}

}  // namespace

void registerHostExpressRoutes(StandinRoutes& routes, const std::shared_ptr<HostRoutesState>& state) {
  routes.add(u"POST"_s, u"/express_login_v2"_s,
             [state](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
               const auto account = state->account(call);
               if (const auto* refused = std::get_if<StandinAnswer>(&account)) return *refused;
               return expressLoginV2(*std::get<SeedAccountData*>(account), call);
             });
  routes.add(QString(), u"/express_login"_s, &expressLoginV1);
  routes.add(u"GET"_s, u"/control.cgi"_s, &controlCgi);
  routes.add(u"POST"_s, u"/cgi-bin/login.cgi"_s, &loginCgi);
}

}  // namespace vn::backend
