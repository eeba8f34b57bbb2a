// The probe's commands for changes to the account and its hosts: hosts, partner IDs, recents,
// grants, groups, a host's edits and pushed state, the paged and searched loads, the capability
// getters and take-over. Each answers one line; a request error the operation lets through is
// reported by the probe as {"error": ...}.

#include <QtCore/QJsonArray>
#include <QtCore/QLocale>

#include <tuple>

#include "extension_detail_on_vn_host.h"
#include "extension_express_on_vn_host.h"
#include "extension_hardware_on_vn_host.h"
#include "host_probe.h"
#include "remote_state.pb.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_host_takeover.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Answer = QCoro::Task<std::optional<QJsonObject>>;

QJsonValue textOrNull(const std::optional<QString>& text) {
  return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

QJsonValue hostIdOrNull(const std::shared_ptr<VNHost>& host) {
  return host ? QJsonValue(host->remoteId()) : QJsonValue(QJsonValue::Null);
}

QJsonArray tagIdsOf(const std::optional<QList<std::shared_ptr<VNHostGroup>>>& groups) {
  QJsonArray ids;
  if (groups) {
    for (const auto& group : *groups) ids.append(group->tagId);
  }
  return ids;
}

std::optional<QString> givenText(const QJsonObject& json, const QString& key) {
  if (!json.value(key).isString()) return std::nullopt;
  return json.value(key).toString();
}

// addHost {"name","description"}
Answer addHost(HostProbe* self, QString argument) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  auto adding = self->manager().addHost(json->value(u"description"_s).toString(),
                                        json->value(u"name"_s).toString());
  const auto result = co_await std::move(adding);
  co_return QJsonObject{{u"remote_id"_s, hostIdOrNull(result)}};
}

// {"ok": the outcome of `task`}.
Answer okOf(QCoro::Task<bool> task) {
  const bool result = co_await std::move(task);
  co_return QJsonObject{{u"ok"_s, result}};
}

// A manager call on two texts of the argument object, answered {"ok": ...}.
using TwoTextCall = QCoro::Task<bool> (VNHostMgr::*)(QString, QString);
Answer twoTexts(HostProbe* self, QString argument, TwoTextCall call, QString first, QString second) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  auto sending =
      (self->manager().*call)(json->value(first).toString(), json->value(second).toString());
  const bool result = co_await std::move(sending);
  co_return QJsonObject{{u"ok"_s, result}};
}

// addFastcode {"fastcode","memo"}
Answer addFastcode(HostProbe* self, QString argument) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  auto adding = self->manager().addFastCode(json->value(u"fastcode"_s).toString(),
                                            json->value(u"memo"_s).toString());
  const auto result = co_await std::move(adding);
  co_return QJsonObject{{u"key"_s, hostIdOrNull(result)}};
}

// granted: the remote ids of the cached hosts the mobile app may control.
Answer granted(HostProbe* self) {
  co_return QJsonObject{
      {u"remote_ids"_s, QJsonArray::fromStringList(self->manager().grantedRemoteMap().keys())}};
}

QJsonValue groupLine(const std::optional<VNGroup>& group) {
  if (!group) return QJsonValue(QJsonValue::Null);
  return QJsonObject{{u"json"_s, group->toJson().toJsonObject()}, {u"text"_s, group->toString()}};
}

// addGroup {"name","parent_id"}; updateGroup {"tag_id","name"}
Answer addGroup(HostProbe* self, QString argument) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  auto adding = self->manager().addGroup(json->value(u"name"_s).toString(),
                                         json->value(u"parent_id"_s).toInteger());
  const auto result = co_await std::move(adding);
  co_return QJsonObject{{u"group"_s, groupLine(result)}};
}

Answer updateGroup(HostProbe* self, QString argument) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  auto renaming = self->manager().updateGroup(json->value(u"tag_id"_s).toVariant().toString(),
                                              json->value(u"name"_s).toString());
  const auto result = co_await std::move(renaming);
  co_return QJsonObject{{u"group"_s, groupLine(result)}};
}

// moveHost {"remote_id", "tag_ids": [...]}: the groups are recorded on the cached host as the
// group list does when it hears of the move.
Answer moveHost(HostProbe* self, QString argument) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  QList<qint64> tagIds;
  QStringList texts;
  for (const QJsonValue& id : json->value(u"tag_ids"_s).toArray()) {
    tagIds.append(id.toInteger());
    texts.append(QString::number(id.toInteger()));
  }
  const QString remoteId = json->value(u"remote_id"_s).toString();
  auto moving = self->manager().remoteGroup(remoteId.toLongLong(), tagIds);
  const bool moved = co_await std::move(moving);
  if (moved) self->manager().addRemoteTagid(remoteId, texts);
  const auto host = self->manager().hostGroupGetHost(remoteId);
  co_return QJsonObject{{u"ok"_s, moved},
                        {u"tag_ids"_s, host ? host->tagIds().join(u',') : QString()}};
}

// hostGroups {"remote_id"|"host"}; groupName <name>
Answer hostGroups(HostProbe* self, QString argument) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  co_return QJsonObject{{u"tag_ids"_s, tagIdsOf(self->manager().hostGetGroupList(self->hostOf(*json)))}};
}

Answer groupName(HostProbe* self, QString name) {
  co_return QJsonObject{{u"exists"_s, self->manager().isGroupNameExist(name)}};
}

// rename {"remote_id"|"host", "name"?, "desc"?}; memo {"remote_id"|"host", "memo", "websocket"}
Answer rename(HostProbe* self, QString argument) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  auto host = self->hostOf(*json);
  auto saving = ExtensionDetailOnVNHost::updateNameOrDesc(host, givenText(*json, u"name"_s),
                                                           givenText(*json, u"desc"_s));
  const bool saved = co_await std::move(saving);
  co_return QJsonObject{
      {u"ok"_s, saved}, {u"name"_s, host->name()}, {u"description"_s, host->description()}};
}

Answer memo(HostProbe* self, QString argument) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  const QString key = json->value(u"key"_s).toString();
  auto host = key.isEmpty() ? self->hostOf(*json) : self->manager().fastcodeGroupGetHost(key);
  if (!host) co_return QJsonObject{{u"error"_s, u"no such partner-ID host"_s}};
  auto saving = ExtensionDetailOnVNHost::updateFastCodeDeviceMemo(
      host, givenText(*json, u"memo"_s), json->value(u"websocket"_s).toBool());
  const bool saved = co_await std::move(saving);
  co_return QJsonObject{{u"ok"_s, saved}, {u"memo"_s, host->description()}};
}

// deviceInfo {"remote_id"|"host"}
Answer deviceInfo(HostProbe* self, QString argument) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  auto host = self->hostOf(*json);
  auto loading = ExtensionDetailOnVNHost::loadDeviceInfo(host, host->remoteId());
  const QCborMap answer = co_await std::move(loading);
  co_return QJsonObject{{u"answer"_s, answer.toJsonObject()}};
}

// pushState {"remote_id", "state", "ip", "serverIp", "fastcode", "osName", "addr", "version"}:
// the state the push channel would bring, applied to the cached host.
Answer pushState(HostProbe* self, QString argument) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  const auto host = self->manager().hostGroupGetHost(json->value(u"remote_id"_s).toString());
  if (!host) co_return QJsonObject{{u"error"_s, u"no such host"_s}};
  event::RemoteState message;
  message.set_remoteid(host->remoteId().toLongLong());
  message.set_state(json->value(u"state"_s).toInt());
  message.set_ip(json->value(u"ip"_s).toString().toStdString());
  message.set_serverip(json->value(u"serverIp"_s).toString().toStdString());
  message.set_fastcode(json->value(u"fastcode"_s).toString().toStdString());
  message.set_osname(json->value(u"osName"_s).toString().toStdString());
  message.set_addr(json->value(u"addr"_s).toString().toStdString());
  message.set_version(json->value(u"version"_s).toString().toStdString());
  self->manager().updateState(host, message);
  co_return QJsonObject{{u"online"_s, host->isOnline()},
                        {u"ip"_s, host->ip()},
                        {u"fastcode"_s, host->fastcode()},
                        {u"file"_s, host->file()}};
}

// remoteList {"offset", "whole"}; search {"keyword", "limit"}
Answer remoteList(HostProbe* self, QString argument) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  auto loading = self->manager().loadRemoteList(json->value(u"offset"_s).toInteger(),
                                                json->value(u"whole"_s).toBool(true));
  const QCborMap answer = co_await std::move(loading);
  co_return QJsonObject{{u"page"_s, answer.value(u"remotes"_s).toArray().size()},
                        {u"total"_s, answer.value(u"total"_s).toInteger()},
                        {u"cached"_s, self->manager().remoteHosts().size()}};
}

Answer search(HostProbe* self, QString argument) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  auto searching = self->manager().searchRemoteList(json->value(u"keyword"_s).toString(),
                                                    json->value(u"limit"_s).toInteger(50));
  const QCborMap answer = co_await std::move(searching);
  QJsonArray names;
  for (const QCborValue& host : answer.value(u"remotes"_s).toArray()) {
    names.append(host.toMap().value(u"info"_s).toMap().value(u"name"_s).toString());
  }
  co_return QJsonObject{{u"names"_s, names}, {u"total"_s, answer.value(u"total"_s).toInteger()}};
}

// capabilities {"remote_id"|"host"}: every getter a screen asks.
Answer capabilities(HostProbe* self, QString argument) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  const auto host = self->hostOf(*json);
  const QLocale english(QLocale::English);
  co_return QJsonObject{
      {u"ssh"_s, host->ssh()},
      {u"file"_s, host->file()},
      {u"cmd"_s, host->cmd()},
      {u"camera"_s, host->camera()},
      {u"portforward"_s, host->portforward()},
      {u"isSupportExtendScreen"_s, host->isSupportExtendScreen()},
      {u"isSupportExitSpecifyRemote"_s, host->isSupportExitSpecifyRemote()},
      {u"isQflPluginEnabled"_s, host->isQflPluginEnabled()},
      {u"isQflPluginWorking"_s, host->isQflPluginWorking()},
      {u"isFncPluginEnabled"_s, host->isFncPluginEnabled()},
      {u"isFncPluginWorking"_s, host->isFncPluginWorking()},
      {u"isSupportFncPlugin"_s, host->isSupportFncPlugin()},
      {u"isSupportQflPlugin"_s, host->isSupportQflPlugin()},
      {u"version"_s, host->version()},
      {u"pcName"_s, host->pcNameText()},
      {u"clientId"_s, host->clientIdText()},
      {u"isWindowsPersonalClient"_s, host->isWindowsPersonalClient()},
      {u"isHostPC"_s, host->isHostPC()},
      {u"targetPlatform"_s, ExtensionExpressOnVNHost::targetPlatform(*host)},
      {u"getEnvInfo"_s, ExtensionExpressOnVNHost::getEnvInfo(*host)},
      {u"isKvm"_s, ExtensionHardwareOnVNHost::isKvm(*host)},
      {u"isPexaDrix"_s, ExtensionHardwareOnVNHost::isPexaDrix(*host)},
      {u"serverLevel"_s, textOrNull(host->serverLevel())},
      {u"netP2pServer"_s, textOrNull(host->getNetP2pServer(english))},
  };
}

// kill {"remote_id"|"host", "all"}; interrupt {"remote_id"|"host", "client_id"}
Answer kill(HostProbe* self, QString argument) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  const auto host = self->hostOf(*json);
  auto sending = ExtensionTakeoverOnVNHost::handleTakeoverApi(
      TakeoverApiParams::forHost(*host, json->value(u"all"_s).toBool(true)));
  const bool result = co_await std::move(sending);
  co_return QJsonObject{{u"ok"_s, result}};
}

Answer interrupt(HostProbe* self, QString argument) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  auto sending = ExtensionTakeoverOnVNHost::handleInterruptUserRemoteApi(
      self->hostOf(*json), QString(), QString(), json->value(u"client_id"_s).toString());
  const bool result = co_await std::move(sending);
  co_return QJsonObject{{u"ok"_s, result}};
}

}  // namespace

void registerHostAmendCommands(HostProbe& probe) {
  HostProbe* self = &probe;
  using Handler = Answer (*)(HostProbe*, QString);
  const std::pair<const char*, Handler> commands[] = {
      {"addHost", &addHost},         {"addFastcode", &addFastcode}, {"addGroup", &addGroup},
      {"updateGroup", &updateGroup}, {"moveHost", &moveHost},       {"hostGroups", &hostGroups},
      {"groupName", &groupName},     {"rename", &rename},           {"memo", &memo},
      {"deviceInfo", &deviceInfo},   {"pushState", &pushState},     {"remoteList", &remoteList},
      {"search", &search},           {"capabilities", &capabilities}, {"kill", &kill},
      {"interrupt", &interrupt},
  };
  for (const auto& [name, handler] : commands) {
    probe.add(QString::fromLatin1(name),
              [self, handler](const QString& argument) { return handler(self, argument); });
  }
  probe.add(u"granted"_s, [self](const QString&) { return granted(self); });
  // removeHost <remote id>; delGrant <remote id>
  probe.add(u"removeHost"_s,
            [self](const QString& remoteId) { return okOf(self->manager().removeHost(remoteId)); });
  probe.add(u"delGrant"_s, [self](const QString& remoteId) {
    return okOf(self->manager().delMobRemoteGrant(remoteId));
  });
  // removeFastcode {"fastcode","key"}; removeRecent {"key","type"}; switchGrant {"from","to"}
  const std::tuple<const char*, TwoTextCall, const char*, const char*> pairs[] = {
      {"removeFastcode", &VNHostMgr::removeFastCode, "fastcode", "key"},
      {"removeRecent", &VNHostMgr::removeHistoryDevice, "key", "type"},
      {"switchGrant", &VNHostMgr::switchMobRemoteGrant, "from", "to"},
  };
  for (const auto& [name, call, first, second] : pairs) {
    probe.add(QString::fromLatin1(name), [self, call, first, second](const QString& argument) {
      return twoTexts(self, argument, call, QString::fromLatin1(first), QString::fromLatin1(second));
    });
  }
}
