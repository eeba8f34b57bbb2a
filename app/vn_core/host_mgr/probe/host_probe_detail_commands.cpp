// The probe's commands for what a host's panels load: its detail, quick apps, controlling users,
// wake-up status and KVM MAC address. Each takes a JSON object naming the host as the handshake
// commands do, and answers one line with the outcome and what the host now holds.

#include <QtCore/QJsonArray>

#include "extension_detail_on_vn_host.h"
#include "extension_hardware_on_vn_host.h"
#include "extension_kv_mac_address_on_vn_host.h"
#include "extension_quick_apps_on_vn_host.h"
#include "extension_w7pro_on_vn_host.h"
#include "host_probe.h"
#include "vn_host.h"
#include "vn_host_takeover.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Answer = QCoro::Task<std::optional<QJsonObject>>;

QJsonValue jsonOf(const std::optional<QCborMap>& map) {
  return map ? QJsonValue(map->toJsonObject()) : QJsonValue(QJsonValue::Null);
}

// detail {"remote_id"|"host"}
Answer detail(HostProbe* self, QString argument) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  auto host = self->hostOf(*json);
  QCoro::Task<QList<bool>> loading = ExtensionDetailOnVNHost::loadDetail(host);
  const QList<bool> results = co_await std::move(loading);
  QJsonArray outcomes;
  for (bool result : results) outcomes.append(result);
  co_return QJsonObject{{u"results"_s, outcomes},
                        {u"name"_s, host->name()},
                        {u"plugins"_s, jsonOf(host->plugins)},
                        {u"envs"_s, jsonOf(host->envs)},
                        {u"wakeup_remote_status"_s, jsonOf(host->wakeupRemoteStatus)},
                        {u"extend"_s, jsonOf(host->extend)},
                        {u"hardwareModel"_s, ExtensionHardwareOnVNHost::hardwareModel(*host)},
                        {u"kvmMac"_s, ExtensionKvMacAddressOnVNHost::getKvmMacAddress(*host)}};
}

// apps {"remote_id"|"host", "force"}
Answer apps(HostProbe* self, QString argument) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  auto host = self->hostOf(*json);
  QCoro::Task<bool> loading =
      ExtensionQuickAppsOnVNHost::loadQuickAppsIfNeeded(host, json->value(u"force"_s).toBool());
  const bool loaded = co_await std::move(loading);
  QJsonArray list;
  for (const VNHostQuickApp& app : host->quickAppList()) list.append(app.toJsonMap().toJsonObject());
  co_return QJsonObject{{u"ok"_s, loaded}, {u"apps"_s, list}};
}

// takeover {"remote_id"|"host"}
Answer takeover(HostProbe* self, QString argument) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  auto host = self->hostOf(*json);
  QCoro::Task<ExtensionTakeoverOnVNHost::RemotedUsers> listing =
      ExtensionTakeoverOnVNHost::handleGetRemotedUserInfoApi(host);
  const auto [answered, users] = co_await std::move(listing);
  QJsonValue list(QJsonValue::Null);
  if (users) {
    QJsonArray entries;
    for (const TakeOverRemotedUserData& user : *users) {
      entries.append(QJsonObject{{u"remoteId"_s, user.remoteId},
                                 {u"clientId"_s, user.clientId},
                                 {u"fastCode"_s, user.fastCode},
                                 {u"pcName"_s, user.pcName},
                                 {u"ccAccount"_s, user.ccAccount},
                                 {u"ccUserid"_s, user.ccUserid},
                                 {u"cn"_s, user.cn}});
    }
    list = entries;
  }
  co_return QJsonObject{{u"ok"_s, answered}, {u"users"_s, list}};
}

// wakeup {"remote_id"|"host"}: the status read and the cable list it gives.
Answer wakeup(HostProbe* self, QString argument) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  auto host = self->hostOf(*json);
  QCoro::Task<bool> loading = ExtensionW7proOnVNHost::loadWakeUpStatusApi(host);
  const bool loaded = co_await std::move(loading);
  QJsonArray cables;
  for (const VNHardwareCable& cable : ExtensionHardwareOnVNHost::cableList(*host)) {
    cables.append(QJsonObject{{u"name"_s, cable.name},
                              {u"isConnected"_s, cable.isConnected},
                              {u"isInput"_s, cable.isInput}});
  }
  const auto state = ExtensionW7proOnVNHost::wakeUpState(*host);
  QJsonObject line{{u"ok"_s, loaded}, {u"cables"_s, cables}};
  if (state) {
    line.insert(u"version"_s, state->version);
    line.insert(u"wiredIp"_s, state->networks.wired.ip);
  }
  co_return line;
}

// mac {"remote_id"|"host", "method": "get"|"post"|"delete"|"wake", "mac"}
Answer mac(HostProbe* self, QString argument) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  auto host = self->hostOf(*json);
  const QString method = json->value(u"method"_s).toString(u"get"_s);
  bool done = false;
  if (method == u"wake"_s) {
    QCoro::Task<bool> waking = ExtensionKvMacAddressOnVNHost::handleKvmOperateWakeUpByMacAddressApi(host);
    done = co_await std::move(waking);
  } else {
    const QHash<QString, OperateMethod> methods{{u"get"_s, OperateMethod::kvmGet},
                                                {u"post"_s, OperateMethod::kvmPost},
                                                {u"delete"_s, OperateMethod::kvmDelete}};
    if (!methods.contains(method)) {
      co_return QJsonObject{{u"error"_s, u"method is one of get, post, delete, wake"_s}};
    }
    const QString address = json->value(u"mac"_s).toString();
    QCoro::Task<bool> sending =
        ExtensionKvMacAddressOnVNHost::handleMacAddressApi(host, address, methods.value(method));
    done = co_await std::move(sending);
  }
  co_return QJsonObject{{u"ok"_s, done},
                        {u"mac"_s, ExtensionKvMacAddressOnVNHost::getKvmMacAddress(*host)}};
}

}  // namespace

void registerHostDetailCommands(HostProbe& probe) {
  HostProbe* self = &probe;
  probe.add(u"detail"_s, [self](const QString& argument) { return detail(self, argument); });
  probe.add(u"apps"_s, [self](const QString& argument) { return apps(self, argument); });
  probe.add(u"takeover"_s, [self](const QString& argument) { return takeover(self, argument); });
  probe.add(u"wakeup"_s, [self](const QString& argument) { return wakeup(self, argument); });
  probe.add(u"mac"_s, [self](const QString& argument) { return mac(self, argument); });
}
