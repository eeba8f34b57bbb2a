#pragma once

#include "vn_base_request.h"

// A partner ID and password for the host's login code.
class GetFastcodeRequest final : public VNBaseRequest {
 public:
  GetFastcodeRequest(QString code, QString mac, QString version);

  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  HostType getHostType() const override { return HostType::vnApi; }
  QString getPath() const override;
  std::optional<QCborMap> getParams() const override;

 private:
  QString _code;
  QString _mac;
  QString _version;
};
