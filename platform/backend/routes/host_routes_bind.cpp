// Binding this PC to the signed-in account, as the app does after a sign-in: "/vornic/remote.add"
// answers the host this client is (the seed's "device" for its own account, a host that already
// carries the client's id, else a new host) with a fresh host key; "/vornic/prelogon" trades that
// key for the host's licence and the service addresses; "/remote/get-fastcode" hands out the
// host's partner ID and a password. Every answer is {"code": 0, ...} or a non-zero code with its
// "msg", as the client back end answers.

#include <QtCore/QJsonObject>
#include <QtCore/QRandomGenerator>
#include <QtCore/QUrlQuery>

#include "host_routes_state.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace host_bind_detail {

constexpr int kBadParameters = 10001;
constexpr int kUnknownKey = 10003;

StandinAnswer refused(int code, const QString& message) {
  return jsonAnswer(200, QJsonObject{{u"code"_s, code}, {u"msg"_s, message}});
}

QString textOf(const QJsonValue& value) { return value.toVariant().toString(); }

QString queryText(const QUrlQuery& query, const QString& name) {
  return query.queryItemValue(name, QUrl::FullyDecoded);
}

// 32 hex digits from the system's generator: a host key or a password nobody can guess.
QString freshSecret() {
  QString text;
  for (int i = 0; i < 2; ++i) {
    text += QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, u'0');
  }
  return text;
}

const QJsonObject* hostOf(const SeedAccountData& data, const QString& remoteId) {
  for (const QJsonObject& host : data.hosts) {
    if (textOf(host.value(u"remote_id"_s)) == remoteId) return &host;
  }
  return nullptr;
}

QString boundHost(SeedAccountData& data, const QString& name, const QString& mac, const QString& clientId) {
  for (const QJsonObject& host : std::as_const(data.hosts)) {
    if (textOf(host.value(u"client_id"_s)) == clientId) return textOf(host.value(u"remote_id"_s));
  }
  if (!data.thisPcRemoteId.isEmpty() && hostOf(data, data.thisPcRemoteId) != nullptr) return data.thisPcRemoteId;
  qint64 next = 2'100'000'000;
  for (const QJsonObject& host : std::as_const(data.hosts)) {
    next = qMax(next, textOf(host.value(u"remote_id"_s)).toLongLong() + 1);
  }
  const QString remoteId = QString::number(next);
  data.hosts.append(QJsonObject{
      {u"remote_id"_s, remoteId},
      {u"client_id"_s, clientId},
      {u"mac"_s, mac},
      {u"owner_id"_s, data.account.userId},
      {u"statuscode"_s, 0},
      {u"info"_s, QJsonObject{{u"name"_s, name}, {u"description"_s, u""_s}, {u"tag_ids"_s, u""_s}}},
      {u"state"_s, QJsonObject{{u"state"_s, true}}}});
  recomputeGroupMembers(data);
  return remoteId;
}

StandinAnswer addThisPc(SeedAccountData& data, const StandinRouteCall& call) {
  const QUrlQuery query(call.request.query);
  const QString clientId = queryText(query, u"clientid2"_s);
  if (clientId.isEmpty()) return refused(kBadParameters, u"clientid2 is missing"_s);
  const QString remoteId =
      boundHost(data, queryText(query, u"name"_s), queryText(query, u"mac"_s), clientId);
  const QString key = freshSecret();
  data.hostKeys.insert(key, remoteId);
  return jsonAnswer(200, QJsonObject{{u"code"_s, 0},
                                     {u"datas"_s, QJsonObject{{u"remoteid"_s, remoteId}, {u"key"_s, key}}}});
}

StandinAnswer prelogon(SeedAccountData& data, const StandinRouteCall& call) {
  const QString remoteId = data.hostKeys.value(queryText(QUrlQuery(call.request.query), u"key"_s));
  if (remoteId.isEmpty()) return refused(kUnknownKey, u"the host key is unknown"_s);
  const QString server = call.host + u':' + QString::number(call.ports.value(call.host));
  return jsonAnswer(
      200,
      QJsonObject{
          {u"code"_s, 0},
          {u"data"_s,
           QJsonObject{{u"address"_s, QJsonObject{{u"http"_s, server}, {u"vnapi"_s, server}}},
                       {u"license"_s, QJsonObject{{u"code"_s, remoteId},
                                                  {u"auth"_s, freshSecret()},
                                                  {u"expiredate"_s, u""_s}}},
                       {u"service"_s, QJsonObject{{u"account"_s, data.account.name},
                                                  {u"servicename"_s, u"Free"_s},
                                                  {u"channel"_s, u""_s}}},
                       {u"modules"_s, QJsonObject{{u"istransfer"_s, 1}}}}}});
}

StandinAnswer fastcode(SeedAccountData& data, const StandinRouteCall& call) {
  const QString remoteId = queryText(QUrlQuery(call.request.query), u"code"_s);
  const QJsonObject* host = remoteId.isEmpty() ? nullptr : hostOf(data, remoteId);
  if (host == nullptr) return refused(kUnknownKey, u"the licence is unknown"_s);
  const QString partnerId = textOf(host->value(u"state"_s).toObject().value(u"fastcode"_s));
  return jsonAnswer(200, QJsonObject{{u"code"_s, 0},
                                     {u"data"_s, QJsonObject{{u"fastcode"_s, partnerId},
                                                             {u"password"_s, freshSecret()}}}});
}

}  // namespace host_bind_detail

void registerHostBindRoutes(StandinRoutes& routes, const std::shared_ptr<HostRoutesState>& state) {
  using namespace host_bind_detail;
  using Bind = StandinAnswer (*)(SeedAccountData&, const StandinRouteCall&);
  for (const auto& [path, bind] : {std::pair<QString, Bind>{u"/vornic/remote.add"_s, &addThisPc},
                                   {u"/vornic/prelogon"_s, &prelogon},
                                   {u"/remote/get-fastcode"_s, &fastcode}}) {
    routes.add(u"GET"_s, path, [state, bind](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
      const auto account = state->account(call);
      if (const auto* refusedAnswer = std::get_if<StandinAnswer>(&account)) return *refusedAnswer;
      return bind(*std::get<SeedAccountData*>(account), call);
    });
  }
}

}  // namespace vn::backend
