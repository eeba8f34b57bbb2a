#pragma once

#include "account_base_request.h"

// The account's detail from the product API of the second network.
class VNAccountDetailRequest final : public AccountBaseRequest {
 public:
  VNAccountDetailRequest(AuthToken token, QString clientId);

  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  HostType getHostType() const override { return HostType::secondNetworkProductApi; }
  QString getPath() const override;
  QCborMap getHeaders() const override;
  // The query: fixed parameters the back end expects of this client.
  std::optional<QCborMap> getParams() const override;
  bool accessTokenSupport() const override { return true; }
  QCborMap extraMap() const override;

 private:
  const AuthToken _token;
  const QString _clientId;
};
