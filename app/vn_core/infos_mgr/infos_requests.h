#pragma once

#include "vn_base_request.h"

// The account's orders, one to a page: only the total is read.
class OrderQuantityRequest final : public VNBaseRequest {
 public:
  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  HostType getHostType() const override { return HostType::storeApi; }
  QString getPath() const override { return QStringLiteral("/orders"); }
  std::optional<QCborMap> getParams() const override {
    return QCborMap{{QStringLiteral("page"), QStringLiteral("1")},
                    {QStringLiteral("limit"), QStringLiteral("1")},
                    {QStringLiteral("isdustbin"), QStringLiteral("0")}};
  }
};

// The account's coupon counts by state; coupons are sold and kept by the store.
class CuponRequest final : public VNBaseRequest {
 public:
  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  HostType getHostType() const override { return HostType::storeApi; }
  QString getPath() const override { return QStringLiteral("/old-coupons/tags"); }
};

// The account's notice totals, kept by the standard API with the notices themselves.
class NotificationTotalRequest final : public VNBaseRequest {
 public:
  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  HostType getHostType() const override { return HostType::stdApi; }
  QString getPath() const override { return QStringLiteral("/records/newstotal"); }
};
