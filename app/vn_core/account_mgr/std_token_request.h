#pragma once

#include "account_base_request.h"

// The token by account name and password MD5.
class StdTokenRequest final : public AccountBaseRequest {
 public:
  // `password` is the lower-case hexadecimal MD5 of the password.
  StdTokenRequest(QString loginName, QString password, QString clientId, QString terminalName);

  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  HostType getHostType() const override { return HostType::stdApi; }
  QString getPath() const override;
  QCborMap getHeaders() const override;
  std::optional<QCborMap> getParams() const override;

 private:
  const QString _loginName;
  const QString _password;
  const QString _clientId;
  const QString _terminalName;
};
