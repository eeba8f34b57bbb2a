#pragma once

#include "base_request.h"
#include "vn_http_config.h"

// The usual base of request classes: the host comes from the host kind, the bearer token is
// attached (and refreshed on 401) unless a class says otherwise, and it connects within 5 s.
class VNBaseRequest : public BaseRequest {
 public:
  virtual HostType getHostType() const = 0;

  virtual bool accessTokenSupport() const { return true; }
  virtual bool forbidRefreshToken() const { return false; }

  QString getAuthority() const override { return VNHttpConfig::getBaseUrl(getHostType()); }
  std::optional<qint64> connectTimeoutMs() const override { return kConnectTimeoutMs; }
  // {"accessTokenSupport", "forbidRefreshToken"}.
  QCborMap extraMap() const override;

  static constexpr qint64 kConnectTimeoutMs = 5'000;
};
