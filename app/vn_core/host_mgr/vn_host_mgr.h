#pragma once

#include <QtCore/QCborValue>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "host_data_source.h"
#include "host_group_requests.h"
#include "p_http_response.h"
#include "insertion_ordered_map.h"
#include "vn_host.h"
#include "vn_group.h"
#include "vn_host_group.h"

struct VnrcLoginInfo;
namespace event {
class RemoteState;
}

// The engine-wide cache of what the signed-in account can reach: its hosts by remote id,
// partner-ID hosts under "k" + partner ID, the recent list, the group tree (top level under
// "main", the not-grouped group "-1") and this PC's own host. Everything runs on the engine's
// UI thread. A refresh moves it from not loaded (all maps empty) through loading (maps filling
// as answers arrive) to loaded; clearData returns it to not loaded.
class VNHostMgr final : public _IHostDataSource, public _IHostGroupDataSource {
 public:
  static constexpr auto kTopLevelKey = "main";

  static VNHostMgr& share();
  // Tests and tools build their own; the engine uses share().
  VNHostMgr();
  ~VNHostMgr() override;
  VNHostMgr(const VNHostMgr&) = delete;
  VNHostMgr& operator=(const VNHostMgr&) = delete;

  // Lines the Parts print on standard output ("total = ...", "hostMgr error ..."); tests catch
  // them here.
  using ConsolePrinter = std::function<void(const QString& line)>;
  static void setConsolePrinter(ConsolePrinter printer);
  static void consolePrint(const QString& line);

  // HostMgrInterface (host_mgr_interface.cpp)
  // Clears, runs the five loads at once and, when all succeeded, prints the total, sets the
  // loaded flag and tells the host listeners. Fails with the first error a load did not swallow
  // (a failed host page among them) once all five have finished; loaded stays false then.
  QCoro::Task<void> refresh();
  // The host pages again from offset 0 without clearing; true (loaded, listeners told) when
  // every page arrived.
  QCoro::Task<bool> loadRemotes();
  QCoro::Task<void> loadGroups();
  QCoro::Task<void> loadFastCodeGroup();
  // One page of hosts from `offset` merged into the host map, and with `whole` the pages after it
  // while the answer's total is larger; the last page's answer. {} after any error (printed).
  QCoro::Task<QCborMap> loadRemoteList(qint64 offset, bool whole = true);
  // The first `limit` hosts whose name holds `keyword`, merged into the host map; the answer, or
  // {} after any error (printed).
  QCoro::Task<QCborMap> searchRemoteList(QString keyword, qint64 limit);
  void clearData();
  bool isLoaded() const { return _loaded; }
  std::optional<qint64> remoteTotal() const { return _remoteTotal; }
  QList<std::shared_ptr<VNHost>> remoteHosts() const;
  QList<std::shared_ptr<VNHost>> fastcodeHosts() const;
  QList<std::shared_ptr<VNHost>> recentHosts() const;
  std::optional<QList<std::shared_ptr<VNHostGroup>>> firstLvGroups() const;
  std::shared_ptr<VNHostGroup> notGroupedGroup() const;
  // The account hosts the mobile grant list names, in host-map order; a new map on every call.
  InsertionOrderedMap<std::shared_ptr<VNHost>> grantedRemoteMap() const;

  // Lookups (vn_host_mgr.cpp)
  std::shared_ptr<VNHostGroup> getGroup(const QString& tagId) const;
  std::optional<QList<std::shared_ptr<VNHostGroup>>> hostGroupGetChildGroups(
      const VNHostGroup& group) const override;
  std::shared_ptr<VNHost> hostGroupGetHost(const QString& remoteId) const override;
  std::shared_ptr<VNHost> fastcodeGroupGetHost(const QString& key) const;
  std::shared_ptr<VNHost> queryFastcodeHost(const QString& key) const {
    return fastcodeGroupGetHost(key);
  }
  QList<std::shared_ptr<VNHost>> notGroupedGroupGetHosts() const override;
  void addRemoteHost(const std::shared_ptr<VNHost>& host);
  void deleteRemoteHost(const std::shared_ptr<VNHost>& host);
  // Partner-ID hosts under their remote id ("k" + partner ID); both tell the host listeners.
  void addFastcodeHost(const std::shared_ptr<VNHost>& host);
  void deleteFastcodeHost(const std::shared_ptr<VNHost>& host);
  // A pushed host state applied to the host, then the detail and the remotes notifications, in
  // one step; nothing for a host without a remote id.
  void updateState(const std::shared_ptr<VNHost>& host, const event::RemoteState& state);
  // A placeholder partner-ID host under `fastcode` as its key, for a host asked for by partner ID
  // that the cache does not hold; nothing for "".
  void addFastcodeHostByFastcode(const QString& fastcode);
  // The groups whose remote ids hold the host (by remote id, else "k" + partner ID), in group-map
  // order; their tag ids are stored on the host. None when there are none.
  std::optional<QList<std::shared_ptr<VNHostGroup>>> hostGetGroupList(
      const std::shared_ptr<VNHost>& host) const override;
  // Exactly this name (case and spaces count).
  bool isGroupNameExist(const QString& name) const;
  // Records group membership on the cached account host; empty tag ids are skipped.
  void addRemoteTagid(const QString& remoteId, const QStringList& tagIds);
  std::shared_ptr<VNHost> recentEntry(const QString& key) const { return _recentMap.value(key); }

  // ExtensionNotifyOnVNHostMgr (extension_notify_on_vn_host_mgr.cpp)
  void addWeakListener(const std::shared_ptr<IHostMgrListener>& listener);
  void removeListener(const std::shared_ptr<IHostMgrListener>& listener);
  void _notifyListenersRemotesChanged() override;
  void _notifyListenersHostDetailChanged(const std::shared_ptr<VNHost>& host) override;

  // ExtensionGroupNotifyOnVNHostMgr (extension_notify_on_vn_host_mgr.cpp)
  void addGroupWeakListener(const std::shared_ptr<IGroupMgrListener>& listener);
  void removeGroupWeakListener(const std::shared_ptr<IGroupMgrListener>& listener);
  void _notifyListenersOrderGroup();
  void _notifyListenersDeleteGroup(const QString& tagId);
  void _notifyListenersAddGroup(const VNGroup& group);
  void _notifyListenersUpdateGroup(const VNGroup& group);
  void _notifyListenersRemoteGroup(qint64 remoteId, const QList<qint64>& tagIds);

  // ExtensionLocalHostOnVNHostMgr (extension_local_host_on_vn_host_mgr.cpp)
  void updateLocalHostByVnrcLoginInfo(const VnrcLoginInfo& loginInfo);
  bool isLocalHost(const QString& remoteId) const;
  std::shared_ptr<VNHost> selfClientHost() const;
  const std::shared_ptr<VNHost>& selfHost() const { return _selfHost; }

  // ExtensionAmendOnVNHostMgr (extension_amend_on_vn_host_mgr.cpp). The cache changes only after
  // the back end agreed, in one step, and the host listeners hear of it then.
  void setExtendScreenNow(const std::shared_ptr<VNHost>& host, bool value);
  // Registers a host of the account (description first, as the tool server passes them); the
  // cached new host, or null after any error or an answer without a remote id.
  QCoro::Task<std::shared_ptr<VNHost>> addHost(QString description, QString name);
  // Deletes an account host and lowers the host counts of its groups; false for "" or an error.
  QCoro::Task<bool> removeHost(QString remoteId);
  // Adds a partner-ID record; null for "" or an answer whose record id is not above 0. Request
  // errors and an answer without "record_id" reach the caller, the cache untouched.
  QCoro::Task<std::shared_ptr<VNHost>> addFastCode(QString fastcode, QString memo);
  // Deletes the record of `fastcode`; `key` is its host's key in the partner-ID map.
  QCoro::Task<bool> removeFastCode(QString fastcode, QString key);
  // Takes a device off the recent list; `type` is "remote" or "fastcode".
  QCoro::Task<bool> removeHistoryDevice(QString key, QString type);
  // One lower for each group of the host and each ancestor (the parent and at most eleven above
  // it), each once, never below 0; no group listener hears of it.
  void _lowerGroupCountsForDeletedHost(const QString& remoteId);

  // ExtensionGroupOnVNHostMgr and the mobile grants (extension_group_on_vn_host_mgr.cpp)
  // True on 200; HTTP errors reach the caller.
  QCoro::Task<bool> orderGroupsGroup(QList<TagOrderItem> entries);
  // True on 204; errors reach the caller.
  QCoro::Task<bool> deleteGroup(QString tagId);
  QCoro::Task<bool> addMobRemoteGrant(QString remoteId);
  // Moves the grant between two account hosts; false after an error, the cache as it was.
  QCoro::Task<bool> switchMobRemoteGrant(QString oldRemoteId, QString newRemoteId);
  QCoro::Task<bool> delMobRemoteGrant(QString remoteId);
  // Group creation and renaming: the back end's group, or none for an answer without a tag id;
  // the group listeners hear of a result. Request errors reach the caller.
  QCoro::Task<std::optional<VNGroup>> addGroup(QString name, qint64 parentTagId);
  QCoro::Task<std::optional<VNGroup>> updateGroup(QString tagId, QString name);
  // Puts one host into the given groups: true exactly on 200 (then the group listeners hear of
  // it); request errors reach the caller.
  QCoro::Task<bool> remoteGroup(qint64 remoteId, QList<qint64> tagIds);
  QCoro::Task<void> getMobRemotesGrantList();
  void _handleMobRemotesGrantList(const QCborValue& data);
  const QStringList& grantedRemoteIds() const { return _grantRemoteIds; }
  qint64 grantCount() const { return _grantCount; }
  qint64 grantRemote() const { return _grantRemote; }
  qint64 grantTotalRemote() const { return _grantTotalRemote; }

  // Answer handlers (host_mgr_handlers.cpp); each ignores data of the wrong shape.
  void _handleRemotes(const QCborValue& data);
  void _handleGroups(const QCborValue& data);
  void _handleRecent(const QCborValue& data);
  void _handleFastCodeGroup(const QCborValue& data);

 private:
  QCoro::Task<void> _loadRemotes(qint64 offset);
  QCoro::Task<void> _loadRecent();
  QCoro::Task<void> _loadWakeupDevices();
  void _startGrantListLoad();
  QCoro::Task<PHttpResponse> _orderGroupsApi(QList<TagOrderItem> entries);
  QCoro::Task<PHttpResponse> _deleteGroupApi(QString tagId);
  void adopt(const std::shared_ptr<VNHost>& host);
  // What a refresh replaces: taken before it clears, put back when it fails.
  struct CacheSnapshot;
  CacheSnapshot takeSnapshot() const;
  void restore(CacheSnapshot snapshot);

  // Hands out weak references to this manager that expire with it.
  std::shared_ptr<VNHostMgr> _self;
  InsertionOrderedMap<std::shared_ptr<VNHost>> _hostMap;
  bool _loaded = false;
  std::shared_ptr<VNHost> _selfHost;
  std::optional<qint64> _remoteTotal = 0;
  InsertionOrderedMap<std::shared_ptr<VNHostGroup>> _groupMap;
  InsertionOrderedMap<QList<std::shared_ptr<VNHostGroup>>> _childGroupMap;
  QHash<QString, QSet<QString>> _childTagIds;  // tag ids in each child list, for the once-rule
  // The tag ids of the groups listing each remote id, in group-map order; built on the first
  // membership question after the group map changed (groups change only by a reload).
  mutable std::optional<QHash<QString, QStringList>> _tagIdsByRemoteId;
  InsertionOrderedMap<std::shared_ptr<VNHost>> _recentFastcodeMap;
  InsertionOrderedMap<std::shared_ptr<VNHost>> _recentMap;
  InsertionOrderedMap<std::shared_ptr<VNHost>> _fastcodeMap;
  std::vector<std::weak_ptr<IHostMgrListener>> _listeners;
  std::vector<std::weak_ptr<IGroupMgrListener>> _groupListeners;
  qint64 _grantCount = 0;
  qint64 _grantRemote = 0;
  qint64 _grantTotalRemote = 0;
  QStringList _grantRemoteIds;
  // Counts the clears, so a failed refresh puts nothing back over a clear that came after its own
  // (an account change).
  quint64 _clearCount = 0;
  // The maps hold the last good list, put back after a failed refresh (not loaded, yet kept).
  bool _keptList = false;
};
