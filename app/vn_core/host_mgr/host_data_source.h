#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>
#include <optional>

class VNHost;
class VNHostGroup;
struct VNGroup;

// The cache as a host sees it: held weakly, so a record never keeps its cache alive.
class _IHostDataSource {
 public:
  virtual ~_IHostDataSource() = default;
  virtual void _notifyListenersHostDetailChanged(const std::shared_ptr<VNHost>& host) = 0;
  virtual void _notifyListenersRemotesChanged() = 0;
  virtual std::optional<QList<std::shared_ptr<VNHostGroup>>> hostGetGroupList(
      const std::shared_ptr<VNHost>& host) const = 0;
};

// The cache as a group sees it.
class _IHostGroupDataSource {
 public:
  virtual ~_IHostGroupDataSource() = default;
  virtual std::shared_ptr<VNHost> hostGroupGetHost(const QString& remoteId) const = 0;
  virtual QList<std::shared_ptr<VNHost>> notGroupedGroupGetHosts() const = 0;
  virtual std::optional<QList<std::shared_ptr<VNHostGroup>>> hostGroupGetChildGroups(
      const VNHostGroup& group) const = 0;
};

// What the cache tells about its hosts. Listeners are held weakly, newest called first.
class IHostMgrListener {
 public:
  virtual ~IHostMgrListener() = default;
  virtual void hostMgrRemotesDidChanged() {}
  virtual void hostMgrHostDetailDidChanged(const std::shared_ptr<VNHost>& host) { (void)host; }
};

// What the cache tells about the group tree.
class IGroupMgrListener {
 public:
  virtual ~IGroupMgrListener() = default;
  virtual void hostMgrAddGroup(const VNGroup& group) { (void)group; }
  virtual void hostMgrUpdateGroup(const VNGroup& group) { (void)group; }
  virtual void hostMgrDeleteGroup(const QString& tagId) { (void)tagId; }
  virtual void hostMgrOrderGroup() {}
  virtual void hostMgrRemoteGroup(qint64 remoteId, const QList<qint64>& tagIds) {
    (void)remoteId;
    (void)tagIds;
  }
};
