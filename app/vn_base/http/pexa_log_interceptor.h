#pragma once

#include <QtCore/QString>

#include <functional>
#include <memory>

#include "base_interceptor.h"

// The last interceptor of the chain: one short line per request, response and error, with the
// URI's path only (no host, query, headers or body).
class PexaLogInterceptor final : public BaseInterceptor {
 public:
  using Printer = std::function<void(const QString&)>;

  explicit PexaLogInterceptor(Printer printer) : _printer(std::move(printer)) {}

  QCoro::Task<InterceptorStep> onRequest(HttpRequestOptions& options) override;
  QCoro::Task<InterceptorStep> onResponse(HttpEngineResponse& response) override;
  QCoro::Task<InterceptorStep> onError(HttpEngineException& error) override;

 private:
  void print(const QString& prefix, const QList<std::pair<QString, QVariant>>& entries) const;

  Printer _printer;
};

// A PexaLogInterceptor writing through VnLogger at information level.
std::shared_ptr<PexaLogInterceptor> logInterceptor();
