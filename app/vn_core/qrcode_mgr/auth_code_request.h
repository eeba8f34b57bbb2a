#pragma once

#include "account_base_request.h"
#include "vn_http_config.h"

// Tells the token service that issued the signed-in account's token what the user did with
// another client's sign-in QR code: "received", "grant" or "deny". The host is the token's "ser".
class AuthCodeRequest final : public AccountBaseRequest {
 public:
  AuthCodeRequest(AuthToken token, QString action, QString code);

  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  HostType getHostType() const override { return HostType::stdApi; }
  QString getAuthority() const override { return VNHttpConfig::withInstallationPort(_token.domain()); }
  QString getPath() const override { return QStringLiteral("/authorize/code"); }
  QCborMap getHeaders() const override { return _createHeaders({}, _token); }
  std::optional<QCborMap> getParams() const override;

 private:
  const AuthToken _token;
  const QString _action;
  const QString _code;
};

// Signs the product's web site in with the key its sign-in QR code stood for.
class QrcodeVerifyRequest final : public VNBaseRequest {
 public:
  explicit QrcodeVerifyRequest(QString key) : _key(std::move(key)) {}

  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  HostType getHostType() const override { return HostType::userApi; }
  QString getPath() const override { return QStringLiteral("/qrcode/verify"); }
  std::optional<QCborMap> getParams() const override { return QCborMap{{QStringLiteral("key"), _key}}; }

 private:
  const QString _key;
};
