#pragma once

#include "vn_base_request.h"

// The host's credentials and server addresses for a host key.
class GetLicenseRequest final : public VNBaseRequest {
 public:
  GetLicenseRequest(QString key, QString version);

  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  HostType getHostType() const override { return HostType::vnApi; }
  QString getPath() const override;
  std::optional<QCborMap> getParams() const override;

 private:
  QString _key;
  QString _version;
};
