#include "group_view_model.h"

#include <exception>

#include "app_localizations.h"
#include "i_vn_rpc_listeners.h"
#include "rpcclient_events.h"
#include "vn_host.h"
#include "vn_host_group.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"
#include "vn_rc_config.h"

using namespace Qt::Literals::StringLiterals;

// The configuration model and the service link hold their listeners weakly; this object lives as
// long as the view model and forwards.
struct GroupViewModel::Listeners final : IVNRcConfigListener, IVNRPCStateListener {
  explicit Listeners(GroupViewModel& owner) : owner(owner) {}
  void callbackVNRcConfigChange(VNRcConfig& config, VNRcConfigKeys key) override {
    owner.callbackVNRcConfigChange(config, key);
  }
  void callbackVNRPCStateNotify(int status, const QVariantList& message) override {
    owner.callbackVNRPCStateNotify(status, message);
  }
  GroupViewModel& owner;
};

GroupViewModel& GroupViewModel::share() {
  static GroupViewModel* instance = [] {
    auto* made = new GroupViewModel(VNHostMgr::share());
    made->listenToConfigAndService(*VNRcConfig::share());
    return made;
  }();
  return *instance;
}

GroupViewModel::GroupViewModel(VNHostMgr& hostMgr, QObject* parent)
    : QObject(parent), _hostMgr(hostMgr), _listeners(std::make_shared<Listeners>(*this)) {}

GroupViewModel::~GroupViewModel() = default;

void GroupViewModel::listenToConfigAndService(VNRcConfig& config) {
  config.addListener(_listeners);
  vnAddStatusListener(_listeners);
}

void GroupViewModel::updateGroupList(QList<GroupItemModel> list) {
  _groupList = std::move(list);
  Q_EMIT changed();
}

void GroupViewModel::updateCurrentSubGroup(std::shared_ptr<VNHostGroup> group) {
  _currentSubGroup = std::move(group);
  Q_EMIT changed();
}

void GroupViewModel::getRootGroupListData() {
  try {
    const std::optional<QString> localId = VNHost::localRemoteId();
    QList<std::shared_ptr<VNHost>> recents;
    const auto allRecents = _hostMgr.recentHosts();
    for (qsizetype i = 0; i < std::min<qsizetype>(kRecentLimit, allRecents.size()); ++i) {
      const auto& host = allRecents.at(i);
      const QString id = host->remoteId();
      if ((localId && id == *localId) || id == u"-1"_s) continue;
      recents.append(host);
    }
    QList<GroupItemModel> list;
    list.append(GroupItemModel{[](const AppLocalizations& t) { return t.recent(); },
                               {},
                               HostOrder::sortRecentHostList(recents),
                               u":/hosts/group_recent.svg"_s,
                               GroupItemType::history});
    list.append(GroupItemModel{[](const AppLocalizations& t) { return t.allDevice(); },
                               getAllGroupListData(),
                               HostOrder::sortHostList(_hostMgr.remoteHosts()),
                               u":/hosts/group_all.svg"_s,
                               GroupItemType::all});
    list.append(GroupItemModel{[](const AppLocalizations& t) { return t.fastCodeDevice(); },
                               {},
                               HostOrder::sortHostList(_hostMgr.fastcodeHosts()),
                               u":/hosts/group_fastcode.svg"_s,
                               GroupItemType::fastcode});
    updateGroupList(std::move(list));
  } catch (const std::exception& error) {
    VnLogger::debug(u"[group_view_model] [getRootGroupListData] "_s + QString::fromUtf8(error.what()));
  }
}

QList<std::shared_ptr<VNHostGroup>> GroupViewModel::getAllGroupListData() {
  QList<std::shared_ptr<VNHostGroup>> groups;
  if (auto notGrouped = _hostMgr.notGroupedGroup()) groups.append(notGrouped);
  if (const auto firstLevel = _hostMgr.firstLvGroups()) {
    // The cache files the not-grouped group under the top level as well; it is shown once, first.
    for (const auto& group : *firstLevel) {
      if (group->tagType != 2 && !group->isNotGrouped()) groups.append(group);
    }
  }
  Q_EMIT changed();
  return groups;
}

std::optional<GroupItemModel> GroupViewModel::getRootGroupItemByType(
    std::optional<GroupItemType> type) const {
  if (!type) return std::nullopt;
  for (const auto& item : _groupList) {
    if (item.groupItemType == *type) return item;
  }
  return std::nullopt;
}

void GroupViewModel::updateHostDetail(const std::shared_ptr<VNHost>& host) {
  if (!host) return;
  bool moved = false;
  for (auto& item : _groupList) {
    const bool itemMoved = item.groupItemType == GroupItemType::history
                               ? HostOrder::repositionHostInRecentList(item.hostList, host)
                               : HostOrder::repositionHostInSortedList(item.hostList, host);
    moved = moved || itemMoved;
  }
  if (moved) Q_EMIT changed();
}

void GroupViewModel::callbackVNRcConfigChange(VNRcConfig& config, VNRcConfigKeys key) {
  (void)config;
  handleConfigChange(key);
}

void GroupViewModel::callbackRpcVNRcConfigChange(VNRcConfigKeys key, const QVariantMap& map) {
  handleConfigChange(key, map);
}

void GroupViewModel::handleConfigChange(VNRcConfigKeys key, const std::optional<QVariantMap>& map) {
  (void)map;
  if (key == VNRcConfigKeys::bindDevicelist) getRootGroupListData();
  Q_EMIT changed();
}

void GroupViewModel::callbackVNRPCStateNotify(int status, const QVariantList& message) {
  handleState(status, message);
}

void GroupViewModel::handleState(int status, const QVariantList& message) {
  if (message.size() > 2 && status == 1) getRootGroupListData();
}
