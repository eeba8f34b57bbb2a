#include "credit_qr_api.h"

#include <QtCore/QCborMap>
#include <QtCore/QList>

#include <exception>
#include <memory>
#include <utility>

#include "credit_api_error_util.h"
#include "credit_requests.h"
#include "p_http_error.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

using Fields = QList<std::pair<QString, QString>>;

void put(Fields& fields, const QString& name, const QString& value) {
  for (auto& field : fields) {
    if (field.first == name) {
      field.second = value;
      return;
    }
  }
  fields.append({name, value});
}

QString answerText(const QCborValue& value) {
  if (value.isString()) return value.toString();
  if (value.isInteger()) return QString::number(value.toInteger());
  return {};
}

int codeOf(const std::optional<QCborMap>& json) {
  if (!json) return 0;
  const QCborValue value = json->value(u"code"_s);
  if (value.isInteger()) return static_cast<int>(value.toInteger());
  if (value.isDouble()) return static_cast<int>(value.toDouble());
  return value.isString() ? value.toString().toInt() : 0;
}

Fields formFields(const QString& action, const QString& clientId, const QString& deviceToken,
                  const QVariantMap& params, const QString& creditKey, const QString& creditAuthId) {
  Fields fields;
  for (auto it = params.cbegin(); it != params.cend(); ++it) {
    if (it.value().isNull() || !it.value().isValid()) continue;
    fields.append({it.key(), it.value().toString()});
  }
  put(fields, u"action"_s, action);
  put(fields, u"clientid"_s, clientId);
  put(fields, u"device_token"_s, deviceToken);
  if (!creditKey.isEmpty()) put(fields, u"credit_key"_s, creditKey);
  if (!creditAuthId.isEmpty()) put(fields, u"credit_auth_id"_s, creditAuthId);
  return fields;
}

}  // namespace

QCoro::Task<CreditQrCheckResult> CreditQrApi::requestCredit(QString action, QString clientId,
                                                            QString deviceToken, QVariantMap params,
                                                            QString creditKey, QString creditAuthId) const {
  auto request = std::make_shared<CreditQrCheckBindRequest>(
      formFields(action, clientId, deviceToken, params, creditKey, creditAuthId));
  const QString prefix = u"[credit_qr_api] [requestCredit] action="_s + action;
  try {
    const PHttpResponse response = co_await VNHttp::share().fire(request);
    const std::optional<QCborMap> json = CreditApiErrorUtil::safeJsonData(&response);
    if (!response.isSuccessful()) {
      const int code = codeOf(json);
      VnLogger::error(prefix + u" failed with status: "_s + QString::number(response.statusCode.value_or(0)) +
                      u", code: "_s + QString::number(code));
      co_return CreditQrCheckResult::failure(code == 0 ? -1 : code, CreditApiErrorUtil::serverErrorMessage(json));
    }
    const int code = codeOf(json);
    if (code == kBizErrorA || code == kBizErrorB) {
      VnLogger::error(prefix + u" biz error, code="_s + QString::number(code));
      co_return CreditQrCheckResult::failure(code, CreditApiErrorUtil::serverErrorMessage(json));
    }
    VnLogger::info(prefix + u" success"_s);
    CreditQrCheckResult result;
    result.success = true;
    if (json) {
      result.creditKey = answerText(json->value(u"credit_key"_s));
      result.creditAuthId = answerText(json->value(u"credit_auth_id"_s));
    }
    co_return result;
  } catch (const PHttpError& error) {
    const int code = CreditApiErrorUtil::logHttpError(error, u"requestCredit"_s, u"credit_qr_api"_s);
    co_return CreditQrCheckResult::failure(
        code == 0 ? -1 : code, CreditApiErrorUtil::serverErrorMessage(CreditApiErrorUtil::safeJsonData(error.response())));
  } catch (const std::exception& error) {
    VnLogger::error(u"[credit_qr_api] [requestCredit] unexpected error: "_s + QString::fromUtf8(error.what()));
    co_return CreditQrCheckResult::failure(0, {});
  }
}

QCoro::Task<CreditQrCheckResult> CreditQrApi::performCheckAndBind(QString clientId, QString deviceToken,
                                                                  QVariantMap params) const {
  const QString check = u"check"_s;
  CreditQrCheckResult checked = co_await requestCredit(check, clientId, deviceToken, params);
  if (checked.success && !checked.creditKey.isEmpty()) {
    const QString bind = u"bind"_s;
    const CreditQrCheckResult bound =
        co_await requestCredit(bind, clientId, deviceToken, params, checked.creditKey, checked.creditAuthId);
    if (!bound.success) co_return bound;
    CreditQrCheckResult result;
    result.success = true;
    result.creditKey = checked.creditKey;
    result.creditAuthId = checked.creditAuthId;
    co_return result;
  }
  VnLogger::warning(u"[credit_qr_api] [performCheckAndBind] check failed or no credit_key"_s);
  co_return checked;
}

QCoro::Task<bool> CreditQrApi::notifyQrCodeStatus(QString clientId, QString deviceToken,
                                                  std::optional<QString> fastcode, std::optional<qint64> remoteId,
                                                  std::optional<QString> temporyPwd) const {
  auto request = std::make_shared<CreditQrStatusNotifyRequest>(std::move(clientId), std::move(deviceToken),
                                                               remoteId, std::move(fastcode), std::move(temporyPwd));
  try {
    const PHttpResponse response = co_await VNHttp::share().fire(request);
    if (!response.isSuccessful()) co_return false;
    VnLogger::info(u"[credit_qr_api] [notifyQrCodeStatus] success"_s);
    co_return true;
  } catch (const PHttpError& error) {
    CreditApiErrorUtil::logHttpError(error, u"notifyQrCodeStatus"_s, u"credit_qr_api"_s);
    co_return false;
  } catch (const std::exception& error) {
    VnLogger::error(u"[credit_qr_api] [notifyQrCodeStatus] unexpected error: "_s + QString::fromUtf8(error.what()));
    co_return false;
  }
}
