// The host back end over the seed's demo data: the host pages ("/remotes"), the group tree
// ("/tags/traverse"), the recent list ("/recents"), the partner-ID records ("/fastcode-records"),
// the mobile grants ("/remote-grant") and the smart hardware ("/wakeup/devices"). Each answers
// the account whose access token the request carries ("Authorization: Bearer"), and pages the
// way its request asks ("offset", "limit"; "total" counts the whole list).

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

#include <memory>
#include <variant>

#include "account_standin_state.h"
#include "standin_routes.h"
#include "standin_seed.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace host_routes_detail {

struct Page {
  qsizetype offset = 0;
  qsizetype limit = 1000;
};

// "offset" and "limit" as whole numbers from 0; a missing one takes the request's usual value.
std::optional<Page> pageOf(const QUrlQuery& query) {
  Page page;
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

QJsonArray pageItems(const QList<QJsonObject>& all, const Page& page) {
  QJsonArray items;
  for (qsizetype i = page.offset; i < all.size() && i < page.offset + page.limit; ++i) {
    items.append(all.at(i));
  }
  return items;
}

class HostRoutes {
 public:
  HostRoutes(std::shared_ptr<AccountStandinState> accounts, std::shared_ptr<const StandinSeed> seed)
      : _accounts(std::move(accounts)), _seed(std::move(seed)) {}

  // The account's data for a request that carries its access token; an answer when it does not.
  std::variant<const SeedAccountData*, StandinAnswer> account(const StandinRouteCall& call) const {
    const QString header = call.request.header(u"authorization"_s);
    const StandinAccountUser* user =
        header.startsWith(u"Bearer "_s) ? _accounts->userByAccessToken(header.mid(7)) : nullptr;
    if (!user) return jsonAnswer(401, QJsonObject{{u"error"_s, u"lt/invalid_access_token"_s}});
    if (const SeedAccountData* data = _seed->forUser(user->userId)) return data;
    return &_empty;
  }

  StandinAnswer remotes(const SeedAccountData& data, const QUrlQuery& query) const {
    const auto page = pageOf(query);
    if (!page) return badParameters();
    return jsonAnswer(200, QJsonObject{{u"remotes"_s, pageItems(data.hosts, *page)},
                                       {u"total"_s, data.hosts.size()}});
  }

  StandinAnswer groups(const SeedAccountData& data, const QUrlQuery& query) const {
    const auto page = pageOf(query);
    if (!page) return badParameters();
    QList<QJsonObject> all = data.groups;
    if (query.queryItemValue(u"withnottag"_s) == u"1"_s) all.append(data.notGroupedGroup);
    if (query.queryItemValue(u"withremote"_s) != u"1"_s) {
      for (QJsonObject& group : all) group.remove(u"remote_ids"_s);
    }
    return jsonAnswer(200,
                      QJsonObject{{u"tags"_s, pageItems(all, *page)}, {u"total"_s, all.size()}});
  }

  StandinAnswer fastcodeRecords(const SeedAccountData& data, const QUrlQuery& query) const {
    const auto page = pageOf(query);
    if (!page) return badParameters();
    return jsonAnswer(200, QJsonObject{{u"records"_s, pageItems(data.fastcodeRecords, *page)},
                                       {u"total"_s, data.fastcodeRecords.size()}});
  }

  static StandinAnswer mobileGrants(const SeedAccountData& data) {
    const qsizetype granted = data.mobileGrants.size();
    return jsonAnswer(200,
                      QJsonObject{{u"remotes"_s, QJsonArray::fromStringList(data.mobileGrants)},
                                  {u"grant_count"_s, granted},
                                  {u"grant_remote"_s, granted},
                                  {u"total_count"_s, data.hosts.size()},
                                  {u"total_remote"_s, data.hosts.size()}});
  }

 private:
  static StandinAnswer badParameters() {
    return jsonAnswer(400, QJsonObject{{u"error"_s, u"parameter/error"_s}});
  }

  std::shared_ptr<AccountStandinState> _accounts;
  std::shared_ptr<const StandinSeed> _seed;
  SeedAccountData _empty;
};

}  // namespace host_routes_detail

void registerHostRoutes(StandinRoutes& routes, const std::shared_ptr<AccountStandinState>& accounts,
                        const std::shared_ptr<const StandinSeed>& seed) {
  using namespace host_routes_detail;
  if (!seed) return;
  auto hosts = std::make_shared<HostRoutes>(accounts, seed);
  using Answer = std::function<StandinAnswer(const SeedAccountData&, const QUrlQuery&)>;
  const auto add = [&](const QString& path, Answer answer) {
    routes.add(u"GET"_s, path,
               [hosts, answer](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
                 const auto account = hosts->account(call);
                 if (const auto* refused = std::get_if<StandinAnswer>(&account)) return *refused;
                 return answer(*std::get<const SeedAccountData*>(account),
                               QUrlQuery(call.request.query));
               });
  };
  add(u"/remotes"_s, [hosts](const SeedAccountData& data, const QUrlQuery& query) {
    return hosts->remotes(data, query);
  });
  add(u"/tags/traverse"_s, [hosts](const SeedAccountData& data, const QUrlQuery& query) {
    return hosts->groups(data, query);
  });
  add(u"/fastcode-records"_s, [hosts](const SeedAccountData& data, const QUrlQuery& query) {
    return hosts->fastcodeRecords(data, query);
  });
  add(u"/recents"_s, [](const SeedAccountData& data, const QUrlQuery&) {
    return jsonAnswer(200, QJsonObject{{u"recents"_s, data.recents}});
  });
  add(u"/remote-grant"_s,
      [](const SeedAccountData& data, const QUrlQuery&) { return HostRoutes::mobileGrants(data); });
  add(u"/wakeup/devices"_s, [](const SeedAccountData& data, const QUrlQuery&) {
    return jsonAnswer(200, QJsonObject{{u"devices"_s, data.devices}});
  });
}

}  // namespace vn::backend
