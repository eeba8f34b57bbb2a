#include "credit_api_error_util.h"

#include <exception>

#include "p_http_error.h"
#include "p_http_response.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

QString textOf(const QCborValue& value) {
  if (value.isString()) return value.toString();
  if (value.isInteger()) return QString::number(value.toInteger());
  if (value.isDouble()) return QString::number(value.toDouble());
  if (value.isBool()) return value.toBool() ? u"true"_s : u"false"_s;
  return {};
}

}  // namespace

int CreditApiErrorUtil::logHttpError(const PHttpError& error, const QString& method, const QString& tag) {
  const PHttpResponse* response = error.response();
  const std::optional<QCborMap> json = safeJsonData(response);
  const int status = response ? response->statusCode.value_or(0) : 0;
  int code = 0;
  if (json) {
    const QCborValue value = json->value(u"code"_s);
    code = value.isInteger() ? static_cast<int>(value.toInteger())
                             : static_cast<int>(textOf(value).toLongLong());
  }
  QString message = error.message;
  if (message.isEmpty() && json) message = textOf(json->value(u"error"_s));
  VnLogger::error(u"["_s + tag + u"] ["_s + method + u"] failed - statusCode: "_s +
                  QString::number(status) + u", errorCode: "_s + QString::number(code) +
                  u", msg: "_s + message);
  return code;
}

std::optional<QCborMap> CreditApiErrorUtil::safeJsonData(const PHttpResponse* response) {
  if (!response) return std::nullopt;
  try {
    return response->jsonData();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

QString CreditApiErrorUtil::serverErrorMessage(const std::optional<QCborMap>& json) {
  if (!json) return {};
  const QString message = textOf(json->value(u"message"_s)).trimmed();
  if (!message.isEmpty()) return message;
  return textOf(json->value(u"error"_s)).trimmed();
}
