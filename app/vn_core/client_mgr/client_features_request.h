#pragma once

#include "vn_base_request.h"

// The client's feature switches; the answer body is the switch map itself.
class ClientFeaturesRequest final : public VNBaseRequest {
 public:
  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  HostType getHostType() const override { return HostType::stdApi; }
  QString getPath() const override { return QStringLiteral("/console/client/features"); }
};
