// The answers to scanned sign-in QR codes: POST "/authorize/code" on the token service (another
// client's code: "received", "grant" or "deny") and POST "qrcode/verify" on the user API (the web
// site's code). Tests script other answers with the usual rules.

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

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

}  // namespace qrcode_routes_detail

void registerQrcodeRoutes(StandinRoutes& routes) {
  using namespace qrcode_routes_detail;
  routes.add(u"POST"_s, u"/authorize/code"_s, &answerAuthorizeCode);
  routes.add(u"POST"_s, u"/qrcode/verify"_s, &answerQrcodeVerify);
}

}  // namespace vn::backend
