// Edits of one host outside the list refresh: its name and description, a partner-ID memo, a
// fresh detail load and a state the push channel reported.

#include "exception_text.h"
#include "extension_detail_on_vn_host.h"
#include "host_account_source.h"
#include "host_change_requests.h"
#include "vn_host.h"
#include "vn_host_mgr.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace ExtensionDetailOnVNHost {

namespace {

void notifyDetail(const std::shared_ptr<VNHost>& host) {
  if (const auto source = host->hostDataSource.lock()) {
    source->_notifyListenersHostDetailChanged(host);
  }
}

void warnFailed(const QString& method, const QString& what) {
  VnLogger::warning(u"[extension_detail_edits_on_vn_host] ["_s + method + u"] "_s + what);
}

}  // namespace

QCoro::Task<bool> updateNameOrDesc(std::shared_ptr<VNHost> host, std::optional<QString> name,
                                   std::optional<QString> desc) {
  if (!host || (!name && !desc) || (name && name->isEmpty())) co_return false;
  PHttpResponse answer;
  try {
    auto sending =
        fireHostRequest(std::make_shared<UpdateDetailRequest>(host->remoteId(), name, desc));
    answer = co_await std::move(sending);
  } catch (...) {
    warnFailed(u"updateNameOrDesc"_s,
               u"failed: "_s + vn::tool::exceptionText(std::current_exception()));
    co_return false;
  }
  const bool stored = answer.isSuccessful();
  if (stored) updateDetail(host, desc, name);
  notifyDetail(host);
  if (!stored) {
    // The back end did not take the change: reporting success would show a name it never kept.
    warnFailed(u"updateNameOrDesc"_s,
               u"not stored, status "_s + QString::number(answer.statusCode.value_or(0)));
    co_return false;
  }
  if (name && host->isSelfClient()) {
    if (const auto account = host_sources::accountSource()) {
      auto saving = account->setLocalHostName(*name);
      co_await std::move(saving);
    }
  }
  co_return true;
}

QCoro::Task<bool> updateFastCodeDeviceMemo(std::shared_ptr<VNHost> host,
                                           std::optional<QString> memo, bool websocket) {
  if (!host || !memo) co_return false;
  if (!websocket) {
    try {
      auto sending = fireHostRequest(
          std::make_shared<UpdateFastCodeDeviceDetailRequest>(host->fastcode(), memo));
      co_await std::move(sending);
    } catch (...) {
      warnFailed(u"updateFastCodeDeviceMemo"_s,
                 u"failed: "_s + vn::tool::exceptionText(std::current_exception()));
      co_return false;
    }
  }
  if (host->fcRecord) host->fcRecord->memo = *memo;
  notifyDetail(host);
  co_return true;
}

QCoro::Task<QCborMap> loadDeviceInfo(std::shared_ptr<VNHost> host, QString remoteId) {
  try {
    auto sending = fireHostRequest(std::make_shared<HostDetailRequest>(remoteId));
    const PHttpResponse answer = co_await std::move(sending);
    host->_updateDetailsFromJson(answer.data);
    co_return answer.data.isMap() ? answer.data.toMap() : QCborMap();
  } catch (...) {
    VNHostMgr::consolePrint(u"loadDeviceInfo error: "_s +
                            vn::tool::exceptionText(std::current_exception()));
  }
  co_return QCborMap();
}

bool updateState(const std::shared_ptr<VNHost>& host, const event::RemoteState& pushed) {
  try {
    if (host->state) host->state->applyRemoteStateKeepingDisplay(pushed);
    notifyDetail(host);
    return true;
  } catch (...) {
    warnFailed(u"updateState"_s, u"failed: "_s + vn::tool::exceptionText(std::current_exception()));
  }
  return false;
}

}  // namespace ExtensionDetailOnVNHost
