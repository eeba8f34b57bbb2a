// Group reordering and deletion for the group list screen, and the account's mobile grants.

#include <QtCore/QCborArray>

#include "exception_text.h"
#include "host_list_requests.h"
#include "pexa_map.h"
#include "pexa_safe_convert.h"
#include "vn_host_mgr.h"
#include "vn_http.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<PHttpResponse> VNHostMgr::_orderGroupsApi(QList<TagOrderItem> entries) {
  co_return co_await VNHttp::share().fire(std::make_shared<OrderGroupsRequest>(entries));
}

QCoro::Task<PHttpResponse> VNHostMgr::_deleteGroupApi(QString tagId) {
  co_return co_await VNHttp::share().fire(std::make_shared<DeleteGroupRequest>(tagId));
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
