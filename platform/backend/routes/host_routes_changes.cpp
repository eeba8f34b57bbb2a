// The host back end's write routes: adding and removing hosts and partner-ID entries, the recent
// list's removal, host info, groups (create, rename, delete, order, a host's groups), mobile grants, the
// remote address record with its signature check, and the removal of authorised devices.

#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QUrlQuery>

#include "host_routes_state.h"
#include "install_settings.h"

using namespace Qt::Literals::StringLiterals;

namespace vn::backend {

namespace host_changes_detail {

using Change = std::function<StandinAnswer(SeedAccountData&, const StandinRouteCall&)>;

StandinAnswer ok(const QJsonValue& body = QJsonObject()) { return jsonAnswer(200, body); }
StandinAnswer notFound() { return jsonAnswer(404, QJsonObject{{u"error"_s, u"not_found"_s}}); }

// The JSON object body; none for a body that is not one (an empty body reads as {}).
std::optional<QJsonObject> bodyOf(const StandinRouteCall& call) {
  if (call.request.body.trimmed().isEmpty()) return QJsonObject();
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(call.request.body, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  return document.object();
}

// The path segment after `prefix` (up to the next "/").
QString idAfter(const StandinRouteCall& call, const QString& prefix) {
  return call.request.path.mid(prefix.size()).section(u'/', 0, 0);
}

QString textOf(const QJsonValue& value) { return value.toVariant().toString(); }

qsizetype hostIndex(const SeedAccountData& data, const QString& remoteId) {
  for (qsizetype i = 0; i < data.hosts.size(); ++i) {
    if (textOf(data.hosts.at(i).value(u"remote_id"_s)) == remoteId) return i;
  }
  return -1;
}

void setGranted(SeedAccountData& data, const QString& remoteId, bool granted) {
  data.mobileGrants.removeAll(remoteId);
  if (granted) data.mobileGrants.append(remoteId);
  const qsizetype index = hostIndex(data, remoteId);
  if (index >= 0) data.hosts[index].insert(u"is_mob_granted"_s, granted ? 1 : 0);
}

StandinAnswer addHost(SeedAccountData& data, const StandinRouteCall& call) {
  const auto body = bodyOf(call);
  if (!body) return hostBadParameters();
  qint64 next = 2'100'000'000;
  for (const QJsonObject& host : data.hosts) {
    next = qMax(next, textOf(host.value(u"remote_id"_s)).toLongLong() + 1);
  }
  const QJsonObject host{
      {u"remote_id"_s, QString::number(next)},
      {u"owner_id"_s, data.account.userId},
      {u"statuscode"_s, 0},
      {u"info"_s, QJsonObject{{u"name"_s, body->value(u"name"_s).toString()},
                              {u"description"_s, body->value(u"description"_s).toString()},
                              {u"tag_ids"_s, u""_s}}},
      {u"state"_s, QJsonObject{{u"state"_s, true}}}};
  data.hosts.append(host);
  recomputeGroupMembers(data);
  return ok(QJsonObject{{u"license"_s, host}});
}

StandinAnswer deleteHost(SeedAccountData& data, const StandinRouteCall& call) {
  const QString id = idAfter(call, u"/remotes/"_s);
  const qsizetype index = hostIndex(data, id);
  if (index < 0) return notFound();
  data.hosts.removeAt(index);
  data.mobileGrants.removeAll(id);
  recomputeGroupMembers(data);
  return ok();
}

StandinAnswer updateHostInfo(SeedAccountData& data, const StandinRouteCall& call) {
  if (!call.request.path.endsWith(u"/info"_s)) return notFound();
  const auto body = bodyOf(call);
  if (!body) return hostBadParameters();
  const qsizetype index = hostIndex(data, idAfter(call, u"/remotes/"_s));
  if (index < 0) return notFound();
  QJsonObject info = data.hosts[index].value(u"info"_s).toObject();
  for (const QString& key : {u"name"_s, u"description"_s}) {
    if (body->contains(key)) info.insert(key, body->value(key).toString());
  }
  data.hosts[index].insert(u"info"_s, info);
  return ok();
}

StandinAnswer addFastcodeRecord(SeedAccountData& data, const StandinRouteCall& call) {
  const auto body = bodyOf(call);
  if (!body) return hostBadParameters();
  const QString fastcode = body->value(u"fastcode"_s).toString();
  if (fastcode.isEmpty()) return hostBadParameters();
  // The account's list holds each partner ID once; the client tells this refusal by its code.
  for (const QJsonObject& listed : data.fastcodeRecords) {
    if (textOf(listed.value(u"fastcode"_s)) == fastcode) {
      return jsonAnswer(400, QJsonObject{{u"code"_s, u"150822914"_s}, {u"error"_s, u"fastcode/exists"_s}});
    }
  }
  QJsonObject record{{u"fastcode"_s, fastcode},
                     {u"record_id"_s, QString::number(9'500 + data.fastcodeRecords.size())},
                     {u"memo"_s, body->value(u"memo"_s).toString()},
                     {u"create_time"_s, u"2024-06-30 12:00:00"_s},
                     {u"state"_s, false}};
  data.fastcodeRecords.append(record);
  return ok(record);
}

StandinAnswer updateFastcodeRecord(SeedAccountData& data, const StandinRouteCall& call) {
  const auto body = bodyOf(call);
  if (!body) return hostBadParameters();
  const QString fastcode = idAfter(call, u"/fastcode-records/"_s);
  for (QJsonObject& record : data.fastcodeRecords) {
    if (textOf(record.value(u"fastcode"_s)) != fastcode) continue;
    if (body->contains(u"memo"_s)) record.insert(u"memo"_s, body->value(u"memo"_s).toString());
    return ok();
  }
  return notFound();
}

// A host (object type 1) or partner ID (3) used just now goes to the top of the list.
StandinAnswer addRecent(SeedAccountData& data, const QJsonObject& body) {
  const QString target = textOf(body.value(u"target"_s));
  const int type = body.value(u"object_type"_s).toInt();
  if (target.isEmpty() || (type != 1 && type != 3) || !body.value(u"last_active_time"_s).isDouble()) {
    return hostBadParameters();
  }
  QJsonObject entry{{u"target"_s, target},
                    {u"object_type"_s, type == 1 ? u"remote"_s : u"fastcode"_s},
                    {u"last_active_time"_s, body.value(u"last_active_time"_s)}};
  for (qsizetype i = 0; i < data.recents.size(); ++i) {
    const QJsonObject known = data.recents.at(i).toObject();
    if (textOf(known.value(u"target"_s)) != target) continue;
    for (auto it = known.begin(); it != known.end(); ++it) {
      if (!entry.contains(it.key())) entry.insert(it.key(), it.value());
    }
    data.recents.removeAt(i);
    break;
  }
  data.recents.prepend(entry);
  return ok();
}

StandinAnswer changeRecent(SeedAccountData& data, const StandinRouteCall& call) {
  const auto body = bodyOf(call);
  if (body && body->value(u"option"_s).toString() == u"add"_s) return addRecent(data, *body);
  if (!body || body->value(u"option"_s).toString() != u"remove"_s) return hostBadParameters();
  const QString target = textOf(body->value(u"target"_s));
  const QString kind = body->value(u"object_type"_s).toString();
  for (qsizetype i = 0; i < data.recents.size(); ++i) {
    const QJsonObject entry = data.recents.at(i).toObject();
    if (textOf(entry.value(u"target"_s)) == target &&
        entry.value(u"object_type"_s).toString() == kind) {
      data.recents.removeAt(i);
      return ok();
    }
  }
  return notFound();
}

StandinAnswer grant(SeedAccountData& data, const StandinRouteCall& call) {
  const auto body = bodyOf(call);
  if (!body || !body->value(u"remote_id"_s).isDouble()) return hostBadParameters();
  const QString id = QString::number(body->value(u"remote_id"_s).toInteger());
  // An id the account does not hold changes nothing; the grant list stays as it was.
  if (hostIndex(data, id) >= 0) setGranted(data, id, true);
  return ok();
}

StandinAnswer switchGrant(SeedAccountData& data, const StandinRouteCall& call) {
  const auto body = bodyOf(call);
  if (!body || !body->value(u"ex_remote"_s).isDouble() ||
      !body->value(u"target_remote"_s).isDouble()) {
    return hostBadParameters();
  }
  const QString from = QString::number(body->value(u"ex_remote"_s).toInteger());
  const QString to = QString::number(body->value(u"target_remote"_s).toInteger());
  if (!data.mobileGrants.contains(from) || hostIndex(data, to) < 0) return notFound();
  setGranted(data, from, false);
  setGranted(data, to, true);
  return ok();
}

StandinAnswer withdrawGrant(SeedAccountData& data, const StandinRouteCall& call) {
  const QString id = idAfter(call, u"/remote-grant/"_s);
  if (!data.mobileGrants.contains(id)) return notFound();
  setGranted(data, id, false);
  return ok();
}

// A group as the create and rename answers carry it: ids as numbers, like the back end's.
QJsonObject groupAnswer(QJsonObject group) {
  for (const QString& key : {u"tag_id"_s, u"user_id"_s}) {
    bool ok = false;
    const qint64 id = textOf(group.value(key)).toLongLong(&ok);
    if (ok) group.insert(key, id);
  }
  group.remove(u"remote_ids"_s);
  return group;
}

qsizetype groupIndex(const SeedAccountData& data, const QString& tagId) {
  for (qsizetype i = 0; i < data.groups.size(); ++i) {
    if (textOf(data.groups.at(i).value(u"tag_id"_s)) == tagId) return i;
  }
  return -1;
}

StandinAnswer addGroup(SeedAccountData& data, const StandinRouteCall& call) {
  const auto body = bodyOf(call);
  if (!body || body->value(u"name"_s).toString().isEmpty()) return hostBadParameters();
  const qint64 parent = body->value(u"parent_id"_s).toInteger();
  const QString parentId = parent > 0 ? QString::number(parent) : QString();
  if (!parentId.isEmpty() && groupIndex(data, parentId) < 0) return notFound();
  qint64 next = 40'001;
  for (const QJsonObject& group : data.groups) {
    next = qMax(next, textOf(group.value(u"tag_id"_s)).toLongLong() + 1);
  }
  const QString tagId = QString::number(next);
  data.groups.append({{u"tag_id"_s, tagId},
                      {u"user_id"_s, data.account.userId},
                      {u"name"_s, body->value(u"name"_s).toString()},
                      {u"bg_color"_s, u""_s},
                      {u"parent_id"_s, parentId},
                      {u"path"_s, parentId.isEmpty() ? tagId : parentId + u'/' + tagId},
                      {u"depth"_s, parentId.isEmpty() ? 1 : data.groups.at(groupIndex(data, parentId)).value(u"depth"_s).toInt(1) + 1},
                      {u"tag_type"_s, 0},
                      {u"has_grant_action"_s, false}});
  recomputeGroupMembers(data);
  return ok(groupAnswer(data.groups.last()));
}

StandinAnswer renameGroup(SeedAccountData& data, const StandinRouteCall& call) {
  const auto body = bodyOf(call);
  if (!body || !body->value(u"name"_s).isString() || body->value(u"name"_s).toString().isEmpty()) {
    return hostBadParameters();
  }
  const qsizetype index = groupIndex(data, idAfter(call, u"/tags/"_s));
  if (index < 0) return notFound();
  data.groups[index].insert(u"name"_s, body->value(u"name"_s).toString());
  return ok(groupAnswer(data.groups.at(index)));
}

StandinAnswer deleteFastcodeRecord(SeedAccountData& data, const StandinRouteCall& call) {
  const QString fastcode = idAfter(call, u"/fastcode-records/"_s);
  for (qsizetype i = 0; i < data.fastcodeRecords.size(); ++i) {
    if (textOf(data.fastcodeRecords.at(i).value(u"fastcode"_s)) != fastcode) continue;
    data.fastcodeRecords.removeAt(i);
    return ok();
  }
  return notFound();
}

StandinAnswer deleteGroup(SeedAccountData& data, const StandinRouteCall& call) {
  const QString tagId = idAfter(call, u"/tags/"_s);
  const qsizetype index = groupIndex(data, tagId);
  if (index < 0) return notFound();
  data.groups.removeAt(index);
  for (QJsonObject& host : data.hosts) {
    QJsonObject info = host.value(u"info"_s).toObject();
    QStringList tags = info.value(u"tag_ids"_s).toString().split(u',', Qt::SkipEmptyParts);
    if (tags.removeAll(tagId) == 0) continue;
    info.insert(u"tag_ids"_s, tags.join(u','));
    host.insert(u"info"_s, info);
  }
  recomputeGroupMembers(data);
  StandinAnswer answer;
  answer.status = 204;
  return answer;
}

StandinAnswer orderGroups(SeedAccountData& data, const StandinRouteCall& call) {
  const auto body = bodyOf(call);
  if (!body || !body->value(u"tag_order_ids"_s).isArray()) return hostBadParameters();
  for (const QJsonValue& value : body->value(u"tag_order_ids"_s).toArray()) {
    const QJsonObject entry = value.toObject();
    if (!entry.value(u"tag_id"_s).isDouble() || !entry.value(u"order_id"_s).isDouble()) {
      return hostBadParameters();
    }
    const qsizetype index = groupIndex(data, QString::number(entry.value(u"tag_id"_s).toInteger()));
    if (index >= 0) data.groups[index].insert(u"order_id"_s, entry.value(u"order_id"_s));
  }
  return ok();
}

StandinAnswer setHostGroups(SeedAccountData& data, const StandinRouteCall& call) {
  const auto body = bodyOf(call);
  if (!body || !body->value(u"tag_ids"_s).isArray()) return hostBadParameters();
  const qsizetype index = hostIndex(data, idAfter(call, u"/tags/batch/"_s));
  if (index < 0) return notFound();
  QStringList tags;
  for (const QJsonValue& tag : body->value(u"tag_ids"_s).toArray()) {
    const QString tagId = textOf(tag);
    if (groupIndex(data, tagId) < 0) return notFound();
    tags.append(tagId);
  }
  QJsonObject info = data.hosts[index].value(u"info"_s).toObject();
  info.insert(u"tag_ids"_s, tags.join(u','));
  data.hosts[index].insert(u"info"_s, info);
  recomputeGroupMembers(data);
  return ok();
}

// The remote address record, signed by the time and the id with the key the app shares.
StandinAnswer remoteAddr(SeedAccountData& data, const StandinRouteCall& call) {
  const QUrlQuery query(call.request.query);
  const bool byHost = query.hasQueryItem(u"remote_id"_s);
  const QString id = query.queryItemValue(byHost ? u"remote_id"_s : u"fastcode"_s);
  const QString key = vn::platform::installSetting(u"host"_s, u"remote_addr_authcode_key"_s);
  const QString expected = QString::fromLatin1(
      QCryptographicHash::hash((query.queryItemValue(u"t"_s) + id + key).toUtf8(),
                               QCryptographicHash::Md5)
          .toHex());
  if (key.isEmpty() || query.queryItemValue(u"authcode"_s) != expected) {
    return jsonAnswer(403, QJsonObject{{u"error"_s, u"authcode/invalid"_s}});
  }
  QJsonObject state;
  if (byHost) {
    const qsizetype index = hostIndex(data, id);
    if (index < 0) return notFound();
    state = data.hosts.at(index).value(u"state"_s).toObject();
    // A demo host's own side (its sign-in and power endpoints) is this stand-in: its address is
    // the one the request reached.
    if (state.value(u"addr"_s).toString().isEmpty()) {
      const QString reached = call.request.header(u"host"_s);
      state.insert(u"addr"_s, reached.startsWith(u'[') ? reached.section(u']', 0, 0) + u']'
                                                       : reached.section(u':', 0, 0));
    }
  }
  return ok(QJsonObject{{u"remote"_s, state},
                        {u"server"_s, QJsonObject{{u"server_ip"_s, u"127.0.0.1"_s}}},
                        {u"is_overseas"_s, false}});
}

}  // namespace host_changes_detail

void registerHostChangeRoutes(StandinRoutes& routes, const std::shared_ptr<HostRoutesState>& state) {
  using namespace host_changes_detail;
  const auto add = [&](const QString& method, const QString& path, Change change) {
    routes.add(method, path,
               [state, change](const StandinRouteCall& call) -> std::optional<StandinAnswer> {
                 const auto account = state->account(call);
                 if (const auto* refused = std::get_if<StandinAnswer>(&account)) return *refused;
                 return change(*std::get<SeedAccountData*>(account), call);
               });
  };
  add(u"POST"_s, u"/remotes"_s, &addHost);
  add(u"DELETE"_s, u"/remotes/*"_s, &deleteHost);
  add(u"PATCH"_s, u"/remotes/*"_s, &updateHostInfo);
  add(u"POST"_s, u"/fastcode-records"_s, &addFastcodeRecord);
  add(u"PUT"_s, u"/fastcode-records/*"_s, &updateFastcodeRecord);
  add(u"DELETE"_s, u"/fastcode-records/*"_s, &deleteFastcodeRecord);
  add(u"PATCH"_s, u"/recents"_s, &changeRecent);
  add(u"POST"_s, u"/remote-grant/grant"_s, &grant);
  add(u"POST"_s, u"/remote-grant/switch-grant"_s, &switchGrant);
  add(u"DELETE"_s, u"/remote-grant/*"_s, &withdrawGrant);
  add(u"POST"_s, u"/tags"_s, &addGroup);
  add(u"DELETE"_s, u"/tags/*"_s, &deleteGroup);
  add(u"PUT"_s, u"/tags/*"_s, &renameGroup);
  add(u"POST"_s, u"/tags/orders"_s, &orderGroups);
  add(u"POST"_s, u"/tags/batch/*"_s, &setHostGroups);
  add(u"GET"_s, u"/remote-addr"_s, &remoteAddr);
  add(u"DELETE"_s, u"/app-credit/credit-clients"_s,
      [](SeedAccountData&, const StandinRouteCall&) { return ok(); });
  add(u"DELETE"_s, u"/app-credit/credit-client/*"_s,
      [](SeedAccountData&, const StandinRouteCall&) { return ok(); });
}

}  // namespace vn::backend
