#pragma once

#include <optional>

#include "base_interceptor.h"
#include "fallback_direct_client.h"

// First in the chain. On the way out it notes the host each call is first addressed to; when a
// call fails at the transport level it retries it directly at the fallback addresses of its
// domain and of up to two sibling domains ("Host" and the TLS server name set to the domain
// tried, the certificate checked for that domain), and completes the call with the first answer
// of status 200..399. Bounded by 24 direct calls and 15 s per failover.
class FallbackInterceptor final : public BaseInterceptor {
 public:
  static constexpr int kMaxAttempts = 24;
  static constexpr qint64 kMaxElapsedMs = 15'000;
  static constexpr int kMaxDomains = 3;

  QCoro::Task<InterceptorStep> onRequest(HttpRequestOptions& options) override;
  QCoro::Task<InterceptorStep> onError(HttpEngineException& error) override;

 private:
  QCoro::Task<std::optional<HttpEngineResponse>> _retryWithFallbackIp(
      const HttpEngineException& error) const;

  FallbackDirectClient _client;
};
