// Changes to what the account holds on the back end (hosts, partner-ID records, the recent list)
// and the cache kept in step with them, plus changes made by other features.

#include <QtCore/QSet>

#include <stdexcept>

#include "exception_text.h"
#include "host_change_requests.h"
#include "pexa_map.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The walk upwards stops at this depth above the parent, so a tree the back end sent with a
// cycle or an absurd depth cannot run away.
constexpr int kAncestorDepthLimit = 12;

void lowerCount(VNHostGroup& group) {
  if (group.remoteNum > 0) --group.remoteNum;
}

void warnFailed(const QString& method) {
  VnLogger::warning(u"[extension_amend_on_vn_host_mgr] ["_s + method + u"] failed: "_s +
                    vn::tool::exceptionText(std::current_exception()));
}

}  // namespace

void VNHostMgr::setExtendScreenNow(const std::shared_ptr<VNHost>& host, bool value) {
  if (!host) return;
  host->extendScreenNow = value;
  _notifyListenersHostDetailChanged(host);
}

QCoro::Task<std::shared_ptr<VNHost>> VNHostMgr::addHost(QString description, QString name) {
  std::shared_ptr<VNHost> host;
  try {
    auto sending = fireHostRequest(std::make_shared<AddHostRequest>(name, description));
    const PHttpResponse answer = co_await std::move(sending);
    const QCborValue license = answer.data.isMap() ? answer.data.toMap().value(u"license"_s)
                                                   : QCborValue();
    if (license.isMap()) host = VNHost::fromRemotesJson(license);
  } catch (...) {
    warnFailed(u"addHost"_s);
    co_return std::shared_ptr<VNHost>();
  }
  if (!host || host->remoteId().isEmpty()) co_return std::shared_ptr<VNHost>();
  adopt(host);
  _hostMap.insert(host->remoteId(), host);
  _notifyListenersRemotesChanged();
  co_return host;
}

QCoro::Task<bool> VNHostMgr::removeHost(QString remoteId) {
  if (remoteId.isEmpty()) co_return false;
  try {
    auto sending = fireHostRequest(std::make_shared<DeleteHostRequest>(remoteId));
    co_await std::move(sending);
  } catch (...) {
    warnFailed(u"removeHost"_s);
    co_return false;
  }
  // The counts first: the walk finds the host's groups through the host still in the map.
  _lowerGroupCountsForDeletedHost(remoteId);
  _hostMap.remove(remoteId);
  _notifyListenersRemotesChanged();
  co_return true;
}

void VNHostMgr::_lowerGroupCountsForDeletedHost(const QString& remoteId) {
  const auto host = _hostMap.value(remoteId);
  if (!host) return;
  const auto groups = hostGetGroupList(host);
  if (!groups) return;
  QSet<QString> counted;
  for (const auto& group : *groups) {
    if (counted.contains(group->tagId)) continue;
    counted.insert(group->tagId);
    lowerCount(*group);
    QString next = group->parentId;
    for (int depth = 0; !next.isEmpty() && !counted.contains(next); ++depth) {
      // Depth 0 is the parent; its ancestors follow at 1 to kAncestorDepthLimit - 1.
      if (depth >= kAncestorDepthLimit) break;
      counted.insert(next);
      const auto ancestor = _groupMap.value(next);
      if (!ancestor) break;
      lowerCount(*ancestor);
      next = ancestor->parentId;
    }
  }
}

QCoro::Task<std::shared_ptr<VNHost>> VNHostMgr::addFastCode(QString fastcode, QString memo) {
  if (fastcode.isEmpty()) co_return std::shared_ptr<VNHost>();
  // Errors reach the caller: the add-device screen reads the back end's code from them.
  auto sending = fireHostRequest(std::make_shared<AddFastCodeRequest>(fastcode, memo));
  const PHttpResponse answer = co_await std::move(sending);
  if (!answer.data.isMap()) co_return std::shared_ptr<VNHost>();
  const QCborMap record = answer.data.toMap();
  if (!record.contains(u"record_id"_s)) {
    throw std::runtime_error("the partner-ID answer carries no record_id");
  }
  const std::optional<qint64> recordId = PexaMap(record).nullableIntValue(u"record_id"_s);
  if (!recordId || *recordId <= 0) co_return std::shared_ptr<VNHost>();
  auto host = VNHost::fromFastCodeRecodeJson(fastcode, record);
  if (host->remoteId().isEmpty()) co_return std::shared_ptr<VNHost>();
  adopt(host);
  _fastcodeMap.insert(host->remoteId(), host);
  _notifyListenersRemotesChanged();
  _notifyListenersHostDetailChanged(host);
  co_return host;
}

QCoro::Task<bool> VNHostMgr::removeFastCode(QString fastcode, QString key) {
  if (fastcode.isEmpty()) co_return false;
  try {
    auto sending = fireHostRequest(std::make_shared<DeleteFastCodeRequest>(fastcode));
    co_await std::move(sending);
  } catch (...) {
    warnFailed(u"removeFastCode"_s);
    co_return false;
  }
  if (const auto host = _fastcodeMap.value(key)) {
    // Screens still holding the host must not show the deleted record's memo.
    if (host->fcRecord) host->fcRecord->memo.clear();
    if (host->info) host->info->insert(u"description"_s, QString());
    _fastcodeMap.remove(host->remoteId());
    _notifyListenersHostDetailChanged(host);
  }
  _fastcodeMap.remove(key);
  _notifyListenersRemotesChanged();
  co_return true;
}

QCoro::Task<bool> VNHostMgr::removeHistoryDevice(QString key, QString type) {
  try {
    auto sending = fireHostRequest(std::make_shared<DeleteHistoryHostRequest>(type, key));
    co_await std::move(sending);
  } catch (...) {
    warnFailed(u"removeHistoryDevice"_s);
    co_return false;
  }
  _recentMap.remove(key);
  _recentFastcodeMap.remove(key);
  _notifyListenersRemotesChanged();
  co_return true;
}

void VNHostMgr::addFastcodeHostByFastcode(const QString& fastcode) {
  if (fastcode.isEmpty()) return;
  auto host = VNHost::fake(fastcode);
  adopt(host);
  _fastcodeMap.insert(fastcode, host);
  _notifyListenersRemotesChanged();
}
