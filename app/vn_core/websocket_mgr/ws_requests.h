#pragma once

#include "vn_base_request.h"

// The four back-end calls of the push identity and terminal binding.
class RequestClientId final : public VNBaseRequest {
 public:
  HostType getHostType() const override { return HostType::stdApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  QString getPath() const override;
  bool accessTokenSupport() const override { return false; }
};

class RequestWssServer final : public VNBaseRequest {
 public:
  RequestWssServer(QString clientId, QString secret) : _clientId(std::move(clientId)), _secret(std::move(secret)) {}
  HostType getHostType() const override { return HostType::stdApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  QString getPath() const override;
  std::optional<QCborMap> getParams() const override;

 private:
  QString _clientId;
  QString _secret;
};

class RequestBindTerminal final : public VNBaseRequest {
 public:
  RequestBindTerminal(QString pcName, QString clientId, QString remoteId)
      : _pcName(std::move(pcName)), _clientId(std::move(clientId)), _remoteId(std::move(remoteId)) {}
  HostType getHostType() const override { return HostType::stdApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::put; }
  QString getPath() const override;
  QCborMap getHeaders() const override;
  HttpBody requestBody() const override;

 private:
  QString _pcName;
  QString _clientId;
  QString _remoteId;
};

class RequestUnbindTerminal final : public VNBaseRequest {
 public:
  HostType getHostType() const override { return HostType::stdApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::delete_; }
  QString getPath() const override;
  bool forbidRefreshToken() const override { return true; }
};
