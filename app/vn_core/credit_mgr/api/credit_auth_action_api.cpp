#include "credit_auth_action_api.h"

#include <memory>

#include "credit_api_error_util.h"
#include "credit_requests.h"
#include "host_group_requests.h"
#include "p_http_error.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kTag = u"credit_auth_action_api"_s;

QString textMember(const QCborMap& json, const QString& name) {
  const QCborValue value = json.value(name);
  if (value.isString()) return value.toString();
  if (value.isInteger()) return QString::number(value.toInteger());
  return {};
}

qint64 integerMember(const QCborMap& json, const QString& name) {
  const QCborValue value = json.value(name);
  if (value.isInteger()) return value.toInteger();
  if (value.isDouble()) return static_cast<qint64>(value.toDouble());
  if (value.isString()) return value.toString().toLongLong();
  return 0;
}

void logSuccess(const QString& method) {
  VnLogger::info(u"["_s + kTag + u"] ["_s + method + u"] success"_s);
}

}  // namespace

CreditAuthActionApiInfo CreditAuthActionApiInfo::fromJson(const QCborMap& json) {
  CreditAuthActionApiInfo info;
  info.remoteName = textMember(json, u"remote_name"_s);
  info.opClientId = textMember(json, u"op_client_id"_s);
  const QCborValue status = json.value(u"work_status"_s);
  if (status.isInteger() && status.toInteger() >= 0 && status.toInteger() <= 6) {
    info.workStatus = static_cast<CreditStatus>(status.toInteger());
  }
  info.refusedCount = integerMember(json, u"refused_count"_s);
  return info;
}

QCoro::Task<CreditAuthActionApiInfo> CreditAuthActionApi::creditAuthAction(
    QString clientId, int creditType, QString creditAuthId, QMap<QString, QString> remoteKeys,
    qint64 remoteId) const {
  auto request = std::make_shared<CreditAuthActionRequest>(std::move(clientId), std::move(creditAuthId),
                                                           remoteId, creditType, std::move(remoteKeys));
  try {
    const PHttpResponse response = co_await VNHttp::share().fire(request);
    if (!response.isSuccessful()) {
      CreditAuthActionApiInfo failed;
      failed.code = -1;
      co_return failed;
    }
    logSuccess(u"creditAuthAction"_s);
    const std::optional<QCborMap> json = CreditApiErrorUtil::safeJsonData(&response);
    CreditAuthActionApiInfo info = json ? CreditAuthActionApiInfo::fromJson(*json) : CreditAuthActionApiInfo{};
    info.code = 0;
    co_return info;
  } catch (const PHttpError& error) {
    const int code = CreditApiErrorUtil::logHttpError(error, u"creditAuthAction"_s, kTag);
    CreditAuthActionApiInfo failed;
    failed.code = code == 0 ? -1 : code;
    co_return failed;
  }
}

QCoro::Task<bool> CreditAuthActionApi::deleteCreditApplying(QString clientId, qint64 remoteId,
                                                            QString sid) const {
  auto request = std::make_shared<CreditDeleteApplyingRequest>(std::move(clientId), remoteId, std::move(sid));
  try {
    const PHttpResponse response = co_await VNHttp::share().fire(request);
    if (!response.isSuccessful()) co_return false;
    logSuccess(u"deleteCreditApplying"_s);
    co_return true;
  } catch (const PHttpError& error) {
    CreditApiErrorUtil::logHttpError(error, u"deleteCreditApplying"_s, kTag);
    co_return false;
  }
}

QCoro::Task<bool> CreditAuthActionApi::deleteCurrentDevice(QString clientId, bool all) const {
  auto request = std::make_shared<CreditDeleteDeviceRequest>(clientId, all);
  try {
    const PHttpResponse response = co_await VNHttp::share().fire(request);
    if (!response.isSuccessful()) co_return false;
    logSuccess(u"deleteCurrentDevice"_s);
    co_return true;
  } catch (const PHttpError& error) {
    CreditApiErrorUtil::logHttpError(error, u"deleteCurrentDevice"_s, kTag);
    co_return false;
  }
}
