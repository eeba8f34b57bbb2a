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

// A QR id as one path segment: every character outside the unreserved set is percent-encoded, so
// no id can reach another path of the API with the bearer token.
QString qrcodePathSegment(const QString& id);
// Whether `id` can stand as a segment at all: an empty id or a dot segment ("." or "..") would
// name the folder itself or its parent.
bool isQrcodePathSegment(const QString& id);

// The back end's record of another client's sign-in QR code by its id.
class VnidRequest final : public VNBaseRequest {
 public:
  explicit VnidRequest(QString id) : _id(std::move(id)) {}

  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  HostType getHostType() const override { return HostType::stdApi; }
  QString getPath() const override { return QStringLiteral("buckets/qr/") + qrcodePathSegment(_id); }

 private:
  const QString _id;
};

// The key the web site's sign-in QR code stands for, by the code's id.
class QrcodeWebRequest final : public VNBaseRequest {
 public:
  explicit QrcodeWebRequest(QString id) : _id(std::move(id)) {}

  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  HostType getHostType() const override { return HostType::loginApi; }
  QString getPath() const override { return QStringLiteral("qrcode/") + qrcodePathSegment(_id); }
  // An empty JSON object.
  HttpBody requestBody() const override;

 private:
  const QString _id;
};
