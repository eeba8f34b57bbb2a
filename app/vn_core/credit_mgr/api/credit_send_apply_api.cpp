#include "credit_send_apply_api.h"

#include <exception>
#include <memory>

#include "credit_api_error_util.h"
#include "credit_requests.h"
#include "p_http_error.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<int> CreditSendApplyApi::sendCreditApply(QString params) const {
  auto request = std::make_shared<CreditSendApplyBindRequest>(std::move(params));
  try {
    const PHttpResponse response = co_await VNHttp::share().fire(request);
    if (!response.isSuccessful()) {
      VnLogger::error(u"[credit_send_apply_api] [sendCreditApply] query failed with status: "_s +
                      QString::number(response.statusCode.value_or(0)));
      co_return -1;
    }
    VnLogger::info(u"[credit_send_apply_api] [sendCreditApply] query success"_s);
    co_return 0;
  } catch (const PHttpError& error) {
    const int code = CreditApiErrorUtil::logHttpError(error, u"sendCreditApply"_s, u"credit_send_apply_api"_s);
    co_return code == 0 ? -1 : code;
  } catch (const std::exception& error) {
    VnLogger::error(u"[credit_send_apply_api] [sendCreditApply] unexpected error: "_s +
                    QString::fromUtf8(error.what()));
    co_return -1;
  }
}
