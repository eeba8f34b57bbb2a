#pragma once

#include "account_base_request.h"
#include "third_party_authorize_bind_params.h"

// Binds an external provider to the signed-in account (user API, version 2).
class ThirdPartyBindRequest final : public AccountBaseRequest {
 public:
  ThirdPartyBindRequest(QString clientId, ThirdPartyAuthorizeBindParams params, QString appName);

  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  HostType getHostType() const override { return HostType::userApi; }
  QString getPath() const override;
  QCborMap getHeaders() const override;
  std::optional<QCborMap> getParams() const override;
  // The binding is of the signed-in account, which the back end knows by its token.
  bool accessTokenSupport() const override { return true; }
  QCborMap extraMap() const override;

 private:
  const QString _clientId;
  const ThirdPartyAuthorizeBindParams _params;
  const QString _appName;
};
