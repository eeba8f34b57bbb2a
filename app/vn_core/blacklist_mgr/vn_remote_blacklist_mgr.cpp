#include "vn_remote_blacklist_mgr.h"

#include <exception>

#include "remote_blacklist_requests.h"
#include "vn_http.h"

VNRemoteBlacklistMgr& VNRemoteBlacklistMgr::share() {
  static VNRemoteBlacklistMgr instance;
  return instance;
}

QCoro::Task<bool> VNRemoteBlacklistMgr::blockUser(QString userId) {
  const bool ok = co_await _sendRequest(std::make_shared<RemoteBlacklistUserRequest>(userId));
  co_return ok;
}

QCoro::Task<bool> VNRemoteBlacklistMgr::blockClient(QString clientId) {
  const bool ok = co_await _sendRequest(std::make_shared<RemoteBlacklistClientRequest>(clientId));
  co_return ok;
}

QCoro::Task<bool> VNRemoteBlacklistMgr::blockUserClient(QString userId, QString clientId) {
  const bool ok = co_await _sendRequest(std::make_shared<RemoteBlacklistUserClientRequest>(userId, clientId));
  co_return ok;
}

QCoro::Task<bool> VNRemoteBlacklistMgr::_sendRequest(std::shared_ptr<VNBaseRequest> request) {
  try {
    auto sending = VNHttp::share().fire(std::move(request));
    const PHttpResponse response = co_await std::move(sending);
    co_return response.statusCode == 200;
  } catch (const std::exception&) {
    co_return false;
  }
}
