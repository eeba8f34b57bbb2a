// How the refresh's answers land in the cache. Answers of the wrong shape and entries that are
// not objects are skipped without a word: one bad entry must not cost the others.

#include <QtCore/QCborArray>

#include <algorithm>

#include "pexa_map.h"
#include "pexa_safe_convert.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString textOf(const QCborMap& map, const QString& key) {
  return PexaMap(map).safeStringValue(key);
}

}  // namespace

void VNHostMgr::_handleRemotes(const QCborValue& data) {
  if (!data.isMap()) return;
  const QCborMap answer = data.toMap();
  const QCborValue list = answer.value(u"remotes"_s);
  if (list.isArray()) {
    const QCborArray entries = list.toArray();
    _hostMap.reserve(_hostMap.size() + entries.size());
    for (const QCborValue& entry : entries) {
      if (!entry.isMap()) continue;
      const QString id = textOf(entry.toMap(), u"remote_id"_s);
      if (id.isEmpty()) continue;
      if (const auto known = _hostMap.value(id)) {
        known->_updateFromRemotesJson(entry);
        continue;
      }
      auto host = VNHost::fromRemotesJson(entry);
      adopt(host);
      if (!host->remoteId().isEmpty()) _hostMap.insert(host->remoteId(), host);
    }
  }
  if (!_remoteTotal) _remoteTotal = PexaMap(answer).safeIntValue(u"total"_s);
}

void VNHostMgr::_handleGroups(const QCborValue& data) {
  if (!data.isMap()) return;
  _tagIdsByRemoteId.reset();
  const QCborValue list = data.toMap().value(u"tags"_s);
  if (!list.isArray()) return;
  for (const QCborValue& entry : list.toArray()) {
    if (!entry.isMap()) continue;
    auto group = VNHostGroup::fromJson(entry);
    group->groupDataSource = std::weak_ptr<_IHostGroupDataSource>(_self);
    if (!group->tagId.isEmpty()) _groupMap.insert(group->tagId, group);
    const QString parent =
        group->parentId.isEmpty() ? QString::fromLatin1(kTopLevelKey) : group->parentId;
    QSet<QString>& present = _childTagIds[parent];
    auto* children = _childGroupMap.find(parent);
    if (!children) {
      _childGroupMap.insert(parent, {});
      children = _childGroupMap.find(parent);
    }
    if (present.contains(group->tagId)) continue;
    present.insert(group->tagId);
    children->append(group);
  }
  // Groups without an order id follow the others in the order they arrived.
  for (const QString& key : _childGroupMap.keys()) {
    auto* children = _childGroupMap.find(key);
    std::stable_sort(children->begin(), children->end(), [](const auto& a, const auto& b) {
      if (!a->orderId || !b->orderId) return a->orderId.has_value() && !b->orderId.has_value();
      return *a->orderId < *b->orderId;
    });
  }
}

void VNHostMgr::_handleRecent(const QCborValue& data) {
  if (!data.isMap()) return;
  const QCborValue list = data.toMap().value(u"recents"_s);
  if (!list.isArray()) return;
  for (const QCborValue& value : list.toArray()) {
    if (!value.isMap()) continue;
    const QCborMap entry = value.toMap();
    const PexaMap reader(entry);
    const QString target = reader.safeStringValue(u"target"_s);
    if (target.isEmpty()) continue;
    std::shared_ptr<VNHost> host;
    if (reader.safeStringValue(u"object_type"_s) == u"fastcode"_s) {
      const QCborValue state = entry.value(u"fastcode_state"_s);
      host = VNHost::fromRecentFastCodeJson(target, state.isMap() ? state : QCborValue());
      adopt(host);
      _recentFastcodeMap.insert(host->remoteId(), host);
      _recentMap.insert(host->remoteId(), host);
    } else if (auto known = _hostMap.value(target)) {
      host = std::move(known);
      _recentMap.insert(host->remoteId(), host);
    } else {
      const QCborValue remote = entry.value(u"remote"_s);
      if (!remote.isMap()) continue;
      host = std::make_shared<VNHost>();
      host->_updateFromRemotesJson(remote);
      adopt(host);
      if (host->remoteId().isEmpty()) continue;
      _hostMap.insert(host->remoteId(), host);
      _recentMap.insert(host->remoteId(), host);
    }
    if (auto active = hostTimeFromSeconds(reader.safeIntValue(u"last_active_time"_s))) {
      host->lastActiveTime = std::move(active);
    }
  }
}

void VNHostMgr::_handleFastCodeGroup(const QCborValue& data) {
  if (!data.isMap()) return;
  _fastcodeMap.clear();
  const QCborValue list = data.toMap().value(u"records"_s);
  if (!list.isArray()) return;
  for (const QCborValue& entry : list.toArray()) {
    if (!entry.isMap()) continue;
    const QString fastcode = textOf(entry.toMap(), u"fastcode"_s);
    auto host = std::make_shared<VNHost>();
    host->fcStateInfo = HostStateInfo::fromRecentFastCodeJson(fastcode, entry);
    host->fcRecord = FastCodeRecord::fromFastCodeRecordJson(entry);
    adopt(host);
    if (!host->remoteId().isEmpty()) _fastcodeMap.insert(host->remoteId(), host);
  }
}
