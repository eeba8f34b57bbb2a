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

}  // namespace ExtensionTakeoverOnVNHost
