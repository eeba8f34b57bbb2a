#pragma once

#include "account_base_request.h"

// A new token pair for the current one, from the token service the access token names ("ser").
// Connection failures may be retried by the client; a 401 answer ends the sign-in.
class TokenRefreshRequest final : public AccountBaseRequest {
 public:
  TokenRefreshRequest(AuthToken token, QString clientId);

  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  HostType getHostType() const override { return HostType::stdApi; }
  // The token's "ser" claim, on the installation's port when the claim names none.
  QString getAuthority() const override;
  QString getPath() const override;
  QCborMap getHeaders() const override;
  std::optional<QCborMap> getParams() const override;
  QCborMap extraMap() const override;

 private:
  const AuthToken _token;
  const QString _clientId;
};
