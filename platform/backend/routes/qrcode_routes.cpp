// The answers to scanned sign-in QR codes: POST "/authorize/code" on the token service (another
// client's code: "received", "grant" or "deny") and POST "qrcode/verify" on the user API (the web
// site's code). GET "buckets/qr/{id}" gives another client's code by its id, for the ids the
// control command "qr.create" made (three are seeded); POST "qrcode/{id}" gives the key of a web
// code. Tests script other answers with the usual rules.

#include <QtCore/QHash>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrl>

#include <memory>

#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace qrcode_routes_detail {

bool isAction(const QJsonValue& value) {
  return value == u"received"_s || value == u"grant"_s || value == u"deny"_s;
}

std::optional<StandinAnswer> answerAuthorizeCode(const StandinRouteCall& call) {
  const QJsonObject body = QJsonDocument::fromJson(call.request.body).object();
  if (!call.request.header(u"authorization"_s).startsWith(u"Bearer "_s)) {
    call.log.append({{u"route"_s, u"authorize/code"_s}, {u"problem"_s, u"no token"_s}});
    return jsonAnswer(401, QJsonObject{{u"error"_s, u"token/missing"_s}});
  }
  if (!isAction(body.value(u"action"_s)) || !body.value(u"code"_s).isString()) {
    call.log.append({{u"route"_s, u"authorize/code"_s}, {u"problem"_s, u"params/invalid"_s}});
    return jsonAnswer(400, QJsonObject{{u"error"_s, u"params/invalid"_s}});
  }
  StandinAnswer answer;
  answer.status = 204;
  return answer;
}

std::optional<StandinAnswer> answerQrcodeVerify(const StandinRouteCall& call) {
  const QJsonObject body = QJsonDocument::fromJson(call.request.body).object();
  if (body.value(u"key"_s).toString().isEmpty()) {
    call.log.append({{u"route"_s, u"qrcode/verify"_s}, {u"problem"_s, u"params/invalid"_s}});
    return jsonAnswer(400, QJsonObject{{u"error"_s, u"params/invalid"_s}});
  }
  return jsonAnswer(200, QJsonObject{{u"verified"_s, true}});
}

// Other clients' sign-in codes by id: the object their payload stands for.
struct QrCodes {
  QHash<QString, QJsonObject> codes;

  void seed() {
    codes = {{u"demo-qr-mac"_s, QJsonObject{{u"auth_code"_s, u"ac-demo-mac"_s}, {u"platform"_s, u"MAC"_s}}},
             {u"demo-qr-windows"_s, QJsonObject{{u"auth_code"_s, u"ac-demo-windows"_s}, {u"platform"_s, u"WINDOWS"_s}}},
             {u"demo-qr-android"_s, QJsonObject{{u"auth_code"_s, u"ac-demo-android"_s}, {u"platform"_s, u"ANDROID"_s}}}};
  }
};

// The id after `prefix`, decoded as the one path segment it must be; none for a path that goes on.
std::optional<QString> qrIdAfter(const QString& path, const QString& prefix) {
  const QString raw = path.mid(prefix.size());
  if (raw.isEmpty() || raw.contains(u'/')) return std::nullopt;
  return QUrl::fromPercentEncoding(raw.toLatin1());
}

std::optional<StandinAnswer> answerBucket(const QrCodes& state, const StandinRouteCall& call) {
  const std::optional<QString> id = qrIdAfter(call.request.path, u"/buckets/qr/"_s);
  if (!id || !state.codes.contains(*id)) return jsonAnswer(404, QJsonObject{{u"error"_s, u"qr/not-found"_s}});
  const QByteArray payload = QJsonDocument(state.codes.value(*id)).toJson(QJsonDocument::Compact).toBase64();
  return jsonAnswer(200, QJsonObject{{u"id"_s, *id}, {u"payload"_s, QString::fromLatin1(payload)}});
}

std::optional<StandinAnswer> answerWebCode(const StandinRouteCall& call) {
  const std::optional<QString> id = qrIdAfter(call.request.path, u"/qrcode/"_s);
  if (!id || *id == u"verify"_s) return std::nullopt;
  const QJsonObject data{{u"key"_s, QString(u"web-key-"_s + *id)}, {u"from"_s, u"web"_s}, {u"redirect"_s, QString()}};
  return jsonAnswer(200, QJsonObject{{u"data"_s, data}});
}

}  // namespace qrcode_routes_detail

void registerQrcodeRoutes(StandinRoutes& routes) {
  using namespace qrcode_routes_detail;
  auto state = std::make_shared<QrCodes>();
  state->seed();
  routes.add(u"POST"_s, u"/authorize/code"_s, &answerAuthorizeCode);
  routes.add(u"POST"_s, u"/qrcode/verify"_s, &answerQrcodeVerify);
  routes.add(u"GET"_s, u"/buckets/qr/*"_s, [state](const StandinRouteCall& call) { return answerBucket(*state, call); });
  routes.add(u"POST"_s, u"/qrcode/*"_s, &answerWebCode);
  // {"cmd":"qr.create","id","auth_code","platform"}: another client shows a new sign-in code.
  routes.addCommand(u"qr.create"_s, [state](const QJsonObject& request, const QHash<QString, quint16>&) {
    const QString id = request.value(u"id"_s).toString();
    if (id.isEmpty()) return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"id missing"_s}};
    QJsonObject payload{{u"auth_code"_s, request.value(u"auth_code"_s).toString()}};
    if (request.contains(u"platform"_s)) payload.insert(u"platform"_s, request.value(u"platform"_s).toString());
    state->codes.insert(id, payload);
    return QJsonObject{{u"ok"_s, true}, {u"id"_s, id}};
  });
  routes.addResetHook([state] { state->seed(); });
}

}  // namespace vn::backend
