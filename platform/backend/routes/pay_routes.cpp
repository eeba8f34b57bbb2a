// The payment service's pay orders: POST "/weixin/pay-order" and "/alipay/pay-order" with a
// multipart form. The gateway key must be the installation's ([payment] gateway_key), else 403;
// the fields are logged in their order with the key as its digest only. The control command
// "pay.set" scripts a route's answer: {"route": "weixin"|"alipay", "code", "datas", "status"} or
// {"route", "raw": text sent as it is}; "pay.set" without "route" is refused.
#include <QtCore/QHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

#include <memory>
#include <optional>

#include "host_routes_state.h"
#include "install_settings.h"
#include "standin_call_log.h"
#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {
namespace {

struct PayAnswer {
  int status = 200;
  std::optional<int> code;
  std::optional<QJsonValue> datas;
  std::optional<QString> raw;
};

struct PayState {
  QHash<QString, PayAnswer> answers;
};

QJsonObject defaultDatas(const QString& route) {
  if (route == u"weixin"_s) {
    return {{u"mch_id"_s, u"1900000109"_s},
            {u"prepay_id"_s, u"wx-prepay-1"_s},
            {u"nonce_str"_s, u"n0nce"_s},
            {u"timestamp"_s, 1767139200},
            {u"paysign"_s, u"sig-1"_s}};
  }
  return {{u"info"_s, u"alipay-order-info"_s}};
}

std::optional<StandinAnswer> payOrder(const std::shared_ptr<PayState>& state, const QString& route,
                                      const StandinRouteCall& call) {
  const auto fields = hostMultipartFields(call.request);
  if (!fields) return jsonAnswer(400, QJsonObject{{u"code"_s, 400}, {u"message"_s, u"not a multipart form"_s}});
  QJsonArray logged;
  QString key;
  for (const auto& [name, value] : *fields) {
    if (name == u"gateway_key"_s) key = value;
    const bool secret = name == u"gateway_key"_s;
    const QString shown = secret ? StandinCallLog::secretDigest(value) : value;
    logged.append(QJsonArray{name, shown});
  }
  const bool keyOk = !key.isEmpty() && key == vn::platform::installSetting(u"payment"_s, u"gateway_key"_s);
  call.log.append(QJsonObject{{u"route"_s, QString(route + u"/pay-order"_s)}, {u"fields"_s, logged}, {u"keyAccepted"_s, keyOk}});
  if (!keyOk) return jsonAnswer(403, QJsonObject{{u"code"_s, 403}, {u"message"_s, u"bad gateway key"_s}});
  const PayAnswer scripted = state->answers.value(route);
  if (scripted.raw) {
    StandinAnswer answer;
    answer.status = scripted.status;
    answer.headers.append({u"Content-Type"_s, u"application/json"_s});
    answer.body = scripted.raw->toUtf8();
    return answer;
  }
  QJsonObject body{{u"code"_s, scripted.code.value_or(100)}};
  const QJsonValue datas = scripted.datas.value_or(QJsonValue(defaultDatas(route)));
  if (!datas.isNull()) body.insert(u"datas"_s, datas);
  return jsonAnswer(scripted.status, body);
}

}  // namespace

void registerPayRoutes(StandinRoutes& routes) {
  auto state = std::make_shared<PayState>();
  for (const QString& route : {u"weixin"_s, u"alipay"_s}) {
    routes.add(u"POST"_s, u"/"_s + route + u"/pay-order"_s,
               [state, route](const StandinRouteCall& call) { return payOrder(state, route, call); });
  }
  routes.addCommand(u"pay.set"_s, [state](const QJsonObject& request, const QHash<QString, quint16>&) {
    const QString route = request.value(u"route"_s).toString();
    if (route != u"weixin"_s && route != u"alipay"_s) {
      return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"route is weixin or alipay"_s}};
    }
    PayAnswer answer;
    answer.status = request.value(u"status"_s).toInt(200);
    if (request.contains(u"code"_s)) answer.code = request.value(u"code"_s).toInt();
    if (request.contains(u"datas"_s)) answer.datas = request.value(u"datas"_s);
    if (request.value(u"raw"_s).isString()) answer.raw = request.value(u"raw"_s).toString();
    state->answers.insert(route, answer);
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addResetHook([state] { state->answers.clear(); });
}

}  // namespace vn::backend
