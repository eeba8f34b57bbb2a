#pragma once

#include <memory>

#include "base_interceptor.h"

class HttpConnectionClient;

// The bearer token on calls flagged "accessTokenSupport", refreshed first when it is about to
// expire; one refresh and one repeat after a 401; retries of failed connections for calls
// flagged "supportRetry" (waiting 1, 2, ... seconds, at most `retryLimit` times); the network
// and certificate events. Retries and repeats go out on the retry client, not through the chain.
class TokenInterceptor final : public BaseInterceptor {
 public:
  // `retryClient` none: the platform's default client.
  explicit TokenInterceptor(std::shared_ptr<HttpConnectionClient> retryClient = nullptr,
                            int retryLimit = kDefaultRetryLimit)
      : _retryClient(std::move(retryClient)), _retryLimit(retryLimit) {}

  static constexpr int kDefaultRetryLimit = 8;

  QCoro::Task<InterceptorStep> onRequest(HttpRequestOptions& options) override;
  QCoro::Task<InterceptorStep> onError(HttpEngineException& error) override;

 private:
  QCoro::Task<InterceptorStep> retry(HttpEngineException error);
  QCoro::Task<InterceptorStep> refreshAndRepeat(const HttpEngineException& error);

  std::shared_ptr<HttpConnectionClient> _retryClient;
  int _retryLimit;
};
