#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>

#include "app_localizations.h"
#include "device_column_type.h"
#include "group_view_model.h"
#include "device_list_view_model.h"
#include "host_list_probe.h"
#include "host_list_probe_services.h"
#include "host_manager_vm.h"
#include "host_probe.h"
#include "l10n.h"
#include "vn_host.h"
#include "vn_host_group.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;

HostListProbe::HostListProbe(HostProbe& probe)
    : _probe(probe),
      _services(std::make_shared<HostListProbeServices>()),
      _openServices(std::make_shared<HostListProbeOpenServices>()),
      _groups(std::make_unique<GroupViewModel>(probe.manager())),
      // The probe sends no analytics.
      _vm(std::make_unique<HostManagerVm>(probe.manager(), *_groups,
                                          [](const QString&, const QString&) {})),
      _devices(std::make_unique<DeviceListViewModel>(probe.manager(), _vm.get())),
      _opener(std::make_unique<DeviceWidgetOpen>(*this)) {
  HostListServices::install(_services);
  DeviceOpenServices::install(_openServices);
}

HostListProbe::~HostListProbe() {
  _opener.reset();
  _devices.reset();
  DeviceOpenServices::install(nullptr);
  HostListServices::install(nullptr);
}

void HostListProbe::reloadFeaturePanelAfterFrame(std::shared_ptr<VNHost>) { ++_reloads; }

namespace {

using Answer = QCoro::Task<std::optional<QJsonObject>>;

QString typeName(GroupItemType type) {
  switch (type) {
    case GroupItemType::all: return u"all"_s;
    case GroupItemType::history: return u"history"_s;
    case GroupItemType::fastcode: return u"fastcode"_s;
  }
  return {};
}

std::optional<GroupItemType> typeNamed(const QString& name) {
  for (const GroupItemType type : {GroupItemType::all, GroupItemType::history, GroupItemType::fastcode}) {
    if (typeName(type) == name) return type;
  }
  return std::nullopt;
}

QJsonArray idsOf(const HostList& hosts) {
  QJsonArray ids;
  for (const auto& host : hosts) ids.append(host->remoteId());
  return ids;
}

QJsonObject stateOf(HostListProbe& list) {
  HostManagerVm& vm = list.vm();
  const auto item = vm.getCurrentGroupItem();
  QJsonArray columns;
  for (const DeviceColumnType column : vm.columnTypeList()) {
    columns.append(DeviceColumnTypeExt::memberName(column));
  }
  return QJsonObject{{u"entry"_s, item ? typeName(item->groupItemType) : QString()},
                     {u"group"_s, vm.currentGroupName(l10n())},
                     {u"pages"_s, vm.getPages()},
                     {u"page"_s, vm.currentPage()},
                     {u"pageSize"_s, vm.pageSize()},
                     {u"shown"_s, vm.showHostList().size()},
                     {u"rows"_s, idsOf(vm.currentPageRemotes())},
                     {u"scrollToIndex"_s, vm.scrollToIndex},
                     {u"columns"_s, columns}};
}

Answer entries(HostListProbe* list, const QString&) {
  list->groups().getRootGroupListData();
  QJsonArray answer;
  for (const GroupItemModel& item : list->groups().groupList()) {
    QJsonArray children;
    for (const auto& group : item.childGroups) children.append(group->tagId);
    answer.append(QJsonObject{{u"type"_s, typeName(item.groupItemType)},
                              {u"name"_s, item.groupNameText(l10n())},
                              {u"children"_s, children},
                              {u"hosts"_s, idsOf(item.hostList)}});
  }
  co_return QJsonObject{{u"entries"_s, answer}};
}

// {"type": "all"|"history"|"fastcode", "tagId": a first-level group to open (optional)}
Answer select(HostListProbe* list, const QString& argument) {
  const auto json = HostProbe::argumentObject(argument);
  const auto type = json ? typeNamed(json->value(u"type"_s).toString()) : std::nullopt;
  if (!type) co_return HostProbe::badArgument();
  if (list->groups().groupList().isEmpty()) list->groups().getRootGroupListData();
  auto item = list->groups().getRootGroupItemByType(*type);
  if (!item) co_return HostProbe::badArgument();
  HostManagerVm& vm = list->vm();
  HostList hosts = item->hostList;
  std::shared_ptr<VNHostGroup> sub;
  if (const QString tagId = json->value(u"tagId"_s).toString(); !tagId.isEmpty()) {
    sub = list->probe().manager().getGroup(tagId);
    if (!sub) co_return HostProbe::badArgument();
    hosts = sub->totalRemoteHosts().value_or(HostList{});
  }
  if (*type == GroupItemType::all) vm.setAllGroupHostList(item->hostList);
  vm.setCurrentGroupItem(item);
  vm.setCurrentSubGroup(sub);
  vm.setCurrentGroupHostList(hosts);
  vm.updateShowHostList();
  co_return stateOf(*list);
}

// {"online": bool, "system": "windows"..., "start": seconds, "end": seconds}, each optional.
Answer filters(HostListProbe* list, const QString& argument) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  DeviceListFilters set;
  if (json->contains(u"online"_s)) set.isOnline = json->value(u"online"_s).toBool();
  if (json->contains(u"system"_s)) {
    set.systemType = systemTypeNamed(json->value(u"system"_s).toString());
    if (!set.systemType) co_return HostProbe::badArgument();
  }
  if (json->contains(u"start"_s)) {
    set.loginTimeStart = QDateTime::fromSecsSinceEpoch(json->value(u"start"_s).toInteger());
  }
  if (json->contains(u"end"_s)) {
    set.loginTimeEnd = QDateTime::fromSecsSinceEpoch(json->value(u"end"_s).toInteger());
  }
  list->vm().setFilters(set);
  co_return stateOf(*list);
}

// {"page": n, "size": n}, each optional; "readOnly": true changes the page without notifying.
Answer page(HostListProbe* list, const QString& argument) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  HostManagerVm& vm = list->vm();
  if (json->contains(u"size"_s)) vm.setPageSize(json->value(u"size"_s).toInt());
  if (json->contains(u"page"_s)) {
    const int number = json->value(u"page"_s).toInt();
    if (json->value(u"readOnly"_s).toBool()) {
      vm.setCurrentPageReadOnly(number);
    } else {
      vm.setCurrentPage(number);
    }
  }
  co_return stateOf(*list);
}

// {"remote_id": ...}: the page of a host of the all-devices entry.
Answer find(HostListProbe* list, const QString& argument) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  list->vm().calculatePageNumber(list->probe().manager().hostGroupGetHost(
      json->value(u"remote_id"_s).toString()));
  QJsonObject answer = stateOf(*list);
  list->vm().handleCurrentPageRemotes();
  answer.insert(u"rowsAfter"_s, idsOf(list->vm().currentPageRemotes()));
  list->vm().scrollToIndex = -1;
  co_return answer;
}

// {"columns": ["name", ...], "width": list width}: the columns shown, their widths as the list
// style shares them, and each row's texts.
Answer columns(HostListProbe* list, const QString& argument) {
  const auto json = HostProbe::argumentObject(argument);
  if (!json) co_return HostProbe::badArgument();
  QList<DeviceColumnType> set;
  for (const auto& value : json->value(u"columns"_s).toArray()) {
    const auto column = DeviceColumnTypeExt::fromMemberName(value.toString());
    if (!column) co_return HostProbe::badArgument();
    set.append(*column);
  }
  HostManagerVm& vm = list->vm();
  vm.setColumnTypeList(set);
  QList<DeviceColumnType> shown = vm.columnTypeList();
  const bool hasOperate = shown.removeAll(DeviceColumnType::operate) > 0;
  const double width = json->value(u"width"_s).toDouble(1000);
  const auto widths = DeviceColumnTypeUtils::calculateDeviceListWidth(shown, width - 8, hasOperate);
  QJsonObject widthAnswer;
  for (auto it = widths.cbegin(); it != widths.cend(); ++it) {
    widthAnswer.insert(DeviceColumnTypeExt::memberName(it.key()), it.value());
  }
  QJsonArray rows;
  for (const auto& host : vm.currentPageRemotes()) {
    QJsonObject texts{{u"remote_id"_s, host->remoteId()}};
    for (const DeviceColumnType column : vm.columnTypeList()) {
      texts.insert(DeviceColumnTypeExt::memberName(column),
                   DeviceItemUtils::getDeviceDetailItemText(column, host));
    }
    rows.append(texts);
  }
  QJsonObject answer = stateOf(*list);
  answer.insert(u"widths"_s, widthAnswer);
  answer.insert(u"texts"_s, rows);
  co_return answer;
}

Answer state(HostListProbe* list, const QString&) { co_return stateOf(*list); }

}  // namespace

void registerHostListCommands(HostListProbe& list) {
  HostListProbe* self = &list;
  const auto add = [self](const QString& name, Answer (*command)(HostListProbe*, const QString&)) {
    self->probe().add(name, [self, command](const QString& argument) { return command(self, argument); });
  };
  add(u"entries"_s, entries);
  add(u"select"_s, select);
  add(u"filters"_s, filters);
  add(u"page"_s, page);
  add(u"find"_s, find);
  add(u"columns"_s, columns);
  add(u"state"_s, state);
}
