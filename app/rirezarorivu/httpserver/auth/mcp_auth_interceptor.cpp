#include "mcp_auth_interceptor.h"

#include <exception>

#include "http_errors.h"
#include "token_bridge.h"
#include "validate_mcp_token.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<int> McpAuthInterceptor::validateToken(QString token, HttpRequestTask task) {
  try {
    QCoro::Task<int> verifying = ValidateMcpToken::verifyMcpToken(TokenBridge::accessToken(), std::move(token),
                                                                  TokenBridge::clientId(), std::move(task));
    const int status = co_await std::move(verifying);
    co_return status;
  } catch (const vn::httpserver::TimeoutError& error) {
    VnLogger::error(u"Error validating token: "_s + QString::fromUtf8(error.what()));
    co_return 408;
  } catch (const std::exception& error) {
    VnLogger::error(u"Error validating token: "_s + QString::fromUtf8(error.what()));
  }
  co_return 500;
}
