#pragma once

#include <QtCore/QString>

#include <optional>

#include "base_interceptor.h"
#include "single_flight.h"

// Identity and language headers on every call, and the host rewrite: calls to the standard API
// host (and calls flagged "hostApi") go to the account's client-API address, those flagged
// "log_upload_api" to the log-upload address.
class ApiInterceptor final : public BaseInterceptor {
 public:
  QCoro::Task<InterceptorStep> onRequest(HttpRequestOptions& options) override;
  QCoro::Task<InterceptorStep> onError(HttpEngineException& error) override;

  // The address of `uri` changed to `address` ("host" or "host:port"); an empty address
  // changes nothing, a port that is not a number counts as none.
  static QUrl changeDomain(const QUrl& uri, const QString& address);

 private:
  QCoro::Task<QString> clientApi();
  QCoro::Task<QString> logUploadApi();
  QCoro::Task<QString> fetchAddress(std::optional<QString>& cached, SingleFlight& flight,
                                    const QString& message);
  void forgetOnAccountChange();

  std::optional<QString> _clientApi;
  std::optional<QString> _logUploadApi;
  SingleFlight _clientApiFetch;
  SingleFlight _logUploadFetch;
};
