// The probe's commands on the host cache. "cache" prints the maps in their order with the
// derived properties of every host, one line per map.

#include <QtCore/QCborArray>
#include <QtCore/QCryptographicHash>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>

#include "auth_token.h"
#include "host_probe.h"
#include "host_probe_account.h"
#include "pexa_http.h"
#include "std_token_request.h"
#include "vn_host_mgr.h"
#include "vn_http.h"
#include "vnrc_login_info.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Answer = QCoro::Task<std::optional<QJsonObject>>;

QJsonObject objectOf(const QString& text) {
  return QJsonDocument::fromJson(text.toUtf8()).object();
}

QJsonObject hostLine(const std::shared_ptr<VNHost>& host) {
  QJsonObject line{{u"remoteId"_s, host->remoteId()},
                   {u"fastcode"_s, host->fastcode()},
                   {u"originFastcode"_s, host->originFastcode()},
                   {u"name"_s, host->name()},
                   {u"description"_s, host->description()},
                   {u"isOnline"_s, host->isOnline()},
                   {u"platformInfo"_s, host->platformInfo()},
                   {u"expressPlatform"_s, toString(host->expressPlatform())},
                   {u"isShare"_s, host->isShare()},
                   {u"isSupportFCReq"_s, host->isSupportFCReq()},
                   {u"tagIds"_s, QJsonArray::fromStringList(host->tagIds())},
                   {u"map"_s, QCborValue(host->toJsonMap()).toJsonValue()}};
  if (const auto size = host->screenSize()) {
    line.insert(u"screenSize"_s, QJsonArray{size->width(), size->height()});
  }
  if (const auto time = host->loginTime()) line.insert(u"loginTime"_s, time->toSecsSinceEpoch());
  return line;
}

QJsonArray hostLines(const QList<std::shared_ptr<VNHost>>& hosts) {
  QJsonArray lines;
  for (const auto& host : hosts) lines.append(hostLine(host));
  return lines;
}

QJsonArray groupLines(VNHostMgr& mgr) {
  QJsonArray lines;
  std::function<void(const std::optional<QList<std::shared_ptr<VNHostGroup>>>&)> walk;
  walk = [&](const std::optional<QList<std::shared_ptr<VNHostGroup>>>& groups) {
    if (!groups) return;
    for (const auto& group : *groups) {
      QStringList hosts;
      for (const auto& host : group->remoteHosts().value_or(QList<std::shared_ptr<VNHost>>())) {
        hosts.append(host->remoteId());
      }
      lines.append(QJsonObject{{u"tagId"_s, group->tagId},
                               {u"name"_s, group->name},
                               {u"parentId"_s, group->parentId},
                               {u"orderId"_s, group->orderId ? QJsonValue(*group->orderId)
                                                             : QJsonValue(QJsonValue::Null)},
                               {u"remoteHosts"_s, QJsonArray::fromStringList(hosts)}});
      if (!group->isNotGrouped()) walk(group->childGroups());
    }
  };
  walk(mgr.firstLvGroups());
  return lines;
}

// Free coroutines, not coroutine lambdas: GCC 12 miscompiles text literals in the latter.

// signin <name> <password>: the token by password, its bearer token on every later call.
Answer signIn(HostProbe* self, QString argument) {
  const QString name = argument.section(u' ', 0, 0);
  const QByteArray md5 = QCryptographicHash::hash(argument.section(u' ', 1).toUtf8(),
                                                  QCryptographicHash::Md5)
                             .toHex();
  const PHttpResponse answer = co_await VNHttp::share().fire(std::make_shared<StdTokenRequest>(
      name, QString::fromLatin1(md5), u"probe-client"_s, u"vn_hostmgr_probe"_s));
  const AuthToken token = AuthToken::fromJson(answer.data.toVariant());
  PexaHttp::share().baseOption().defaultHeaders.insert(
      u"Authorization"_s, QString(u"Bearer "_s + token.accessToken()));
  self->account().userId = token.uid();
  co_return QJsonObject{{u"ok"_s, true}, {u"userid"_s, token.uid()}};
}

Answer refresh(HostProbe* self) {
  co_await self->manager().refresh();
  co_return QJsonObject{{u"ok"_s, true}, {u"loaded"_s, self->manager().isLoaded()}};
}

Answer reload(HostProbe* self) {
  const bool ok = co_await self->manager().loadRemotes();
  co_return QJsonObject{{u"ok"_s, ok}};
}

Answer groups(HostProbe* self) {
  co_await self->manager().loadGroups();
  co_return QJsonObject{{u"ok"_s, true}};
}

Answer cache(HostProbe* self) {
  VNHostMgr& mgr = self->manager();
  const std::pair<QString, QJsonArray> maps[] = {
      {u"remotes"_s, hostLines(mgr.remoteHosts())},
      {u"recents"_s, hostLines(mgr.recentHosts())},
      {u"fastcodes"_s, hostLines(mgr.fastcodeHosts())},
      {u"groups"_s, groupLines(mgr)},
      {u"self"_s, QJsonArray{hostLine(mgr.selfHost())}}};
  for (const auto& [name, entries] : maps) {
    self->print()(QJsonObject{{u"cmd"_s, u"cache"_s}, {u"map"_s, name}, {u"entries"_s, entries}});
  }
  co_return QJsonObject{{u"loaded"_s, mgr.isLoaded()},
                        {u"total"_s, mgr.remoteTotal() ? QJsonValue(*mgr.remoteTotal())
                                                       : QJsonValue(QJsonValue::Null)}};
}

Answer grant(HostProbe* self, QString remoteId) {
  const bool ok = co_await self->manager().addMobRemoteGrant(remoteId);
  co_return QJsonObject{{u"ok"_s, ok}};
}

Answer grants(HostProbe* self) {
  VNHostMgr& mgr = self->manager();
  co_await mgr.getMobRemotesGrantList();
  co_return QJsonObject{{u"remotes"_s, QJsonArray::fromStringList(mgr.grantedRemoteIds())},
                        {u"grant_count"_s, mgr.grantCount()},
                        {u"grant_remote"_s, mgr.grantRemote()},
                        {u"total_remote"_s, mgr.grantTotalRemote()}};
}

Answer deleteGroup(HostProbe* self, QString tagId) {
  const bool ok = co_await self->manager().deleteGroup(tagId);
  co_return QJsonObject{{u"ok"_s, ok}};
}

// orderGroups [{"tag_id":1,"order_id":2},...]
Answer orderGroups(HostProbe* self, QString argument) {
  QList<TagOrderItem> entries;
  for (const QJsonValue& entry : QJsonDocument::fromJson(argument.toUtf8()).array()) {
    entries.append({entry[u"tag_id"_s].toInteger(), entry[u"order_id"_s].toInteger()});
  }
  const bool ok = co_await self->manager().orderGroupsGroup(entries);
  co_return QJsonObject{{u"ok"_s, ok}};
}

// localhost {"remoteid","fastcode","hostname","hostdesc"}: the service reports this PC.
Answer localhost(HostProbe* self, QString argument) {
  const VnrcLoginInfo login = VnrcLoginInfo::fromJson(objectOf(argument));
  self->account().login = login;
  self->manager().updateLocalHostByVnrcLoginInfo(login);
  co_return QJsonObject{{u"self"_s, hostLine(self->manager().selfHost())},
                        {u"isLocalHost"_s, self->manager().isLocalHost(login.remoteid)}};
}

}  // namespace

void registerHostCacheCommands(HostProbe& probe) {
  HostProbe* self = &probe;
  probe.add(u"signin"_s, [self](const QString& argument) { return signIn(self, argument); });
  probe.add(u"refresh"_s, [self](const QString&) { return refresh(self); });
  probe.add(u"reload"_s, [self](const QString&) { return reload(self); });
  probe.add(u"groups"_s, [self](const QString&) { return groups(self); });
  probe.add(u"cache"_s, [self](const QString&) { return cache(self); });
  probe.add(u"grant"_s, [self](const QString& argument) { return grant(self, argument); });
  probe.add(u"grants"_s, [self](const QString&) { return grants(self); });
  probe.add(u"deleteGroup"_s, [self](const QString& argument) { return deleteGroup(self, argument); });
  probe.add(u"orderGroups"_s, [self](const QString& argument) { return orderGroups(self, argument); });
  probe.add(u"localhost"_s, [self](const QString& argument) { return localhost(self, argument); });
}
