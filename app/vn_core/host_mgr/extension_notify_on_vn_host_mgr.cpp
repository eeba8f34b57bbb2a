// The cache's listeners: held weakly, each once, called newest first; a listener that is gone
// drops out at the next notification.

#include "vn_host_mgr.h"

namespace {

template <typename L>
void addOnce(std::vector<std::weak_ptr<L>>& list, const std::shared_ptr<L>& listener) {
  if (!listener) return;
  for (const auto& entry : list) {
    if (entry.lock() == listener) return;
  }
  list.push_back(listener);
}

template <typename L>
void removeFirst(std::vector<std::weak_ptr<L>>& list, const std::shared_ptr<L>& listener) {
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->lock() == listener) {
      list.erase(it);
      return;
    }
  }
}

// From the last entry to the first; a callback may add or remove listeners, so the walk works
// on the list as it is at each step.
template <typename L, typename Call>
void notifyNewestFirst(std::vector<std::weak_ptr<L>>& list, Call call) {
  for (auto index = static_cast<qsizetype>(list.size()) - 1; index >= 0; --index) {
    if (index >= static_cast<qsizetype>(list.size())) continue;
    const auto listener = list[static_cast<size_t>(index)].lock();
    if (!listener) {
      list.erase(list.begin() + index);
      continue;
    }
    call(*listener);
  }
}

}  // namespace

void VNHostMgr::addWeakListener(const std::shared_ptr<IHostMgrListener>& listener) {
  addOnce(_listeners, listener);
}

void VNHostMgr::removeListener(const std::shared_ptr<IHostMgrListener>& listener) {
  removeFirst(_listeners, listener);
}

void VNHostMgr::_notifyListenersRemotesChanged() {
  notifyNewestFirst(_listeners, [](IHostMgrListener& l) { l.hostMgrRemotesDidChanged(); });
}

void VNHostMgr::_notifyListenersHostDetailChanged(const std::shared_ptr<VNHost>& host) {
  notifyNewestFirst(_listeners,
                    [&host](IHostMgrListener& l) { l.hostMgrHostDetailDidChanged(host); });
}

void VNHostMgr::addGroupWeakListener(const std::shared_ptr<IGroupMgrListener>& listener) {
  addOnce(_groupListeners, listener);
}

void VNHostMgr::removeGroupWeakListener(const std::shared_ptr<IGroupMgrListener>& listener) {
  removeFirst(_groupListeners, listener);
}

void VNHostMgr::_notifyListenersOrderGroup() {
  notifyNewestFirst(_groupListeners, [](IGroupMgrListener& l) { l.hostMgrOrderGroup(); });
}

void VNHostMgr::_notifyListenersDeleteGroup(const QString& tagId) {
  notifyNewestFirst(_groupListeners,
                    [&tagId](IGroupMgrListener& l) { l.hostMgrDeleteGroup(tagId); });
}

void VNHostMgr::_notifyListenersAddGroup(const VNGroup& group) {
  notifyNewestFirst(_groupListeners, [&group](IGroupMgrListener& l) { l.hostMgrAddGroup(group); });
}

void VNHostMgr::_notifyListenersUpdateGroup(const VNGroup& group) {
  notifyNewestFirst(_groupListeners,
                    [&group](IGroupMgrListener& l) { l.hostMgrUpdateGroup(group); });
}

void VNHostMgr::_notifyListenersRemoteGroup(qint64 remoteId, const QList<qint64>& tagIds) {
  notifyNewestFirst(_groupListeners, [remoteId, &tagIds](IGroupMgrListener& l) {
    l.hostMgrRemoteGroup(remoteId, tagIds);
  });
}
