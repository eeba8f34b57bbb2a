#include "bridge_host_helper.h"

#include "extension_detail_on_vn_host.h"
#include "raw_response.h"
#include "vn_host_mgr.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<HostLookup> BridgeHostHelper::getHost(QString id, QString taskId, bool isFastCode, bool checkOffline,
                                                  bool checkOnline) {
  VNHostMgr& manager = VNHostMgr::share();
  std::shared_ptr<VNHost> host = manager.hostGroupGetHost(id);
  bool placeholder = false;
  if (!host && isFastCode && !id.isEmpty()) {
    host = manager.fastcodeGroupGetHost(id);
    if (!host) {
      manager.addFastcodeHostByFastcode(id);
      host = manager.fastcodeGroupGetHost(id);
      placeholder = true;
    }
  }
  if (!host) co_return HostLookup{nullptr, RawResponse::fail(taskId, 102, u"host not found"_s)};
  // The host manager logs a failed refresh; the cached details then stand.
  QCoro::Task<QCborMap> refreshing = ExtensionDetailOnVNHost::loadDeviceInfo(host, id);
  co_await refreshing;
  if (!placeholder) {
    if (checkOnline && !host->isOnline()) co_return HostLookup{nullptr, RawResponse::fail(taskId, 103, u"host is offline"_s)};
    if (checkOffline && host->isOnline()) co_return HostLookup{nullptr, RawResponse::fail(taskId, 104, u"host is online"_s)};
  }
  co_return HostLookup{host, std::nullopt};
}

std::optional<HttpResult> BridgeHostHelper::validateHost(const std::shared_ptr<VNHost>& host, const QString& taskId) {
  if (host && host->isSelfClient()) return RawResponse::fail(taskId, 109, u"can not control myself"_s);
  return std::nullopt;
}
