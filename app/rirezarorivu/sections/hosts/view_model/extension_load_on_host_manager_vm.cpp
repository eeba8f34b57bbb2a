// Loading the host list and building what the device page shows of it.

#include <algorithm>
#include <exception>

#include "group_view_model.h"
#include "time_source.h"
#include "host_list_services.h"
#include "host_manager_vm.h"
#include "vn_host.h"
#include "vn_host_group.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"
#include "vn_rc_config.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString errorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& known) {
    return QString::fromUtf8(known.what());
  } catch (...) {
    return u"unknown error"_s;
  }
}

}  // namespace

struct HostManagerVm::ConfigListener final : IVNRcConfigListener {
  explicit ConfigListener(HostManagerVm& owner) : owner(owner) {}
  void callbackVNRcConfigChange(VNRcConfig&, VNRcConfigKeys key) override { owner.callbackVNRcConfigChange(key); }
  HostManagerVm& owner;
};

QCoro::Task<> HostManagerVm::refreshDeviceList(QWidget* context, bool isForce, bool showLoading) {
  if (refreshing && !isForce) co_return;
  refreshing = true;
  const QPointer<QWidget> where(context);
  try {
    updateGroupListData(false);
    // The page may have gone while the cache was read; then the overlay goes over the app.
    auto loading = _load(showLoading, where);
    co_await std::move(loading);
  } catch (...) {
    VnLogger::error(u"[host_manager_model] [refreshDeviceList] "_s + errorText(std::current_exception()));
    loaded = false;
  }
  refreshing = false;
}

QCoro::Task<> HostManagerVm::_load(bool showLoading, QPointer<QWidget> context) {
  HostListServices& services = HostListServices::instance();
  if (showLoading) services.showLoading(context.data());
  VnLogger::info(u"[host_manager_model] [_load] loading device list data"_s);
  const QPointer<HostManagerVm> self(this);
  try {
    co_await _hostMgr.refresh();
  } catch (...) {
    // The cache keeps what it held and this PC's entry is left as it is until the next load.
    if (showLoading) services.dismissLoading();
    VnLogger::error(u"[host_manager_model] [_load] "_s + errorText(std::current_exception()));
    if (!self) co_return;
    loaded = false;
    loadFailed = true;
    _scheduleRetry();
    // The page shows the failure over the kept list, with its retry.
    updateGroupListData(false);
    notify();
    co_return;
  }
  if (showLoading) services.dismissLoading();
  if (!self) co_return;
  loadFailed = false;
  _retryTimer.reset();
  _retryDelayMs = kFirstRetryMs;
  // Not waited for: its group rebuild may come after this load's notification.
  addLocalHost();
  loaded = true;
  notify();
}

void HostManagerVm::_scheduleRetry() {
  const qint64 delay = _retryDelayMs;
  _retryDelayMs = std::min(_retryDelayMs * 2, kLastRetryMs);
  _retryTimer = vn::toolkit::singleShot(delay, [self = QPointer<HostManagerVm>(this)] {
    if (!self || !self->loadFailed) return;
    VnLogger::info(u"[host_manager_model] [_scheduleRetry] reloading the device list after a failed load"_s);
    [](QPointer<HostManagerVm> vm) -> QCoro::Task<> {
      if (!vm) co_return;
      co_await vm->refreshDeviceList(nullptr, false, false);
    }(self);
  });
}

void HostManagerVm::updateGroupListData(bool notifyListener) {
  setCurrentSubGroup(nullptr);
  if (!_groups.currentGroupItem()) setCurrentGroupItem(GroupItemModel{});
  _groups.getRootGroupListData();
  setGroupList(_groups.groupList());
  const auto& current = _groups.currentGroupItem();
  updateCurrentGroupHostList(current ? std::optional(current->groupItemType) : std::nullopt);
  HostList all;
  const QList<GroupItemModel>& entries = getGroupList();
  for (qsizetype i = 1; i < entries.size(); ++i) all.append(entries.at(i).hostList);
  setAllGroupHostList(std::move(all));
  if (notifyListener) notify();
}

void HostManagerVm::updateCurrentGroupHostList(std::optional<GroupItemType> type, bool notifyListener) {
  if (!type) return;
  switch (*type) {
    case GroupItemType::all: {
      setCurrentGroupHostList(_hostMgr.remoteHosts());
      if (_isSelectSelf) {
        // Keeps this PC selected across a reload that moved its entry.
        const std::optional<QString> local = VNHost::localRemoteId();
        for (const auto& host : _hostMgr.remoteHosts()) {
          const QString id = host->remoteId();
          if ((local && id == *local) || id == u"-1"_s) {
            setSelectedHost(host);
            break;
          }
        }
      }
      break;
    }
    case GroupItemType::fastcode: setCurrentGroupHostList(_hostMgr.fastcodeHosts()); break;
    case GroupItemType::history: {
      const std::optional<QString> local = VNHost::localRemoteId();
      const HostList recent = _hostMgr.recentHosts();
      HostList kept;
      for (qsizetype i = 0; i < std::min<qsizetype>(GroupViewModel::kRecentLimit, recent.size()); ++i) {
        const QString id = recent.at(i)->remoteId();
        if ((local && id == *local) || id == u"-1"_s) continue;
        kept.append(recent.at(i));
      }
      setCurrentGroupHostList(std::move(kept));
      break;
    }
  }
  if (notifyListener) notify();
}

std::optional<GroupItemModel> HostManagerVm::findGroupItemModel(GroupItemType type) const {
  for (const GroupItemModel& item : getGroupList()) {
    if (item.groupItemType == type) return item;
  }
  return std::nullopt;
}

void HostManagerVm::selectGroupItemModel(const std::optional<GroupItemModel>& item) {
  _groups.updateCurrentSubGroup(nullptr);
  notify();
  _selectedTagId.clear();
  notify();
  setTempPages({});
  setCurrentGroupItem(item);
}

void HostManagerVm::selectGroupItem() {
  const auto item = findGroupItemModel(GroupItemType::fastcode);
  if (!item) return;
  setCurrentGroupItem(item);
  updateCurrentGroupHostList(GroupItemType::fastcode, true);
}

QCoro::Task<> HostManagerVm::refreshGroupList() {
  co_await _hostMgr.loadGroups();
  _groups.getRootGroupListData();
  setGroupList(_groups.groupList());
  if (const auto all = findGroupItemModel(GroupItemType::all)) handleGroupExpand(*all);
}

void HostManagerVm::handleGroupExpand(const GroupItemModel& item) {
  QList<GroupItemModel> entries = _groups.groupList();
  for (GroupItemModel& entry : entries) {
    entry.isExpand = entry.groupItemType == item.groupItemType ? !item.isExpand : false;
  }
  _groups.updateGroupList(std::move(entries));
  notify();
}

void HostManagerVm::updateTempPages() {
  _tempPages = {};
  const auto& current = _groups.currentGroupItem();
  if (current && !_selectedTagId.isEmpty()) _findAllParentsById(current->childGroups, _selectedTagId, _tempPages);
}

bool HostManagerVm::_findAllParentsById(const QList<std::shared_ptr<VNHostGroup>>& groups, const QString& tagId,
                                        QList<std::shared_ptr<VNHostGroup>>& out) {
  for (const auto& group : groups) {
    if (!group) continue;
    if (group->tagId == tagId) {
      out.append(group);
      return true;
    }
    const auto source = group->groupDataSource.lock();
    if (!source) continue;
    const auto children = source->hostGroupGetChildGroups(*group);
    if (children && _findAllParentsById(*children, tagId, out)) {
      out.append(group);
      return true;
    }
  }
  return false;
}

void HostManagerVm::listenToConfig(VNRcConfig& config) {
  if (!_configListener) _configListener = std::make_shared<ConfigListener>(*this);
  config.addListener(_configListener);
}

void HostManagerVm::callbackVNRcConfigChange(VNRcConfigKeys key) { handleConfigChange(key); }

void HostManagerVm::callbackRpcVNRcConfigChange(VNRcConfigKeys key, const QVariantMap& map) {
  handleConfigChange(key, map);
}

void HostManagerVm::handleConfigChange(VNRcConfigKeys key, const std::optional<QVariantMap>& map) {
  (void)map;
  if (key == VNRcConfigKeys::bindDevicelist) updateGroupListData(true);
  notify();
}
