// The refresh: five loads at once, each handling its answers as they arrive, and the account's
// lists read from the maps they fill.

#include <exception>

#include "exception_text.h"
#include "host_account_source.h"
#include "host_list_requests.h"
#include "p_http_error.h"
#include "pexa_map.h"
#include "vn_host.h"
#include "vn_host_group.h"
#include "vn_host_mgr.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr qint64 kGroupFirstLimit = 1000;
constexpr qint64 kGroupLargeLimit = 5000;

QCoro::Task<PHttpResponse> fire(std::shared_ptr<BaseRequest> request) {
  return fireHostRequest(std::move(request));
}

QCborMap mapOf(const QCborValue& data) { return data.isMap() ? data.toMap() : QCborMap(); }

}  // namespace

struct VNHostMgr::CacheSnapshot {
  bool loaded = false;
  std::optional<qint64> remoteTotal;
  InsertionOrderedMap<std::shared_ptr<VNHost>> hostMap;
  InsertionOrderedMap<std::shared_ptr<VNHostGroup>> groupMap;
  InsertionOrderedMap<QList<std::shared_ptr<VNHostGroup>>> childGroupMap;
  QHash<QString, QSet<QString>> childTagIds;
  InsertionOrderedMap<std::shared_ptr<VNHost>> recentFastcodeMap;
  InsertionOrderedMap<std::shared_ptr<VNHost>> recentMap;
  InsertionOrderedMap<std::shared_ptr<VNHost>> fastcodeMap;
  qint64 grantCount = 0;
  qint64 grantRemote = 0;
  qint64 grantTotalRemote = 0;
  QStringList grantRemoteIds;
};

VNHostMgr::CacheSnapshot VNHostMgr::takeSnapshot() const {
  return CacheSnapshot{_loaded || _keptList,         _remoteTotal, _hostMap,    _groupMap,         _childGroupMap,
                       _childTagIds,    _recentFastcodeMap,        _recentMap,        _fastcodeMap,
                       _grantCount,     _grantRemote, _grantTotalRemote,              _grantRemoteIds};
}

void VNHostMgr::restore(CacheSnapshot snapshot) {
  // The flag stays as the failed refresh left it: the list is the last good one, not a new load.
  _keptList = true;
  _remoteTotal = snapshot.remoteTotal;
  _hostMap = std::move(snapshot.hostMap);
  _groupMap = std::move(snapshot.groupMap);
  _childGroupMap = std::move(snapshot.childGroupMap);
  _childTagIds = std::move(snapshot.childTagIds);
  _tagIdsByRemoteId.reset();
  _recentFastcodeMap = std::move(snapshot.recentFastcodeMap);
  _recentMap = std::move(snapshot.recentMap);
  _fastcodeMap = std::move(snapshot.fastcodeMap);
  _grantCount = snapshot.grantCount;
  _grantRemote = snapshot.grantRemote;
  _grantTotalRemote = snapshot.grantTotalRemote;
  _grantRemoteIds = std::move(snapshot.grantRemoteIds);
}

QCoro::Task<void> VNHostMgr::refresh() {
  // A failed reload (back end down, one bad answer) must not cost the user the list they had: the
  // previous cache comes back until a reload succeeds.
  CacheSnapshot previous = takeSnapshot();
  clearData();
  const quint64 ownClear = _clearCount;
  QCoro::Task<void> loads[] = {_loadRemotes(0), loadGroups(), _loadRecent(), loadFastCodeGroup(),
                               _loadWakeupDevices()};
  std::exception_ptr failure;
  for (QCoro::Task<void>& load : loads) {
    try {
      co_await std::move(load);
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) {
    VnLogger::warning(u"[host_mgr_interface] [refresh] failed: "_s + vn::tool::exceptionText(failure));
    // Only a loaded list comes back: before the first success the partial loads are all there is.
    if (previous.loaded && _clearCount == ownClear) restore(std::move(previous));
    std::rethrow_exception(failure);
  }
  consolePrint(u"total = "_s + QString::number(_remoteTotal.value_or(0)));
  _loaded = true;
  _notifyListenersRemotesChanged();
}

QCoro::Task<bool> VNHostMgr::loadRemotes() {
  try {
    co_await _loadRemotes(0);
  } catch (...) {
    co_return false;
  }
  _loaded = true;
  _notifyListenersRemotesChanged();
  co_return true;
}

QCoro::Task<void> VNHostMgr::_loadRemotes(qint64 offset) {
  // Pages one after another: each needs the total the first one brought.
  try {
    for (;;) {
      const PHttpResponse page = co_await fire(std::make_shared<RemotesRequest>(offset));
      _handleRemotes(page.data);
      offset += RemotesRequest::kLimit;
      if (offset >= _remoteTotal.value_or(0)) break;
    }
  } catch (const PHttpError& error) {
    consolePrint(u"hostMgr error "_s + error.toString());
    throw;
  } catch (const std::exception& error) {
    consolePrint(u"hostMgr error "_s + QString::fromUtf8(error.what()));
    throw;
  }
  // Not awaited: the grant counts follow the host list, they do not hold it up.
  _startGrantListLoad();
}

QCoro::Task<void> VNHostMgr::loadGroups() {
  _groupMap.clear();
  _childGroupMap.clear();
  _childTagIds.clear();
  _tagIdsByRemoteId.reset();
  std::exception_ptr other;
  try {
    const PHttpResponse first =
        co_await fire(std::make_shared<GroupTraverseRequest>(0, kGroupFirstLimit));
    _handleGroups(first.data);
    const qint64 total =
        first.data.isMap() ? PexaMap(first.data.toMap()).safeIntValue(u"total"_s) : 0;
    if (total > kGroupFirstLimit) {
      const qint64 limit = total > kGroupLargeLimit ? kGroupLargeLimit : kGroupFirstLimit;
      std::vector<QCoro::Task<PHttpResponse>> pages;
      for (qint64 offset = kGroupFirstLimit; offset < total; offset += limit) {
        pages.push_back(fire(std::make_shared<GroupTraverseRequest>(offset, limit)));
      }
      // Handled in the order sent; after the first failure the rest are awaited and dropped.
      std::optional<PHttpError> failed;
      for (auto& page : pages) {
        try {
          const PHttpResponse answer = co_await std::move(page);
          if (!failed && !other) _handleGroups(answer.data);
        } catch (const PHttpError& error) {
          if (!failed) failed = error;
        } catch (...) {
          if (!other) other = std::current_exception();
        }
      }
      if (failed && !other) throw *failed;
    }
  } catch (const PHttpError& error) {
    consolePrint(u"hostMgr error "_s + error.toString());
  }
  if (other) std::rethrow_exception(other);
}

QCoro::Task<void> VNHostMgr::_loadRecent() {
  try {
    const PHttpResponse answer = co_await fire(std::make_shared<RecentRemotesRequest>());
    _handleRecent(answer.data);
  } catch (const PHttpError& error) {
    consolePrint(u"hostMgr error "_s + error.toString());
  }
}

QCoro::Task<void> VNHostMgr::loadFastCodeGroup() {
  try {
    const PHttpResponse answer = co_await fire(std::make_shared<FastcodeRequest>());
    _handleFastCodeGroup(answer.data);
  } catch (const PHttpError& error) {
    consolePrint(u"fastcode hostMgr error "_s + error.toString());
  }
}

QCoro::Task<void> VNHostMgr::_loadWakeupDevices() {
  if (const auto hardware = host_sources::hardwareSource()) {
    co_await hardware->loadWakeupDevices();
  }
}

QCoro::Task<QCborMap> VNHostMgr::loadRemoteList(qint64 offset, bool whole) {
  try {
    for (;;) {
      auto sending = fire(std::make_shared<RemotesRequest>(offset));
      const PHttpResponse page = co_await std::move(sending);
      _handleRemotes(page.data);
      const QCborMap answer = mapOf(page.data);
      // Each page's own total decides: the kept total is the first one of a full refresh.
      const qint64 total = answer.contains(u"total"_s) ? PexaMap(answer).safeIntValue(u"total"_s)
                                                        : _remoteTotal.value_or(0);
      if (!whole || offset + RemotesRequest::kLimit >= total) co_return answer;
      offset += RemotesRequest::kLimit;
    }
  } catch (...) {
    consolePrint(u"hostMgr error "_s + vn::tool::exceptionText(std::current_exception()));
  }
  co_return QCborMap();
}

QCoro::Task<QCborMap> VNHostMgr::searchRemoteList(QString keyword, qint64 limit) {
  try {
    auto sending = fire(std::make_shared<SearchRemotesRequest>(keyword, limit));
    const PHttpResponse answer = co_await std::move(sending);
    _handleRemotes(answer.data);
    co_return mapOf(answer.data);
  } catch (...) {
    consolePrint(u"hostMgr error "_s + vn::tool::exceptionText(std::current_exception()));
  }
  co_return QCborMap();
}

InsertionOrderedMap<std::shared_ptr<VNHost>> VNHostMgr::grantedRemoteMap() const {
  const QSet<QString> granted(_grantRemoteIds.cbegin(), _grantRemoteIds.cend());
  InsertionOrderedMap<std::shared_ptr<VNHost>> hosts;
  for (const QString& remoteId : _hostMap.keys()) {
    if (granted.contains(remoteId)) hosts.insert(remoteId, _hostMap.value(remoteId));
  }
  return hosts;
}
