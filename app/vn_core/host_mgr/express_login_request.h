#pragma once

#include <QtCore/QString>

#include <optional>

#include "express_login_params.h"
#include "vn_base_request.h"

// The connect handshake's form POST to the standard API host. The version 2 additions are set on
// the fields when the request is made, so the body is the fields in their order.
class ExpressLoginRequest2 final : public VNBaseRequest {
 public:
  ExpressLoginRequest2(const QString& action, const QString& localFastcode, ExpressFields fields,
                       const std::optional<QString>& remoteFastcode, qint64 serverLine = 0,
                       bool isFastCode = false, std::optional<QString> captchaVerifyParam = {},
                       std::optional<QString> sceneId = {});

  // The resend the server asked for carries "reconnect_exp_v2"="1", last.
  void setReconnectExpV2() { _fields.insert(QStringLiteral("reconnect_exp_v2"), QStringLiteral("1")); }
  const ExpressFields& fields() const { return _fields; }

  HostType getHostType() const override { return HostType::stdApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  QString getPath() const override { return QStringLiteral("/express_login_v2"); }
  QCborMap getHeaders() const override;
  HttpBody requestBody() const override;
  std::optional<QString> getContentType() const override;

 private:
  ExpressFields _fields;
  std::optional<QString> _captchaVerifyParam;
  std::optional<QString> _sceneId;
};

// The older handshake, sent to the host's own server: GET with the fields as the query, or with
// an authorisation password a form POST to the standard API host with the access token.
class ExpressLoginRequest final : public VNBaseRequest {
 public:
  // `hostName` names the server in the URL and the "Host" header; `directIp`, when given, is the
  // address actually dialled.
  ExpressLoginRequest(bool isCreditPwd, ExpressFields fields, QString hostName,
                      std::optional<QString> directIp);

  const ExpressFields& fields() const { return _fields; }
  const std::optional<QString>& directIp() const { return _directIp; }
  bool isCreditPwd() const { return _isCreditPwd; }

  HostType getHostType() const override { return HostType::stdApi; }
  bool accessTokenSupport() const override { return _isCreditPwd; }
  QString getAuthority() const override;
  HttpMethod getHttpMethod() const override { return _isCreditPwd ? HttpMethod::post : HttpMethod::get; }
  QString getPath() const override { return QStringLiteral("/express_login"); }
  std::optional<QCborMap> getParams() const override;
  QCborMap getHeaders() const override;
  HttpBody requestBody() const override;
  std::optional<QString> getContentType() const override;

 private:
  bool _isCreditPwd;
  ExpressFields _fields;
  QString _hostName;
  std::optional<QString> _directIp;
};

// A power action through the host's CGI endpoint, with the cookie its sign-in left.
class CgiControlRequest final : public VNBaseRequest {
 public:
  CgiControlRequest(QString hostName, QString cookie, ExpressFields params);

  HostType getHostType() const override { return HostType::stdApi; }
  bool accessTokenSupport() const override { return false; }
  QString getAuthority() const override;
  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  QString getPath() const override { return QStringLiteral("/control.cgi"); }
  std::optional<QCborMap> getParams() const override;
  QCborMap getHeaders() const override;

 private:
  QString _hostName;
  QString _cookie;
  ExpressFields _params;
};

// The host's CGI sign-in: the parameters as a multipart form.
class CgiLoginRequest final : public VNBaseRequest {
 public:
  CgiLoginRequest(QCborMap params, std::optional<QString> captchaVerifyParam,
                  std::optional<QString> sceneId, std::optional<QString> directIp);

  const std::optional<QString>& directIp() const { return _directIp; }
  // "--- REQUEST ---: " with the method, the URL, the parameters and the headers (`common` and
  // the request's own) as JSON, every credential masked.
  QString logDescription(const QCborMap& common) const;

  HostType getHostType() const override { return HostType::stdApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  QString getPath() const override { return QStringLiteral("/cgi-bin/login.cgi"); }
  std::optional<QCborMap> getParams() const override { return _params; }
  QCborMap getHeaders() const override;
  HttpBody requestBody() const override;

 private:
  QCborMap _params;
  std::optional<QString> _captchaVerifyParam;
  std::optional<QString> _sceneId;
  std::optional<QString> _directIp;
};

// Records a host (object type 1) or a partner ID (3) as just used.
class RecentUpdateRequest final : public VNBaseRequest {
 public:
  RecentUpdateRequest(bool isFastCode, QString target);

  HostType getHostType() const override { return HostType::stdApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::patch; }
  QString getPath() const override { return QStringLiteral("/recents"); }
  std::optional<QCborMap> getParams() const override { return _params; }

 private:
  QCborMap _params;
};

// The port of requests that name a host by its address: "[host] host_address_port", 443 when
// unset. Tests point it at the stand-in's listener.
namespace host_address_port {
int value();
void setOverride(std::optional<int> port);
}  // namespace host_address_port
