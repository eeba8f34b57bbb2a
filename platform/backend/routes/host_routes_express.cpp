// The connect handshake of the host family: "/express_login_v2" on the standard API host, and the
// host side's own endpoints ("/express_login", "/control.cgi", "/cgi-bin/login.cgi"), served on
// any listener so that a test names one with the certificate it wants.

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

#include "access_password_reader.h"
#include "host_routes_state.h"
#include "install_settings.h"
#include "live_session.h"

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
QJsonObject connectAnswer(const QJsonObject& state, const QString& target, bool live) {
  const QJsonObject addrNew{{u"tidesrc"_s, QJsonObject{{u"addr"_s, u"127.0.0.1:4445"_s}}}};
  const QJsonObject server{{u"server_ip"_s, u"127.0.0.1"_s}, {u"addr_new"_s, addrNew}};
  return QJsonObject{{u"code"_s, 0},
                     {u"HttpsAddress"_s, u"127.0.0.1:4443"_s},
                     {u"UdpAddress"_s, u"127.0.0.1:4444"_s},
                     {u"session"_s, QString(u"standin-session-"_s + target +
                                            (live ? QString::fromLatin1(vn::core_standin::kLiveSessionMark)
                                                  : QString()))},
                     {u"useAeskey"_s, true},
                     {u"targt"_s, u"windows"_s},
                     {u"access"_s, QJsonObject{{u"remote"_s, state}, {u"server"_s, server}}}};
}

// The stand-in core's key stream for a text enciphered without a factor starts from this mark,
// so the service's transform under it gives what the core's Decrypt (no factor) undoes.
const QString kCoreNoFactorMark = QString::fromLatin1("\x01null");

// The server's cap on the host's file sessions, {"file": cap}, enciphered as the core does in
// its controlled-side mode, under "access"."server"."auth".
void addFileSpeedCap(QJsonObject& answer, qint64 cap) {
  if (cap <= 0) return;
  const QByteArray plain = QJsonDocument(QJsonObject{{u"file"_s, cap}}).toJson(QJsonDocument::Compact);
  QJsonObject access = answer.value(u"access"_s).toObject();
  QJsonObject server = access.value(u"server"_s).toObject();
  server.insert(u"auth"_s, vn::service_standin::encryptAccessText(plain, kCoreNoFactorMark, true));
  access.insert(u"server"_s, server);
  answer.insert(u"access"_s, access);
}

// The host's own facts in the answer: its platform as the connect answer's target and OS information
// (URL-encoded JSON, as hosts send it) and whether it asks to hide hidden files, all from the seed's
// host.
void addHostFacts(QJsonObject& answer, const QJsonObject& host) {
  const QString platform = host.value(u"state"_s).toObject().value(u"osname"_s).toObject().value(u"platform"_s).toString();
  if (!platform.isEmpty()) {
    answer.insert(u"targt"_s, platform);
    const QByteArray osInfo = QJsonDocument(QJsonObject{{u"platform"_s, platform}}).toJson(QJsonDocument::Compact);
    answer.insert(u"osinfo"_s, QString::fromLatin1(QUrl::toPercentEncoding(QString::fromUtf8(osInfo))));
  }
  answer.insert(u"needhidehiddenfile"_s, host.value(u"needhidehiddenfile"_s).toBool(false));
}

// The rights a connection to one of the account's own hosts gets: keyboard and mouse, the
// clipboard and dragged files. A host reached by its partner ID alone grants none of its own.
void addOwnHostRights(QJsonObject& answer, const QJsonObject& host) {
  if (host.isEmpty()) return;
  answer.insert(u"isKeyMouse"_s, true);
  answer.insert(u"isClip"_s, true);
  answer.insert(u"isDragdrop"_s, true);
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
  QJsonObject seedHost;
  for (const QJsonObject& host : data.hosts) {
    if (host.value(u"remote_id"_s).toVariant().toString() == remoteId) {
      state = host.value(u"state"_s).toObject();
      seedHost = host;
    }
  }
  QJsonObject answer = connectAnswer(state, target, !remoteId.isEmpty() && data.liveHosts.contains(remoteId));
  addHostFacts(answer, seedHost);
  addOwnHostRights(answer, seedHost);
  addFileSpeedCap(answer, data.fileSpeedCaps.value(remoteId));
  // The folder on the host that receives flash transfers, as the host reports it.
  const QString flashPath = data.fileFlashPaths.value(remoteId);
  if (!flashPath.isEmpty()) answer.insert(u"fileflashpath"_s, flashPath);
  return jsonAnswer(200, answer);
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
  QJsonObject answer = connectAnswer({}, fieldOf(fields, u"remote_id"_s), false);
  answer.remove(u"access"_s);
  return jsonAnswer(200, answer);
}

// The host side's power action: accepted, and the host goes down as its machine would.
std::optional<StandinAnswer> controlCgi(HostRoutesState& state, const StandinRouteCall& call) {
  const QUrlQuery query(call.request.query);
  if (query.queryItemValue(u"__mode"_s) != u"control"_s) {
    return jsonAnswer(400, QJsonObject{{u"success"_s, false}});
  }
  state.hostPowerAction(query.queryItemValue(u"remote_id"_s), query.queryItemValue(u"act"_s));
  return jsonAnswer(200, QJsonObject{{u"success"_s, true}});
}

// The host side's sign-in: what the next answers are, set by "hosts.logincgi" ({"body", "status",
// "cookies": [...], "delayMs", "times"}); without one, a success with two cookies.
struct LoginCgiScript {
  QJsonValue body;
  int status = 200;
  QStringList cookies;
  int delayMs = 0;
  int times = -1;
};

struct LoginCgiState {
  std::optional<LoginCgiScript> next;

  QJsonObject command(const QJsonObject& request) {
    LoginCgiScript script;
    script.body = request.value(u"body"_s);
    script.status = request.value(u"status"_s).toInt(200);
    for (const QJsonValue& cookie : request.value(u"cookies"_s).toArray()) {
      script.cookies.append(cookie.toString());
    }
    script.delayMs = qBound(0, request.value(u"delayMs"_s).toInt(), 60'000);
    script.times = request.value(u"times"_s).toInt(-1);
    next = script;
    return {{u"ok"_s, true}};
  }
};

// The fields of a multipart form in their order (files are not expected here).
std::optional<Fields> multipartFields(const StandinRequest& request) {
  const QString type = request.header(u"content-type"_s);
  const qsizetype at = type.indexOf(u"boundary="_s);
  if (!type.startsWith(u"multipart/form-data"_s) || at < 0) return std::nullopt;
  QByteArray boundary = type.mid(at + 9).section(u';', 0, 0).trimmed().toUtf8();
  if (boundary.startsWith('"') && boundary.endsWith('"')) boundary = boundary.mid(1, boundary.size() - 2);
  const QByteArray delimiter = "--" + boundary;
  Fields fields;
  const QByteArray& body = request.body;
  qsizetype start = body.indexOf(delimiter);
  while (start >= 0) {
    start += delimiter.size();
    if (body.mid(start, 2) == "--") break;
    const qsizetype end = body.indexOf(delimiter, start);
    if (end < 0) return std::nullopt;
    const QByteArray part = body.mid(start, end - start);
    const qsizetype split = part.indexOf("\r\n\r\n");
    if (split < 0) return std::nullopt;
    const QByteArray head = part.left(split);
    QByteArray value = part.mid(split + 4);
    if (value.endsWith("\r\n")) value.chop(2);
    const qsizetype name = head.indexOf("name=\"");
    if (name < 0) return std::nullopt;
    const qsizetype nameEnd = head.indexOf('"', name + 6);
    fields.append({QString::fromUtf8(head.mid(name + 6, nameEnd - name - 6)), QString::fromUtf8(value)});
    start = end;
  }
  return fields;
}

std::optional<StandinAnswer> loginCgi(LoginCgiState& state, const StandinRouteCall& call) {
  const auto fields = multipartFields(call.request);
  if (!fields) {
    return jsonAnswer(400, QJsonObject{{u"success"_s, false}, {u"code"_s, u"400"_s}});
  }
  logHandshake(call.log, u"login.cgi"_s, *fields, decipheredPassword(fieldOf(*fields, u"password"_s)),
               true);
  if (state.next && state.next->times != 0) {
    LoginCgiScript& script = *state.next;
    if (script.times > 0) --script.times;
    StandinAnswer answer = script.body.isString()
                               ? StandinAnswer{}
                               : jsonAnswer(script.status, script.body);
    if (script.body.isString()) answer.body = script.body.toString().toUtf8();
    answer.status = script.status;
    answer.delayMs = script.delayMs;
    for (const QString& cookie : script.cookies) answer.headers.append({u"Set-Cookie"_s, cookie});
    return answer;
  }
  StandinAnswer answer = jsonAnswer(200, QJsonObject{{u"success"_s, true},
                                                     {u"code"_s, u"0"_s},
                                                     {u"osinfo"_s, u"%7B%7D"_s}});
  answer.headers.append({u"set-cookie"_s, u"cgi_session=standin1; Path=/"_s});
  answer.headers.append({u"set-cookie"_s, u"cgi_user=standin; Path=/"_s});
  return answer;
}

}  // namespace

std::optional<QList<std::pair<QString, QString>>> hostMultipartFields(const StandinRequest& request) {
  return multipartFields(request);
}

void registerHostExpressRoutes(StandinRoutes& routes, const std::shared_ptr<HostRoutesState>& state) {
  routes.add(u"POST"_s, u"/express_login_v2"_s,
             [state](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
               const auto account = state->account(call);
               if (const auto* refused = std::get_if<StandinAnswer>(&account)) return *refused;
               return expressLoginV2(*std::get<SeedAccountData*>(account), call);
             });
  routes.add(QString(), u"/express_login"_s, &expressLoginV1);
  routes.add(u"GET"_s, u"/control.cgi"_s,
             [state](const StandinRouteCall& call) { return controlCgi(*state, call); });
  auto loginCgiState = std::make_shared<LoginCgiState>();
  routes.addCommand(u"hosts.logincgi"_s, [loginCgiState](const QJsonObject& request,
                                                         const QHash<QString, quint16>&) {
    return loginCgiState->command(request);
  });
  routes.addResetHook([loginCgiState] { loginCgiState->next.reset(); });
  routes.add(u"POST"_s, u"/cgi-bin/login.cgi"_s,
             [loginCgiState](const StandinRouteCall& call) { return loginCgi(*loginCgiState, call); });
}

}  // namespace vn::backend
