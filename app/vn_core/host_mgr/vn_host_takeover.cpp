#include "vn_host_takeover.h"

#include "exception_text.h"
#include "takeover_remoteduser_parse.h"
#include "takeover_requests.h"
#include "vn_host.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace ExtensionTakeoverOnVNHost {

QCoro::Task<RemotedUsers> handleGetRemotedUserInfoApi(std::shared_ptr<VNHost> host) {
  try {
    auto request = std::make_shared<TakeoverRemotedUserInfoRequest>(host->remoteId(),
                                                                     host->fastcode());
    QCoro::Task<PHttpResponse> sending = VNHttp::share().fire(std::move(request));
    const PHttpResponse answer = co_await std::move(sending);
    if (answer.isSuccessful() && !answer.data.isNull() && !answer.data.isUndefined()) {
      auto users = TakeOverRemotedUserParse::parseJson(answer.data);
      if (users && !users->isEmpty()) co_return RemotedUsers{true, std::move(users)};
      co_return RemotedUsers{true, std::nullopt};
    }
  } catch (...) {
    VnLogger::warning(u"[vn_host_takeover] [handleGetRemotedUserInfoApi] catch error: "_s +
                      vn::tool::exceptionText(std::current_exception()));
  }
  co_return RemotedUsers{false, std::nullopt};
}

QCoro::Task<bool> handleTakeoverApi(TakeoverApiParams params) {
  try {
    auto sending = fireHostRequest(std::make_shared<TakeoverHttpRequest>(params));
    const PHttpResponse answer = co_await std::move(sending);
    co_return answer.isSuccessful();
  } catch (...) {
    VnLogger::error(u"[vn_host_takeover] [handleTakeoverApi] catch error: "_s +
                    vn::tool::exceptionText(std::current_exception()));
  }
  co_return false;
}

QCoro::Task<bool> handleInterruptUserRemoteApi(std::shared_ptr<VNHost> host, QString remoteId,
                                               QString fastcode, QString clientId) {
  try {
    if (remoteId.isEmpty()) remoteId = host->remoteId();
    if (fastcode.isEmpty()) fastcode = host->fastcode();
    auto sending = fireHostRequest(
        std::make_shared<InterruptUserRemoteRequest>(remoteId, fastcode, clientId));
    const PHttpResponse answer = co_await std::move(sending);
    co_return answer.isSuccessful();
  } catch (...) {
    VnLogger::error(u"[vn_host_takeover] [handleInterruptUserRemoteApi] catch error: "_s +
                    vn::tool::exceptionText(std::current_exception()));
  }
  co_return false;
}

}  // namespace ExtensionTakeoverOnVNHost
