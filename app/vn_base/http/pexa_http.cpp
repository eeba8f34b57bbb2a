#include "pexa_http.h"

#include "base_request.h"
#include "cancel_token_manager.h"
#include "http_cancel_token.h"
#include "p_http_error.h"

using namespace Qt::Literals::StringLiterals;

PexaHttp& PexaHttp::share() {
  static PexaHttp instance;
  return instance;
}

BaseOption& PexaHttp::baseOption() {
  if (!_option) {
    _option = BaseOption::defaults();
  }
  return *_option;
}

void PexaHttp::setBaseOption(BaseOption option) { _option = std::move(option); }

QCoro::Task<PHttpResponse> PexaHttp::fire(std::shared_ptr<BaseRequest> request) {
  BaseOption& option = baseOption();
  if (option.connectionClientFactory && !request->httpClient) {
    request->httpClient = option.connectionClientFactory();
  }
  const auto contentType = request->getContentType();
  option.defaultHeaders.insert(u"Content-Type"_s, contentType && !contentType->isEmpty()
                                                      ? *contentType
                                                      : u"application/json"_s);
  // The option is copied now: a call takes the headers as they were when it started.
  const BaseOption snapshot = option;
  auto forget = [&request] {
    if (request->cancelTag) {
      CancelTokenManager::removeCancelToken(*request->cancelTag);
    }
  };

  std::optional<PHttpResponse> response;
  std::optional<PHttpError> httpError;
  QString otherFailure;
  bool failedOtherwise = false;
  try {
    auto call = _adapter.send(snapshot, request);
    response = co_await std::move(call);
  } catch (PHttpError& error) {
    httpError = std::move(error);
  } catch (const std::exception& error) {
    failedOtherwise = true;
    otherFailure = QString::fromUtf8(error.what());
  }
  forget();
  if (httpError) {
    throw std::move(*httpError);
  }
  if (failedOtherwise) {
    throw PHttpError(-1, otherFailure, request);
  }
  if (!response) {
    throw PHttpError(-1, QString(), request);
  }
  const int code = response->statusCode.value_or(-1);
  if (code >= 200 && code <= 299) {
    co_return std::move(*response);
  }
  QString message = response->statusMessage.value_or(QString());
  throw PHttpError(code, std::move(message), std::move(*response));
}

void PexaHttp::cancel(const QString& tag, const QString& reason) {
  const auto token = CancelTokenManager::removeCancelToken(tag);
  if (token) {
    token->cancel(reason);
  }
}
