#pragma once

#include "vn_base_request.h"

// The helpdesk token of the signed-in account, handed out by the product API against its token.
class FeedbackTokenRequest final : public VNBaseRequest {
 public:
  HttpMethod getHttpMethod() const override { return HttpMethod::get; }
  HostType getHostType() const override { return HostType::vnApi; }
  QString getPath() const override { return QStringLiteral("/eweihelpdesk/feedback/authorize"); }
};
