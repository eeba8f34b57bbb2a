#include "validate_mcp_token.h"

#include <QtCore/QJsonObject>

#include <exception>
#include <memory>
#include <optional>

#include "p_http_error.h"
#include "p_http_response.h"
#include "raw_response.h"
#include "verify_mcp_token_request.h"
#include "vn_http.h"
#include "vn_logger.h"

using namespace Qt::Literals::StringLiterals;

namespace ValidateMcpToken {

namespace {

// The outcome of one verification call.
struct Outcome {
  std::optional<PHttpResponse> response;
  std::optional<PHttpError> httpError;
  bool timedOut = false;
  bool failed = false;
};

QCoro::Task<Outcome> send(QString accessToken, QString apiToken, QString clientId, QString path, QString method) {
  auto request = std::make_shared<VerifyMcpTokenRequest>(std::move(apiToken), std::move(clientId),
                                                         std::move(accessToken), std::move(path), std::move(method));
  Outcome outcome;
  try {
    QCoro::Task<PHttpResponse> firing = VNHttp::share().fire(request);
    outcome.response = co_await std::move(firing);
  } catch (const PHttpError& error) {
    if (isTimeout(error)) {
      VnLogger::warning(u"---verifyMcpToken timeout, error: "_s + error.toString());
      outcome.timedOut = true;
    } else {
      VnLogger::warning(u"---verifyMcpToken error: "_s + error.toString());
      outcome.httpError = error;
    }
  } catch (const std::exception& error) {
    VnLogger::error(u"---verifyMcpToken error: "_s + QString::fromUtf8(error.what()) + u",\n stackTrace: "_s);
    outcome.failed = true;
  }
  co_return outcome;
}

QJsonObject objectOf(const PHttpResponse& response) {
  try {
    const std::optional<QCborMap> data = response.jsonData();
    return data ? data->toJsonObject() : QJsonObject();
  } catch (const std::exception&) {
    return QJsonObject();
  }
}

QJsonObject objectOf(const PHttpError& error) {
  try {
    const std::optional<QCborMap> data = error.jsonData();
    return data ? data->toJsonObject() : QJsonObject();
  } catch (const std::exception&) {
    return QJsonObject();
  }
}

}  // namespace

bool isTimeout(const PHttpError& error) {
  if (error.code != -1) return false;
  // The HTTP engine's own texts for its three time-outs.
  return error.message.startsWith(u"No complete answer within"_s) || error.message.startsWith(u"No data arrived for"_s) ||
         error.message.startsWith(u"The connection took longer than"_s);
}

QCoro::Task<int> verifyMcpToken(QString accessToken, QString apiToken, QString clientId, HttpRequestTask task) {
  QCoro::Task<Outcome> sending =
      send(std::move(accessToken), std::move(apiToken), std::move(clientId), task.path, task.method);
  const Outcome outcome = co_await std::move(sending);
  if (outcome.response) co_return outcome.response->statusCode.value_or(0);
  if (outcome.httpError) co_return outcome.httpError->code;
  if (outcome.timedOut) co_return 504;
  co_return 500;
}

QCoro::Task<HttpResult> verifyMcpTokenAndReturnResponse(QString accessToken, QString apiToken, QString clientId,
                                                        HttpRequestTask task) {
  const QString taskId = task.taskId;
  const QString failed = u"verify mcp token failed"_s;
  QCoro::Task<Outcome> sending =
      send(std::move(accessToken), std::move(apiToken), std::move(clientId), task.path, task.method);
  const Outcome outcome = co_await std::move(sending);
  if (outcome.response) {
    const int status = outcome.response->statusCode.value_or(0);
    if (status == 200) co_return RawResponse::success(taskId, u"verify mcp token success"_s);
    co_return RawResponse::error(taskId, status, failed, status, objectOf(*outcome.response));
  }
  if (outcome.httpError) {
    const int code = outcome.httpError->code;
    co_return RawResponse::error(taskId, code, failed, code, objectOf(*outcome.httpError));
  }
  if (outcome.timedOut) co_return RawResponse::error(taskId, 504, failed, 504);
  co_return RawResponse::error(taskId, 500, failed, 500);
}

}  // namespace ValidateMcpToken
