#pragma once

#include <QtCore/QList>

#include <memory>

#include <qcoro/qcorotask.h>

#include "base_interceptor.h"
#include "http_engine_types.h"

// The HTTP client of the program: runs a call through its interceptors and performs it on the
// call's connection client. Statuses 200..299 are success; every other outcome is an
// HttpEngineException. A JSON body (by content type) is decoded, any other stays text.
class HttpEngine {
 public:
  QList<std::shared_ptr<BaseInterceptor>>& interceptors() { return _interceptors; }

  // Through the interceptors.
  QCoro::Task<HttpEngineResponse> fetch(HttpRequestOptions options);
  // Straight to the network, no interceptors.
  static QCoro::Task<HttpEngineResponse> send(HttpRequestOptions options);

 private:
  QList<std::shared_ptr<BaseInterceptor>> _interceptors;
};
