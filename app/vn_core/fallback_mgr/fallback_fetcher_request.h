#pragma once

#include "vn_base_request.h"

// GET "/domains/fallback" on the stdApi host with the stored list timestamp; the bearer token is
// attached (and refreshed) as for any back-end call.
class FallbackFetcherRequest final : public VNBaseRequest {
 public:
  explicit FallbackFetcherRequest(QString timestamp) : _timestamp(std::move(timestamp)) {}

  HostType getHostType() const override { return HostType::stdApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  QString getPath() const override { return QStringLiteral("/domains/fallback"); }
  std::optional<QCborMap> getParams() const override;

 private:
  QString _timestamp;
};
