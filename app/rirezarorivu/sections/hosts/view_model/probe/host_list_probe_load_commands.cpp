// The probe's commands of loading, this PC's entry, the device list's form, the session-time
// stores and the dispatcher of taps.

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include <algorithm>

#include "device_list_view_model.h"
#include "host_list_probe.h"
#include "host_list_probe_services.h"
#include "host_manager_vm.h"
#include "host_probe.h"
#include "host_probe_account.h"
#include "remote_time_local_storage_utils.h"
#include "shared_preferences_utils.h"
#include "time_source.h"
#include "vn_host.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;

// --- the probe's services ----------------------------------------------------------------------

QCoro::Task<QString> HostListProbeServices::localHostName() {
  if (hostName) co_return *hostName;
  co_return co_await HostListServices::localHostName();
}

QCoro::Task<> HostListProbeServices::showLockedAlert(QWidget*, AlertBuilder build) {
  int pops = 0;
  const PexaAlertDialog::Options options = build([&pops] { ++pops; });
  alerts.append(QJsonObject{{u"title"_s, options.title.value_or(QString())},
                            {u"content"_s, options.content.value_or(QString())},
                            {u"cancel"_s, options.showCancelBtn ? options.cancelText.value_or(QString()) : QString()},
                            {u"sure"_s, options.showSureBtn ? options.sureText.value_or(QString()) : QString()}});
  if (alertAnswer == u"sure"_s && options.sureCallback) options.sureCallback();
  if (alertAnswer == u"cancel"_s && options.cancelCallback) options.cancelCallback();
  co_return;
}

void HostListProbeOpenServices::openPluginConnectPage(std::shared_ptr<VNHost> host, PluginType type) {
  events.append(u"open:"_s + host->remoteId() + u':' + pluginTypeName(type));
}

namespace {

using Answer = QCoro::Task<std::optional<QJsonObject>>;

QJsonArray remoteIdsOf(const QList<std::shared_ptr<VNHost>>& hosts) {
  QJsonArray ids;
  for (const auto& host : hosts) ids.append(host->remoteId());
  return ids;
}

QJsonValue hostOf(const std::shared_ptr<VNHost>& host) {
  if (!host) return QJsonValue::Null;
  return QJsonObject{{u"remote_id"_s, host->remoteId()},
                     {u"name"_s, host->name()},
                     {u"online"_s, host->isOnline()},
                     {u"os_name"_s, host->info ? host->info->value(u"os_name"_s).toString() : QString()}};
}

QString typeName(DeviceListShowType type) {
  switch (type) {
    case DeviceListShowType::list: return u"list"_s;
    case DeviceListShowType::single: return u"single"_s;
    case DeviceListShowType::guide: return u"guide"_s;
  }
  return {};
}

// The host under exactly this remote id (the cache's lookup also answers this PC's placeholder).
std::shared_ptr<VNHost> held(HostListProbe& list, const QString& key) {
  auto host = list.probe().manager().hostGroupGetHost(key);
  return host && host->remoteId() == key ? host : nullptr;
}

QJsonObject events(HostListProbe& list) {
  QJsonObject answer{{u"events"_s, QJsonArray::fromStringList(list.services().events)},
                     {u"alerts"_s, list.services().alerts},
                     {u"opened"_s, QJsonArray::fromStringList(list.openServices().events)}};
  list.services().events.clear();
  list.services().alerts = {};
  list.openServices().events.clear();
  return answer;
}

// {"unattended", "mapEntry" (null clears), "hostName", "singlePoint", "needGrant", "personal",
//  "push", "alert": "sure"|"cancel"|"", "listStyle" (null clears), "own": this device's ID,
//  "devicePage", "clickAdd"}, each optional.
Answer setup(HostListProbe* list, const QString& argument) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  HostListProbeServices& services = list->services();
  const auto optionalText = [&json](const QString& key) -> std::optional<QString> {
    const QJsonValue value = json->value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
  };
  if (json->contains(u"unattended"_s)) services.unattended = json->value(u"unattended"_s).toBool();
  if (json->contains(u"mapEntry"_s)) services.mapEntry = optionalText(u"mapEntry"_s);
  if (json->contains(u"hostName"_s)) services.hostName = optionalText(u"hostName"_s);
  if (json->contains(u"singlePoint"_s)) services.singlePoint = json->value(u"singlePoint"_s).toBool();
  if (json->contains(u"needGrant"_s)) services.needGrant = json->value(u"needGrant"_s).toBool();
  if (json->contains(u"personal"_s)) services.personal = json->value(u"personal"_s).toBool();
  if (json->contains(u"push"_s)) services.pushUp = json->value(u"push"_s).toBool();
  if (json->contains(u"alert"_s)) services.alertAnswer = json->value(u"alert"_s).toString();
  if (json->contains(u"listStyle"_s)) {
    const QJsonValue value = json->value(u"listStyle"_s);
    services.listStyle = value.isBool() ? std::optional(value.toBool()) : std::nullopt;
  }
  if (json->contains(u"own"_s)) list->openServices().own = json->value(u"own"_s).toString();
  if (json->contains(u"devicePage"_s)) list->vm().setIsDevicePage(json->value(u"devicePage"_s).toBool());
  if (json->contains(u"clickAdd"_s)) list->vm().setIsClickAddHost(json->value(u"clickAdd"_s).toBool());
  co_return QJsonObject{{u"ok"_s, true}};
}

// {"force": bool, "overlap": bool (a second unforced refresh while the first runs)}
Answer load(HostListProbe* list, const QString& argument) {
  const auto json = HostProbe::argumentObject(argument.isEmpty() ? u"{}"_s : argument);
  if (!json) co_return HostProbe::badArgument();
  HostManagerVm& vm = list->vm();
  auto first = vm.refreshDeviceList(nullptr, json->value(u"force"_s).toBool());
  const bool refreshingMeanwhile = vm.refreshing;
  if (json->value(u"overlap"_s).toBool()) {
    auto second = vm.refreshDeviceList(nullptr, false);
    co_await std::move(second);
  }
  co_await std::move(first);
  // This PC's entry is placed after the load without being waited for; the page rebuilds.
  auto placing = vm.addLocalHost();
  co_await std::move(placing);
  vm.updateGroupListData();
  QJsonObject answer = events(*list);
  answer.insert(u"loaded"_s, vm.loaded);
  answer.insert(u"refreshing"_s, vm.refreshing);
  answer.insert(u"refreshingMeanwhile"_s, refreshingMeanwhile);
  answer.insert(u"hosts"_s, remoteIdsOf(list->probe().manager().remoteHosts()));
  answer.insert(u"shown"_s, vm.currentGroupHostList() ? vm.currentGroupHostList()->size() : 0);
  co_return answer;
}

// {} : places this PC's entry as the binding now stands and answers the entry.
Answer localHost(HostListProbe* list, const QString&) {
  HostManagerVm& vm = list->vm();
  auto placing = vm.addLocalHost();
  co_await std::move(placing);
  QJsonObject answer = events(*list);
  const QString service = list->probe().account().login ? list->probe().account().login->remoteid : QString();
  answer.insert(u"placeholder"_s, hostOf(held(*list, u"-1"_s)));
  answer.insert(u"bound"_s, service.isEmpty() || service == u"-1"_s ? QJsonValue::Null : hostOf(held(*list, service)));
  answer.insert(u"selected"_s, hostOf(vm.selectedHost()));
  answer.insert(u"clickAdd"_s, vm.isClickAddHost());
  answer.insert(u"hosts"_s, remoteIdsOf(list->probe().manager().remoteHosts()));
  co_return answer;
}

// {"toggle": "list"|"single" (optional), "single": remote id to show (optional),
//  "next": true (the switcher's next host)}
Answer showType(HostListProbe* list, const QString& argument) {
  const auto json = HostProbe::argumentObject(argument.isEmpty() ? u"{}"_s : argument);
  if (!json) co_return HostProbe::badArgument();
  DeviceListViewModel& devices = list->devices();
  auto following = devices.hostMgrRemotesDidChanged();
  co_await std::move(following);
  if (const QString toggle = json->value(u"toggle"_s).toString(); !toggle.isEmpty()) {
    if (toggle != u"list"_s && toggle != u"single"_s) co_return HostProbe::badArgument();
    devices.toggleShowType(&list->page(), toggle == u"single"_s);
  }
  if (json->contains(u"single"_s)) {
    auto setting = devices.setSingleHostRemoteId(json->value(u"single"_s).toVariant().toString());
    co_await std::move(setting);
  }
  if (json->value(u"next"_s).toBool()) devices.switchSingleHost(nullptr);
  QJsonObject answer = events(*list);
  answer.insert(u"type"_s, typeName(devices.listShowType()));
  answer.insert(u"single"_s, devices.singleHostRemoteId());
  answer.insert(u"switch"_s, devices.isShowSwitchDevice());
  answer.insert(u"shown"_s, remoteIdsOf(devices.allShowHosts()));
  answer.insert(u"switchList"_s, remoteIdsOf(devices.switchHostList()));
  answer.insert(u"listStyle"_s, list->services().listStyle ? QJsonValue(*list->services().listStyle) : QJsonValue());
  co_return answer;
}

// {"save": [{"id", "kind": "start"|"end", "plugin": index of PluginType, "time": text}],
//  "together": bool (started at once, not one after another), "set": raw text of the end store}
Answer timeStore(HostListProbe* list, const QString& argument) {
  const auto json = HostProbe::argumentObject(argument.isEmpty() ? u"{}"_s : argument);
  if (!json) co_return HostProbe::badArgument();
  if (!SharedPreferencesUtils::isStoreEnabled()) co_return QJsonObject{{u"error"_s, u"no preferences folder"_s}};
  if (json->contains(u"set"_s)) {
    auto writing = SharedPreferencesUtils::setData(remoteTimeStoreKey(RemoteTimeType::endTime),
                                                   json->value(u"set"_s).toString());
    co_await std::move(writing);
  }
  const bool together = json->value(u"together"_s).toBool();
  for (const QJsonValue& value : json->value(u"save"_s).toArray()) {
    const QJsonObject save = value.toObject();
    const int plugin = save.value(u"plugin"_s).toInt(-1);
    const auto time = RemoteTimeStamp::parse(save.value(u"time"_s).toString());
    if (plugin < 0 || plugin >= kPluginTypeCount || !time) co_return HostProbe::badArgument();
    const RemoteTimeType kind =
        save.value(u"kind"_s).toString() == u"start"_s ? RemoteTimeType::startTime : RemoteTimeType::endTime;
    auto saving = RemoteTimeLocalStorageUtils::saveRemoteTimeLocaleStorage(
        static_cast<PluginType>(plugin), save.value(u"id"_s).toVariant().toString(), kind, *time);
    if (!together) co_await std::move(saving);
  }
  auto settling = RemoteTimeLocalStorageUtils::waitForSaves();
  co_await std::move(settling);
  QJsonObject answer;
  for (const RemoteTimeType kind : {RemoteTimeType::startTime, RemoteTimeType::endTime}) {
    auto reading = SharedPreferencesUtils::getData(remoteTimeStoreKey(kind), QString());
    answer.insert(remoteTimeStoreKey(kind), (co_await std::move(reading)).toString());
  }
  auto finding = RemoteTimeLocalStorageUtils::getLastRemoteHost(list->probe().manager().remoteHosts());
  answer.insert(u"last"_s, hostOf(co_await std::move(finding)));
  co_return answer;
}

// {"remote_id" (or "host"), "type": "control"|"detail"|"file"|"double", "search": bool}
Answer open(HostListProbe* list, const QString& argument) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  const std::shared_ptr<VNHost> host = list->probe().hostOf(*json);
  if (!host) co_return HostProbe::badArgument();
  const QString type = json->value(u"type"_s).toString();
  DeviceWidgetOpen& opener = list->opener();
  if (type == u"double"_s) {
    opener._handDoubleTap(host);
  } else if (type == u"control"_s || type == u"detail"_s || type == u"file"_s) {
    const DeviceHandleType handle = type == u"control"_s  ? DeviceHandleType::control
                                    : type == u"detail"_s ? DeviceHandleType::detail
                                                           : DeviceHandleType::file;
    opener._handleTapEvent(host, handle, json->value(u"search"_s).toBool());
  } else {
    co_return HostProbe::badArgument();
  }
  // The checks here answer at once; a grant confirmed in the dialog waits for the back end, and
  // its toast ends the wait.
  const auto waitingForGrant = [list] {
    const QStringList& seen = list->services().events;
    return list->services().alertAnswer == u"sure"_s && !list->services().alerts.isEmpty() &&
           std::none_of(seen.cbegin(), seen.cend(), [](const QString& line) { return line.startsWith(u"toast:"_s); });
  };
  for (int turn = 0; turn < 500 && waitingForGrant(); ++turn) {
    auto pause = vn::toolkit::sleepFor(10);
    co_await std::move(pause);
  }
  QJsonObject answer = events(*list);
  answer.insert(u"selected"_s, hostOf(list->vm().selectedHost()));
  answer.insert(u"reloads"_s, list->featurePanelReloads());
  co_return answer;
}

}  // namespace

void registerHostListLoadCommands(HostListProbe& list) {
  HostListProbe* self = &list;
  const auto add = [self](const QString& name, Answer (*command)(HostListProbe*, const QString&)) {
    self->probe().add(name, [self, command](const QString& argument) { return command(self, argument); });
  };
  add(u"setup"_s, setup);
  add(u"load"_s, load);
  add(u"localHost"_s, localHost);
  add(u"showType"_s, showType);
  add(u"timeStore"_s, timeStore);
  add(u"open"_s, open);
}
