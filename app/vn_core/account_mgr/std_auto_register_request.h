#pragma once

#include "account_base_request.h"
#include "third_party_authorize_bind_params.h"

// Creates an account from an external provider's sign-in ("users/register", standard API).
class StdAutoRegisterRequest final : public AccountBaseRequest {
 public:
  StdAutoRegisterRequest(QString clientId, ThirdPartyAuthorizeBindParams params);

  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  HostType getHostType() const override { return HostType::stdApi; }
  QString getPath() const override;
  QCborMap getHeaders() const override;
  std::optional<QCborMap> getParams() const override;

  // The app name this product registers under at the account back end.
  static QString appName();

 private:
  const QString _clientId;
  const ThirdPartyAuthorizeBindParams _params;
};
