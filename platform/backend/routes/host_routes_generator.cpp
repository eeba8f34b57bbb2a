// Generated account data for tests that need many hosts, groups or partner IDs: plain, regular
// values, so that a test can tell every page and every entry apart.

#include <QtCore/QJsonArray>

#include "host_routes_state.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace {

// Builds seed data for one account out of plain counts; each varying value comes from a loop index
// added to a fixed base, so the same arguments give the same entries, with no clock or random
// source involved. generateHostData fills groups, then hosts, then recents and fastcode records.
// The order matters because recents embed finished host objects. Group membership is not written
// in those loops: recomputeGroupMembers derives it at the end from the tag_ids stored in the
// hosts.
constexpr qint64 kFirstHostId = 2'000'000'001;
constexpr qint64 kFirstTagId = 30'001;
// Base for login_time, which adds the entry's index, and for last_active_time, which counts down
// from 1000 above it.
constexpr qint64 kLoginTime = 1'717'000'000;

// Shared by hosts, the fastcode recent and the fastcode records. The state flag is true for even
// indexes, so neighbouring entries differ and index 0 has it set.
QJsonObject generatedState(qsizetype index, const QString& fastcode) {
  return {{u"state"_s, index % 2 == 0},
          {u"addr"_s, u""_s},
          {u"version"_s, u"15.4.2.61120"_s},
          {u"ip"_s, u"198.51.100.%1"_s.arg(index % 250 + 1)},
          {u"serverip"_s, u"127.0.0.1"_s},
          {u"login_time"_s, kLoginTime + index},
          {u"fastcode"_s, fastcode},
          {u"status_code"_s, 0},
          {u"new_server"_s, 1},
          {u"osname"_s, QJsonObject{{u"platform"_s, u"windows"_s}, {u"desktop"_s, 1}}}};
}

}  // namespace

SeedAccountData generateHostData(const QString& userId, int hosts, int groups, int recents,
                                 int fastcodes) {
  SeedAccountData data;
  data.account.userId = userId;
  for (int g = 0; g < groups; ++g) {
    // Each group is top level: no parent, depth 1 and a path holding just its own id. remote_ids
    // and remote_num are left out here and added by recomputeGroupMembers.
    data.groups.append({{u"tag_id"_s, QString::number(kFirstTagId + g)},
                        {u"user_id"_s, userId},
                        {u"name"_s, u"Group %1"_s.arg(g + 1)},
                        {u"bg_color"_s, u"#3A7AFE"_s},
                        {u"parent_id"_s, u""_s},
                        {u"path"_s, QString::number(kFirstTagId + g)},
                        {u"depth"_s, 1},
                        {u"tag_type"_s, 0},
                        {u"has_grant_action"_s, false},
                        {u"order_id"_s, g + 1}});
  }
  data.hosts.reserve(hosts);
  for (int i = 0; i < hosts; ++i) {
    const QString id = QString::number(kFirstHostId + i);
    // Testing groups first avoids a remainder by zero. Indexes 2, 5, 8 and so on stay without a
    // tag; with two groups, hosts 0 and 1 get 30001 and 30002, host 2 gets none and host 3 gets
    // 30002.
    const QString tags =
        groups > 0 && i % 3 != 2 ? QString::number(kFirstTagId + i % groups) : QString();
    // The last two parts of the mac carry the index in hexadecimal, so host 300 ends in 1:2c.
    data.hosts.append({{u"remote_id"_s, id},
                       {u"client_id"_s, u"client-%1"_s.arg(i)},
                       {u"mac"_s, u"02:00:00:00:%1:%2"_s.arg(QString::number(i / 256 % 256, 16), QString::number(i % 256, 16))},
                       {u"owner_id"_s, userId},
                       {u"create_time"_s, u"2024-01-01 00:00:00"_s},
                       {u"statuscode"_s, 512},
                       {u"is_share"_s, 0},
                       {u"client"_s, u"windows"_s},
                       {u"limit_control"_s, 0},
                       {u"info"_s, QJsonObject{{u"name"_s, u"Host %1"_s.arg(i + 1)},
                                               {u"description"_s, u""_s},
                                               {u"os"_s, u"Windows 10"_s},
                                               {u"screen_size"_s, u"1920:1080"_s},
                                               {u"tag_ids"_s, tags}}},
                       {u"state"_s, generatedState(i, QString::number(800'000'000 + i))},
                       {u"is_mob_granted"_s, 0}});
  }
  // Bounded by hosts as well, since at(r) needs an existing entry. Times fall by one per step, so
  // the first host is the most recent.
  for (int r = 0; r < recents && r < hosts; ++r) {
    data.recents.append(QJsonObject{{u"target"_s, data.hosts.at(r).value(u"remote_id"_s)},
                                    {u"object_type"_s, u"remote"_s},
                                    {u"last_active_time"_s, kLoginTime + 1000 - r},
                                    {u"remote"_s, data.hosts.at(r)}});
  }
  // Comes on top of the requested number: recents = 5 with at least five hosts yields six entries.
  // Its time lies below those of the first 1000 host entries.
  if (recents > 0) {
    data.recents.append(QJsonObject{{u"target"_s, u"700000001"_s},
                                    {u"object_type"_s, u"fastcode"_s},
                                    {u"last_active_time"_s, kLoginTime},
                                    {u"fastcode_state"_s, generatedState(0, u"700000001"_s)}});
  }
  // These codes count up from 600000001, apart from the hosts' codes, which start at 800000000.
  for (int f = 0; f < fastcodes; ++f) {
    QJsonObject record = generatedState(f, QString::number(600'000'001 + f));
    record.insert(u"record_id"_s, QString::number(9001 + f));
    record.insert(u"memo"_s, u"Partner %1"_s.arg(f + 1));
    record.insert(u"create_time"_s, u"2024-02-01 00:00:00"_s);
    data.fastcodeRecords.append(record);
  }
  // Has to run last, because it reads the finished hosts, groups and account user id.
  recomputeGroupMembers(data);
  return data;
}

// Rebuilds membership from scratch and overwrites earlier results, so it can be called again after
// hosts, their tag_ids or the groups change.
void recomputeGroupMembers(SeedAccountData& data) {
  QHash<QString, QJsonArray> members;
  QJsonArray notGrouped;
  for (const QJsonObject& host : data.hosts) {
    const QJsonValue id = host.value(u"remote_id"_s);
    // A missing info object or tag_ids ends up as an empty string, and skipping empty parts turns
    // that into an empty list instead of one blank tag.
    const QStringList tags = host.value(u"info"_s)
                                 .toObject()
                                 .value(u"tag_ids"_s)
                                 .toString()
                                 .split(u',', Qt::SkipEmptyParts);
    if (tags.isEmpty()) notGrouped.append(id);
    // A host tagged "30001,30002" is listed under both groups. A tag that matches no group's
    // tag_id is collected here but not read below.
    for (const QString& tag : tags) members[tag].append(id);
  }
  for (QJsonObject& group : data.groups) {
    // A group without hosts gets an empty array and a remote_num of 0, because value() returns a
    // default for an unknown key.
    const QJsonArray ids = members.value(group.value(u"tag_id"_s).toString());
    group.insert(u"remote_ids"_s, ids);
    group.insert(u"remote_num"_s, ids.size());
  }
  data.notGroupedGroup = notGroupedGroupOf(data.account.userId, notGrouped);
}

}  // namespace vn::backend
