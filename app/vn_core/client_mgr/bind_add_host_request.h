#pragma once

#include "vn_base_request.h"

// Registers this PC as a host of the signed-in account.
class BindAddHostRequest final : public VNBaseRequest {
 public:
  BindAddHostRequest(QString name, QString mac, QString clientId);

  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  HostType getHostType() const override { return HostType::vnApi; }
  QString getPath() const override;
  std::optional<QCborMap> getParams() const override;

 private:
  QString _name;
  QString _mac;
  QString _clientId;
};
