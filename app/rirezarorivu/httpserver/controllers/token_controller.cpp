#include "token_controller.h"

#include "raw_response.h"
#include "token_bridge.h"

using namespace Qt::Literals::StringLiterals;

HttpRoutes TokenController::postRoutes() { return {{u"/api/v1/test"_s, &TokenController::_test}}; }

QStringList TokenController::publicRoutes() { return {u"/api/v1/test"_s}; }

QCoro::Task<HttpResult> TokenController::_test(HttpRequestTask task) {
  QString token = task.header(u"x-ca-api-token"_s).trimmed();
  // No token is a refusal like any other route's, not a success answer with an error code: a
  // tool that reads only the status would take it for an accepted token.
  if (token.isEmpty()) co_return RawResponse::error(task.taskId, 401, u"Unauthorized: Missing API Token"_s, 401);
  QCoro::Task<HttpResult> validating = TokenBridge::share().validateToken(std::move(token), std::move(task));
  HttpResult result = co_await std::move(validating);
  co_return result;
}
