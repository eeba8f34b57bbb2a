#include "token_bridge.h"

#include <exception>

#include "raw_response.h"
#include "validate_mcp_token.h"
#include "vn_account_mgr.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

TokenBridge& TokenBridge::share() {
  static TokenBridge bridge;
  return bridge;
}

QString TokenBridge::accessToken() { return VNAccountMgr::share().getToken().value_or(QString()); }

QString TokenBridge::clientId() { return VNAccountMgr::share().clientId().value_or(QString()); }

QCoro::Task<HttpResult> TokenBridge::validateToken(QString token, HttpRequestTask task) {
  const QString taskId = task.taskId;
  try {
    QCoro::Task<HttpResult> verifying =
        ValidateMcpToken::verifyMcpTokenAndReturnResponse(accessToken(), std::move(token), clientId(), std::move(task));
    HttpResult result = co_await std::move(verifying);
    co_return result;
  } catch (const std::exception& error) {
    VnLogger::error(u"verify mcp token failed, "_s + QString::fromUtf8(error.what()));
  }
  co_return RawResponse::error(taskId, 500, u"verify mcp token failed"_s, 500);
}
