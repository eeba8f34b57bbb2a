#include "system_controller.h"

#include "raw_response.h"

using namespace Qt::Literals::StringLiterals;

HttpRoutes SystemController::getRoutes() { return {{u"/hello"_s, &SystemController::_hello}}; }

QCoro::Task<HttpResult> SystemController::_hello(HttpRequestTask task) {
  co_return RawResponse::success(task.taskId, u"Hello from Modular Controller!"_s);
}
