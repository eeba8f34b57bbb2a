#pragma once

#include <QtCore/QString>

#include "vn_base_request.h"

// The signed-in account's smart devices.
class WakdeupDevicesRequest final : public VNBaseRequest {
 public:
  HostType getHostType() const override { return HostType::stdApi; }
  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  QString getPath() const override { return QStringLiteral("wakeup/devices"); }
};
