#pragma once

#include "account_base_request.h"

// The account's extended description (user, service and utils blocks) from the standard API.
class ServiceExtensionRequest final : public AccountBaseRequest {
 public:
  // `addAccount`: for an account being added beside the signed-in one, whose token the client
  // must neither replace by the signed-in account's nor refresh.
  ServiceExtensionRequest(std::optional<AuthToken> token, QString clientId, bool addAccount);

  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  HostType getHostType() const override { return HostType::stdApi; }
  QString getPath() const override;
  QCborMap getHeaders() const override;
  bool accessTokenSupport() const override { return !_addAccount; }
  QCborMap extraMap() const override;

 private:
  const std::optional<AuthToken> _token;
  const QString _clientId;
  const bool _addAccount;
};
