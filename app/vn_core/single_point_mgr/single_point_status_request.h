#pragma once

#include "vn_base_request.h"

// This PC's client's single-point state: GET "/remotes/switch/<client id>?_format=json".
class SinglePointStatusRequest final : public VNBaseRequest {
 public:
  explicit SinglePointStatusRequest(QString clientId) : _clientId(std::move(clientId)) {}

  HostType getHostType() const override { return HostType::stdApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  QString getPath() const override { return QStringLiteral("/remotes/switch/") + _clientId; }
  std::optional<QCborMap> getParams() const override {
    return QCborMap{{QStringLiteral("_format"), QStringLiteral("json")}};
  }

 private:
  QString _clientId;
};

// Claims the account's open switch for this PC's client: POST ".../open" with {"type": "fc"}.
class SetSinglePointStatusRequest final : public VNBaseRequest {
 public:
  explicit SetSinglePointStatusRequest(QString clientId) : _clientId(std::move(clientId)) {}

  HostType getHostType() const override { return HostType::stdApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::post; }
  QString getPath() const override { return QStringLiteral("/remotes/switch/") + _clientId + QStringLiteral("/open"); }
  std::optional<QCborMap> getParams() const override {
    return QCborMap{{QStringLiteral("type"), QStringLiteral("fc")}};
  }

 private:
  QString _clientId;
};
