#include "credit_get_app_api.h"

#include <QtCore/QCborArray>
#include <QtCore/QCborMap>

#include <exception>
#include <memory>

#include "credit_api_error_util.h"
#include "credit_requests.h"
#include "p_http_error.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

QCoro::Task<bool> CreditGetAppApi::getCreditAppDevice() const {
  auto request = std::make_shared<CreditGetAppAuthRequest>();
  try {
    const PHttpResponse response = co_await VNHttp::share().fire(request);
    if (!response.isSuccessful()) {
      VnLogger::error(u"[credit_get_app_api] [getCreditAppDevice] query failed with status: "_s +
                      QString::number(response.statusCode.value_or(0)));
      co_return false;
    }
    VnLogger::info(u"[credit_get_app_api] [getCreditAppDevice] query success"_s);
    const std::optional<QCborMap> json = CreditApiErrorUtil::safeJsonData(&response);
    co_return parseCreditAppDevice(json ? QCborValue(*json) : QCborValue());
  } catch (const PHttpError& error) {
    CreditApiErrorUtil::logHttpError(error, u"getCreditAppDevice"_s, u"credit_get_app_api"_s);
    co_return false;
  } catch (const std::exception& error) {
    VnLogger::error(u"[credit_get_app_api] [getCreditAppDevice] unexpected error: "_s +
                    QString::fromUtf8(error.what()));
    co_return false;
  }
}

bool CreditGetAppApi::parseCreditAppDevice(const QCborValue& json) {
  if (!json.isMap()) {
    VnLogger::error(u"[credit_get_app_api] [parseCreditAppDevice] json is not map"_s);
    return false;
  }
  const QCborValue credits = json.toMap().value(u"credits"_s);
  if (!credits.isArray()) {
    VnLogger::error(u"[credit_get_app_api] [parseCreditAppDevice] credits is not array"_s);
    return false;
  }
  return !credits.toArray().isEmpty();
}
