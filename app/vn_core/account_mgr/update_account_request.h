#pragma once

#include "account_base_request.h"

// Changes the account's nick name on the user API (version 2).
class UpdateAccountRequest final : public AccountBaseRequest {
 public:
  // Throws std::invalid_argument for a user id that is not one path segment (isValidUserId).
  UpdateAccountRequest(AuthToken token, QString clientId, QString userId, QString nick);

  // 1 to 128 characters, not "." or "..", without "/" or "\": the id the back end gave can then
  // name no other resource than this account's.
  static bool isValidUserId(const QString& userId);
  static constexpr qsizetype kMaxUserIdLength = 128;

  HttpMethod getHttpMethod() const override { return HttpMethod::put; }
  HostType getHostType() const override { return HostType::userApi; }
  // "/users/" and the user id (characters a path cannot hold are escaped by the client).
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
