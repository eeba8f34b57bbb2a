#pragma once

#include "account_base_request.h"
#include "user_info_update_params.h"

// Changes a profile item of the signed-in account (user API, version 2). The token goes in the
// headers as the account requests put it; the interceptor neither adds nor refreshes one.
class UserInfoUpdateRequest final : public AccountBaseRequest {
 public:
  UserInfoUpdateRequest(AuthToken token, QString clientId, UserInfoUpdateParams params);

  HttpMethod getHttpMethod() const override { return HttpMethod::put; }
  HostType getHostType() const override { return HostType::userApi; }
  QString getPath() const override;
  QCborMap getHeaders() const override;
  std::optional<QCborMap> getParams() const override;

 private:
  const AuthToken _token;
  const QString _clientId;
  const UserInfoUpdateParams _params;
};
