#pragma once

#include "account_base_request.h"

// Changes the account's nick name on the user API (version 2).
class UpdateAccountRequest final : public AccountBaseRequest {
 public:
  UpdateAccountRequest(AuthToken token, QString clientId, QString userId, QString nick);

  HttpMethod getHttpMethod() const override { return HttpMethod::put; }
  HostType getHostType() const override { return HostType::userApi; }
  // "/users/" and the user id as one path segment: whatever the id holds stays inside it.
  QString getPath() const override;
  QCborMap getHeaders() const override;
  std::optional<QCborMap> getParams() const override;
  bool accessTokenSupport() const override { return true; }
  QCborMap extraMap() const override;

 private:
  const AuthToken _token;
  const QString _clientId;
  const QString _userId;
  const QString _nick;
};
