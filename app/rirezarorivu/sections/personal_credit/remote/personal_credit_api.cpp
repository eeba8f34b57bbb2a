#include "personal_credit_api.h"

#include <memory>
#include <utility>

#include "credit_api_error_util.h"
#include "credit_requests.h"
#include "p_http_error.h"
#include "vn_http.h"

using namespace Qt::Literals::StringLiterals;

PersonalCreditApi::PersonalCreditApi(CancelExecutor cancelExecutor)
    : _cancelExecutor(cancelExecutor ? std::move(cancelExecutor) : CancelExecutor(&_defaultCancelExecutor)) {}

QCoro::Task<bool> PersonalCreditApi::cancel(QString sid, QString clientId, qint64 remoteIdValue) const {
  QCoro::Task<bool> cancelling = _cancelExecutor(std::move(sid), std::move(clientId), remoteIdValue);
  const bool accepted = co_await std::move(cancelling);
  co_return accepted;
}

QCoro::Task<bool> PersonalCreditApi::_defaultCancelExecutor(QString sid, QString clientId, qint64 remoteIdValue) {
  auto request = std::make_shared<CreditDeleteApplyingRequest>(std::move(clientId), remoteIdValue, std::move(sid));
  try {
    QCoro::Task<PHttpResponse> firing = VNHttp::share().fire(request);
    const PHttpResponse response = co_await std::move(firing);
    co_return response.isSuccessful();
  } catch (const PHttpError& error) {
    CreditApiErrorUtil::logHttpError(error, u"cancel"_s, u"personal_credit_api"_s);
    co_return false;
  }
}
