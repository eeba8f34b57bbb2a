#include "client_engine_adapter.h"

#include <algorithm>
#include <typeindex>
#include <typeinfo>

#include "base_option.h"
#include "base_request.h"
#include "cancel_token_manager.h"
#include "http_cancel_token.h"
#include "http_engine.h"
#include "http_utils.h"
#include "p_http_error.h"

PHttpResponse ClientEngineAdapter::buildResponse(const std::optional<HttpEngineResponse>& response,
                                                 std::shared_ptr<BaseRequest> request) {
  PHttpResponse result;
  result.request = std::move(request);
  if (response) {
    result.data = response->data;
    result.statusCode = response->statusCode;
    result.statusMessage = response->statusMessage;
    result.extra = response->extra;
    result.headers = response->headers;
  }
  return result;
}

QCoro::Task<PHttpResponse> ClientEngineAdapter::send(const BaseOption& option,
                                                     std::shared_ptr<BaseRequest> request) {
  HttpEngine engine;
  // A request's own interceptor of a kind takes the place of the option's of that kind.
  std::vector<std::type_index> kinds;
  for (const auto& interceptor : HttpUtils::getWhiteInterceptors(*request, option)) {
    const std::type_index kind(typeid(*interceptor));
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
      kinds.push_back(kind);
      engine.interceptors().append(interceptor);
    }
  }

  HttpRequestOptions options;
  options.method = httpVerb(request->getHttpMethod());
  options.uri = request->uri();
  options.headers = HttpUtils::getHeaders(*request, option);
  options.body = request->getBody();
  // A get request carries its parameters in the URI already.
  options.queryParameters = request->getHttpMethod() == HttpMethod::get
                                ? QCborMap()
                                : HttpUtils::getParams(*request, option);
  options.extra = request->extraMap();
  const auto contentType = request->getContentType();
  if (contentType && !contentType->isEmpty()) {
    options.contentType = *contentType;
  }
  options.connectTimeoutMs = HttpUtils::getConnectTimeOutMs(*request, option);
  options.receiveTimeoutMs = HttpUtils::getReceiveTimeOutMs(*request, option);
  options.sendTimeoutMs = HttpUtils::getSendTimeOutMs(*request, option);
  options.maxAnswerBytes = request->maxAnswerBytes();
  options.deadlineMs = request->deadlineMs();
  options.client = request->httpClient;
  if (request->cancelTag) {
    options.cancelToken = std::make_shared<HttpCancelToken>();
    CancelTokenManager::addCancelToken(*request->cancelTag, options.cancelToken);
  }

  std::optional<HttpEngineException> failure;
  try {
    auto call = engine.fetch(std::move(options));
    HttpEngineResponse response = co_await std::move(call);
    co_return buildResponse(response, request);
  } catch (HttpEngineException& error) {
    failure = std::move(error);
  }
  const int code = failure->response && failure->response->statusCode
                       ? *failure->response->statusCode
                       : -1;
  throw PHttpError(code, failure->cause, buildResponse(failure->response, request));
}
