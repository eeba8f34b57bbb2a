// The account's open remote-control channels: "/channels" lists them, "/channels/kill" ends the
// channel of one terminal. The list is what the control command "channels.set" last gave (empty
// after a reset):
//   {"cmd":"channels.set","channels":[{"client_id":"c1","terminal_info":{"client_id":"t1",...},...}]}
// A kill names the terminal by "client_id" (JSON body or query) and the caller by the header
// "ex-clientid"; it ends every channel whose terminal, or whose own client id, is that one.
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

#include <memory>

#include "standin_routes.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace channel_routes_detail {

struct ChannelState {
  QJsonArray channels;
};

// Client ids arrive as text or as numbers; both compare by their text.
QString idText(const QJsonValue& value) {
  if (value.isString()) return value.toString();
  if (value.isDouble()) return QString::number(value.toInteger());
  return {};
}

QString killTarget(const StandinRequest& request) {
  const QJsonObject body = QJsonDocument::fromJson(request.body).object();
  const QString fromBody = idText(body.value(u"client_id"_s));
  if (!fromBody.isEmpty()) return fromBody;
  return QUrlQuery(request.query).queryItemValue(u"client_id"_s, QUrl::FullyDecoded);
}

std::optional<StandinAnswer> answerKill(ChannelState& state, const StandinRouteCall& call) {
  const QString target = killTarget(call.request);
  const QString caller = call.request.header(u"ex-clientid"_s);
  call.log.append({{u"route"_s, u"channels/kill"_s}, {u"client_id"_s, target}, {u"ex_clientid"_s, caller}});
  if (target.isEmpty() || caller.isEmpty()) return jsonAnswer(400, QJsonObject{{u"error"_s, u"client_id/missing"_s}});
  QJsonArray kept;
  for (const QJsonValue& channel : std::as_const(state.channels)) {
    const QJsonObject object = channel.toObject();
    const bool ends = idText(object.value(u"terminal_info"_s).toObject().value(u"client_id"_s)) == target ||
                      idText(object.value(u"client_id"_s)) == target;
    if (!ends) kept.append(channel);
  }
  if (kept.size() == state.channels.size()) return jsonAnswer(404, QJsonObject{{u"error"_s, u"channel/unknown"_s}});
  state.channels = kept;
  StandinAnswer answer;
  answer.status = 204;
  return answer;
}

}  // namespace channel_routes_detail

void registerChannelRoutes(StandinRoutes& routes) {
  using namespace channel_routes_detail;
  auto state = std::make_shared<ChannelState>();
  routes.add(u"GET"_s, u"/channels"_s, [state](const StandinRouteCall&) -> std::optional<StandinAnswer> {
    return jsonAnswer(200, QJsonObject{{u"channel_count"_s, state->channels.size()}, {u"channels"_s, state->channels}});
  });
  routes.add(u"POST"_s, u"/channels/kill"_s, [state](const StandinRouteCall& call) { return answerKill(*state, call); });
  routes.addCommand(u"channels.set"_s, [state](const QJsonObject& request, const QHash<QString, quint16>&) {
    if (!request.value(u"channels"_s).isArray()) {
      return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"channels must be a list"_s}};
    }
    state->channels = request.value(u"channels"_s).toArray();
    return QJsonObject{{u"ok"_s, true}};
  });
  routes.addResetHook([state] { state->channels = QJsonArray(); });
}

}  // namespace vn::backend
