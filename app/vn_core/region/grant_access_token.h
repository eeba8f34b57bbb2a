#pragma once

#include <QtCore/QString>

#include "base_request.h"

// Exchanges the authorisation code of a web sign-in for the account's token pair: POST
// https://<clientApiHost>/oauth2/authorize.
class GrantAccessToken final : public BaseRequest {
 public:
  QString clientApiHost;
  QString authorizationCode;
  QString authServerName;
  QString pushClientId;  // sent as "EX-ClientId", empty when none is stored
  QString macAddress;
  QString deviceName;

  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  QString getAuthority() const override { return clientApiHost; }
  QString getPath() const override;
  std::optional<QCborMap> getParams() const override { return QCborMap(); }
  QCborMap getHeaders() const override;
  // {"type","auth_server","authorization_code","mac","terminal_name"}; the code travels as the
  // JSON text of {"provider":"pexa","code":...}, a string inside the body.
  HttpBody requestBody() const override;
};
