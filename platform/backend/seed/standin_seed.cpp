/*
 * Hands loading to SeedReader and gives read access to the accounts it filled in. It also builds
 * the group "-1", which buildGroups uses for hosts without a tag.
 */
#include "standin_seed.h"

#include "seed_reader.h"

namespace vn::backend {

std::optional<StandinSeed> StandinSeed::load(const QString& seedPath, const QString& secretsPath,
                                             QString* error) {
  return SeedReader(seedPath, secretsPath).read(error);
}

QList<SeedAccount> StandinSeed::accounts() const {
  QList<SeedAccount> accounts;
  // _userOrder sets the order, since a QHash has none of its own.
  for (const QString& userId : _userOrder) accounts.append(_byUser.value(userId).account);
  return accounts;
}

const SeedAccountData* StandinSeed::forUser(const QString& userId) const {
  const auto found = _byUser.constFind(userId);
  // Points into the hash itself, so it is valid only while this seed lives unchanged.
  return found == _byUser.constEnd() ? nullptr : &found.value();
}

QJsonObject notGroupedGroupOf(const QString& userId, const QJsonArray& remoteIds) {
  using namespace Qt::Literals::StringLiterals;
  return {{u"tag_id"_s, u"-1"_s},       {u"user_id"_s, userId},
          {u"name"_s, kNotGroupedGroupName}, {u"bg_color"_s, u""_s},
          {u"remote_ids"_s, remoteIds}, {u"remote_num"_s, remoteIds.size()},
          {u"parent_id"_s, u""_s},      {u"path"_s, u"-1"_s},
          {u"depth"_s, 1},              {u"tag_type"_s, 0},
          {u"has_grant_action"_s, false}};
}

}  // namespace vn::backend
