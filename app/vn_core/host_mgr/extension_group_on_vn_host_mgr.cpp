// Group creation, renaming, reordering and deletion and a host's groups, for the group list
// screen; and the account's mobile grants.

#include <QtCore/QCborArray>

#include "exception_text.h"
#include "host_list_requests.h"
#include "pexa_map.h"
#include "pexa_safe_convert.h"
#include "vn_host_mgr.h"
#include "vn_http.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<PHttpResponse> VNHostMgr::_orderGroupsApi(QList<TagOrderItem> entries) {
  return fireHostRequest(std::make_shared<OrderGroupsRequest>(entries));
}

QCoro::Task<PHttpResponse> VNHostMgr::_deleteGroupApi(QString tagId) {
  return fireHostRequest(std::make_shared<DeleteGroupRequest>(tagId));
}

QCoro::Task<bool> VNHostMgr::orderGroupsGroup(QList<TagOrderItem> entries) {
  const PHttpResponse response = co_await _orderGroupsApi(std::move(entries));
  const bool ok = response.statusCode == 200;
  if (ok) _notifyListenersOrderGroup();
  co_return ok;
}

QCoro::Task<bool> VNHostMgr::deleteGroup(QString tagId) {
  const PHttpResponse response = co_await _deleteGroupApi(tagId);
  const bool ok = response.statusCode == 204;
  if (ok) _notifyListenersDeleteGroup(tagId);
  co_return ok;
}

namespace {

// The group an answer carries; one without a tag id is no group.
std::optional<VNGroup> groupOf(const QCborValue& data) {
  if (!data.isMap()) return std::nullopt;
  VNGroup group = VNGroup::fromJson(data.toMap());
  if (!group.tagId) return std::nullopt;
  return group;
}

}  // namespace

QCoro::Task<std::optional<VNGroup>> VNHostMgr::addGroup(QString name, qint64 parentTagId) {
  auto sending = fireHostRequest(std::make_shared<AddGroupRequest>(name, parentTagId));
  const PHttpResponse answer = co_await std::move(sending);
  const std::optional<VNGroup> group = groupOf(answer.data);
  if (group) _notifyListenersAddGroup(*group);
  co_return group;
}

QCoro::Task<std::optional<VNGroup>> VNHostMgr::updateGroup(QString tagId, QString name) {
  auto sending = fireHostRequest(std::make_shared<UpdateGroupRequest>(tagId, name));
  const PHttpResponse answer = co_await std::move(sending);
  const std::optional<VNGroup> group = groupOf(answer.data);
  if (group) _notifyListenersUpdateGroup(*group);
  co_return group;
}

QCoro::Task<bool> VNHostMgr::remoteGroup(qint64 remoteId, QList<qint64> tagIds) {
  auto sending = fireHostRequest(std::make_shared<RemoteGroupRequest>(remoteId, tagIds));
  const PHttpResponse answer = co_await std::move(sending);
  if (answer.statusCode != 200) co_return false;
  _notifyListenersRemoteGroup(remoteId, tagIds);
  co_return true;
}

QCoro::Task<bool> VNHostMgr::addMobRemoteGrant(QString remoteId) {
  try {
    co_await VNHttp::share().fire(std::make_shared<AddMobRemotesGrantRequest>(remoteId));
  } catch (...) {
    consolePrint(u"hostMgr addMobRemoteGrant error "_s +
                 vn::tool::exceptionText(std::current_exception()));
    co_return false;
  }
  if (const auto host = _hostMap.value(remoteId)) host->isMobGranted = true;
  _startGrantListLoad();
  co_return true;
}

QCoro::Task<bool> VNHostMgr::switchMobRemoteGrant(QString oldRemoteId, QString newRemoteId) {
  try {
    auto sending = fireHostRequest(
        std::make_shared<SwitchMobRemotesGrantRequest>(oldRemoteId, newRemoteId));
    co_await std::move(sending);
  } catch (...) {
    consolePrint(u"hostMgr switchMobRemoteGrant error "_s +
                 vn::tool::exceptionText(std::current_exception()));
    co_return false;
  }
  if (const auto host = _hostMap.value(oldRemoteId)) host->isMobGranted = false;
  if (const auto host = _hostMap.value(newRemoteId)) host->isMobGranted = true;
  _startGrantListLoad();
  co_return true;
}

QCoro::Task<bool> VNHostMgr::delMobRemoteGrant(QString remoteId) {
  try {
    auto sending = fireHostRequest(std::make_shared<DelMobRemotesGrantRequest>(remoteId));
    co_await std::move(sending);
  } catch (...) {
    consolePrint(u"hostMgr delMobRemoteGrant error "_s +
                 vn::tool::exceptionText(std::current_exception()));
    co_return false;
  }
  if (const auto host = _hostMap.value(remoteId)) host->isMobGranted = false;
  _startGrantListLoad();
  co_return true;
}

namespace {

// The load that nobody awaits holds the cache weakly: a cache gone meanwhile drops the answer.
QCoro::Task<void> loadGrantList(std::weak_ptr<VNHostMgr> cache) {
  try {
    const PHttpResponse answer =
        co_await VNHttp::share().fire(std::make_shared<getMobRemotesGrantListRequest>());
    if (const auto alive = cache.lock()) alive->_handleMobRemotesGrantList(answer.data);
  } catch (...) {
    VNHostMgr::consolePrint(u"hostMgr getMobRemotesGrantList error "_s +
                            vn::tool::exceptionText(std::current_exception()));
  }
}

}  // namespace

QCoro::Task<void> VNHostMgr::getMobRemotesGrantList() { return loadGrantList(_self); }

void VNHostMgr::_startGrantListLoad() { loadGrantList(_self); }

void VNHostMgr::_handleMobRemotesGrantList(const QCborValue& data) {
  if (!data.isMap()) return;
  const QCborMap answer = data.toMap();
  const QCborValue remotes = answer.value(u"remotes"_s);
  QStringList ids;
  if (remotes.isArray()) {
    for (const QCborValue& id : remotes.toArray()) ids.append(vn::tool::textForm(id.toVariant()));
  }
  const PexaMap reader(answer);
  _grantRemoteIds = ids;
  _grantCount = reader.safeIntValue(u"grant_count"_s);
  _grantRemote = reader.safeIntValue(u"grant_remote"_s);
  _grantTotalRemote = reader.safeIntValue(u"total_remote"_s);
}
