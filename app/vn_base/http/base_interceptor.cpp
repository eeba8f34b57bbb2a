#include "base_interceptor.h"

QCoro::Task<InterceptorStep> BaseInterceptor::onRequest(HttpRequestOptions&) {
  co_return InterceptorStep::next();
}

QCoro::Task<InterceptorStep> BaseInterceptor::onResponse(HttpEngineResponse&) {
  co_return InterceptorStep::next();
}

QCoro::Task<InterceptorStep> BaseInterceptor::onError(HttpEngineException&) {
  co_return InterceptorStep::next();
}
