#pragma once

#include "vn_base_request.h"

// Switches the messenger notices of remote-control state for the signed-in account.
class WechatNotifyRequest final : public VNBaseRequest {
 public:
  explicit WechatNotifyRequest(bool enable) : _enable(enable) {}

  HttpMethod getHttpMethod() const override { return HttpMethod::put; }
  HostType getHostType() const override { return HostType::userApi; }
  QString getPath() const override { return QStringLiteral("/rc-notification/remote-state"); }
  std::optional<QCborMap> getParams() const override {
    return QCborMap{{QStringLiteral("enable"), _enable}};
  }

 private:
  const bool _enable;
};
