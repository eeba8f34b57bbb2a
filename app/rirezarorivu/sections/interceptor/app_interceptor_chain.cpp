#include "app_interceptor_chain.h"

#include "api_interceptor.h"
#include "etag_cache_interceptor.h"
#include "fallback_interceptor.h"
#include "pexa_log_interceptor.h"
#include "token_interceptor.h"

std::vector<std::shared_ptr<BaseInterceptor>> appInterceptorChain() {
  return {std::make_shared<FallbackInterceptor>(), std::make_shared<TokenInterceptor>(),
          std::make_shared<EtagCacheInterceptor>(), std::make_shared<ApiInterceptor>(),
          logInterceptor()};
}
