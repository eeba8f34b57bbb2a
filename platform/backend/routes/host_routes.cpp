// The host back end over the seed's demo data: the host pages ("/remotes"), the group tree
// ("/tags/traverse"), the recent list ("/recents"), the partner-ID records ("/fastcode-records"),
// the mobile grants ("/remote-grant") and the smart hardware ("/wakeup/devices"); the write routes
// live in host_routes_changes.cpp. Each answers
// the account whose access token the request carries ("Authorization: Bearer"), and pages the
// way its request asks ("offset", "limit"; "total" counts the whole list).

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

#include <algorithm>
#include <memory>
#include <variant>

#include "account_standin_state.h"
#include "host_routes_state.h"
#include "standin_routes.h"
#include "standin_seed.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace host_routes_detail {

QJsonArray pageItems(const QList<QJsonObject>& all, const HostPage& page) {
  QJsonArray items;
  for (qsizetype i = page.offset; i < all.size() && i < page.offset + page.limit; ++i) {
    items.append(all.at(i));
  }
  return items;
}

// "keyword" narrows the list to hosts whose name holds it (case-blind); "total" counts those.
StandinAnswer remotes(const SeedAccountData& data, const QUrlQuery& query) {
  const auto page = hostPageOf(query);
  if (!page) return hostBadParameters();
  const QString keyword = query.queryItemValue(u"keyword"_s, QUrl::FullyDecoded);
  QList<QJsonObject> hits;
  if (keyword.isEmpty()) {
    hits = data.hosts;
  } else {
    for (const QJsonObject& host : data.hosts) {
      const QString name = host.value(u"info"_s).toObject().value(u"name"_s).toString();
      if (name.contains(keyword, Qt::CaseInsensitive)) hits.append(host);
    }
  }
  return jsonAnswer(200, QJsonObject{{u"remotes"_s, pageItems(hits, *page)},
                                     {u"total"_s, hits.size()}});
}

StandinAnswer groups(const SeedAccountData& data, const QUrlQuery& query) {
  const auto page = hostPageOf(query);
  if (!page) return hostBadParameters();
  QList<QJsonObject> all = data.groups;
  if (query.queryItemValue(u"withnottag"_s) == u"1"_s) all.append(data.notGroupedGroup);
  if (query.queryItemValue(u"withremote"_s) != u"1"_s) {
    for (QJsonObject& group : all) group.remove(u"remote_ids"_s);
  }
  return jsonAnswer(200,
                    QJsonObject{{u"tags"_s, pageItems(all, *page)}, {u"total"_s, all.size()}});
}

StandinAnswer fastcodeRecords(const SeedAccountData& data, const QUrlQuery& query) {
  const auto page = hostPageOf(query);
  if (!page) return hostBadParameters();
  return jsonAnswer(200, QJsonObject{{u"records"_s, pageItems(data.fastcodeRecords, *page)},
                                     {u"total"_s, data.fastcodeRecords.size()}});
}

StandinAnswer mobileGrants(const SeedAccountData& data) {
  const qsizetype granted = data.mobileGrants.size();
  return jsonAnswer(200, QJsonObject{{u"remotes"_s, QJsonArray::fromStringList(data.mobileGrants)},
                                     {u"grant_count"_s, granted},
                                     {u"grant_remote"_s, granted},
                                     {u"total_count"_s, data.hosts.size()},
                                     {u"total_remote"_s, data.hosts.size()}});
}

}  // namespace host_routes_detail

std::optional<HostPage> hostPageOf(const QUrlQuery& query) {
  HostPage page;
  const std::pair<QString, qsizetype*> fields[] = {{u"offset"_s, &page.offset},
                                                   {u"limit"_s, &page.limit}};
  for (const auto& [key, target] : fields) {
    if (!query.hasQueryItem(key)) continue;
    bool ok = false;
    const qlonglong value = query.queryItemValue(key, QUrl::FullyDecoded).toLongLong(&ok);
    if (!ok || value < 0) return std::nullopt;
    *target = static_cast<qsizetype>(qMin<qlonglong>(value, 1'000'000));
  }
  return page;
}

StandinAnswer hostBadParameters() {
  return jsonAnswer(400, QJsonObject{{u"error"_s, u"parameter/error"_s}});
}

std::variant<SeedAccountData*, StandinAnswer> HostRoutesState::account(
    const StandinRouteCall& call) {
  const QString header = call.request.header(u"authorization"_s);
  const StandinAccountUser* user =
      header.startsWith(u"Bearer "_s) ? _accounts->userByAccessToken(header.mid(7)) : nullptr;
  if (!user) return jsonAnswer(401, QJsonObject{{u"error"_s, u"lt/invalid_access_token"_s}});
  SeedAccountData& data = dataOf(user->userId);
  applyPower(data);
  return &data;
}

void HostRoutesState::hostPowerAction(const QString& remoteId, const QString& action) {
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  if (remoteId.isEmpty()) return;
  if (action == u"reboot"_s) _power.insert(remoteId, PowerChange{true, now + _restartDelayMs});
  if (action == u"shutdown"_s) _power.insert(remoteId, PowerChange{true, std::nullopt});
}

void HostRoutesState::hostWakeupAccepted(const QString& remoteId) {
  if (remoteId.isEmpty()) return;
  _power.insert(remoteId, PowerChange{false, QDateTime::currentMSecsSinceEpoch() + _wakeupDelayMs});
}

QJsonObject HostRoutesState::powerCommand(const QJsonObject& request) {
  const auto delay = [&request](const QString& key, qint64 current) {
    return request.contains(key) ? std::clamp<qint64>(request.value(key).toInteger(current), 0, 600'000) : current;
  };
  _restartDelayMs = delay(u"restart_delay_ms"_s, _restartDelayMs);
  _wakeupDelayMs = delay(u"wakeup_delay_ms"_s, _wakeupDelayMs);
  return {{u"ok"_s, true}};
}

void HostRoutesState::applyPower(SeedAccountData& data) const {
  if (_power.isEmpty()) return;
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  for (QJsonObject& host : data.hosts) {
    const auto change = _power.constFind(host.value(u"remote_id"_s).toVariant().toString());
    if (change == _power.constEnd()) continue;
    std::optional<bool> online;
    if (change->onlineAtMs && now >= *change->onlineAtMs) {
      online = true;
    } else if (change->offline) {
      online = false;
    }
    if (!online) continue;
    QJsonObject state = host.value(u"state"_s).toObject();
    if (state.value(u"state"_s) == QJsonValue(*online)) continue;
    state.insert(u"state"_s, *online);
    host.insert(u"state"_s, state);
  }
}

SeedAccountData& HostRoutesState::dataOf(const QString& userId) {
  auto it = _data.find(userId);
  if (it == _data.end()) {
    const SeedAccountData* seeded = _seed ? _seed->forUser(userId) : nullptr;
    SeedAccountData fresh;
    if (!seeded) {
      fresh.account.userId = userId;
      recomputeGroupMembers(fresh);
    }
    it = _data.insert(userId, seeded ? *seeded : fresh);
  }
  return *it;
}

QJsonObject HostRoutesState::generate(const QJsonObject& request) {
  const QString userId = request.value(u"userid"_s).toVariant().toString();
  const auto count = [&request](const QString& key, int fallback) {
    return qBound(0, request.value(key).toInt(fallback), 200'000);
  };
  if (userId.isEmpty()) return {{u"ok"_s, false}, {u"error"_s, u"userid missing"_s}};
  _data.insert(userId, generateHostData(userId, count(u"hosts"_s, 0), count(u"groups"_s, 0),
                                        count(u"recents"_s, 0), count(u"fastcodes"_s, 0)));
  return {{u"ok"_s, true}};
}

void registerHostRoutes(StandinRoutes& routes, const std::shared_ptr<AccountStandinState>& accounts,
                        const std::shared_ptr<const StandinSeed>& seed, const QString& pushControl) {
  using namespace host_routes_detail;
  auto state = std::make_shared<HostRoutesState>(accounts, seed);
  routes.addCommand(u"hosts.generate"_s,
                    [state](const QJsonObject& request, const QHash<QString, quint16>&) {
                      return state->generate(request);
                    });
  routes.addCommand(u"hosts.power"_s,
                    [state](const QJsonObject& request, const QHash<QString, quint16>&) {
                      return state->powerCommand(request);
                    });
  routes.addResetHook([state] { state->reset(); });
  using Answer = std::function<StandinAnswer(const SeedAccountData&, const QUrlQuery&)>;
  const auto add = [&](const QString& path, Answer answer) {
    routes.add(u"GET"_s, path,
               [state, answer](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
                 const auto account = state->account(call);
                 if (const auto* refused = std::get_if<StandinAnswer>(&account)) return *refused;
                 return answer(*std::get<SeedAccountData*>(account),
                               QUrlQuery(call.request.query));
               });
  };
  add(u"/remotes"_s, &remotes);
  add(u"/tags/traverse"_s, &groups);
  add(u"/fastcode-records"_s, &fastcodeRecords);
  add(u"/recents"_s, [](const SeedAccountData& data, const QUrlQuery&) {
    return jsonAnswer(200, QJsonObject{{u"recents"_s, data.recents}});
  });
  add(u"/remote-grant"_s,
      [](const SeedAccountData& data, const QUrlQuery&) { return mobileGrants(data); });
  add(u"/wakeup/devices"_s, [](const SeedAccountData& data, const QUrlQuery&) {
    return jsonAnswer(200, QJsonObject{{u"devices"_s, data.devices}});
  });
  registerHostChangeRoutes(routes, state);
  registerHostExpressRoutes(routes, state);
  registerHostDetailRoutes(routes, state);
  registerHostBindRoutes(routes, state);
  registerPartnerPluginRoutes(routes, state);
  registerHardwareRoutes(routes, state, pushControl);
}

}  // namespace vn::backend
