#pragma once

#include "vn_base_request.h"

// Whether the signed-in account has bound the product's messenger official account.
class WechatHasBindByApptypeRequest final : public VNBaseRequest {
 public:
  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  HostType getHostType() const override { return HostType::stdApi; }
  QString getPath() const override { return QStringLiteral("/weixin-mp/has-bind-by-apptype"); }
  std::optional<QCborMap> getParams() const override {
    return QCborMap{{QStringLiteral("app_type"), QStringLiteral("vornic")}};
  }
};
