#pragma once

#include <optional>

#include "http_engine_types.h"
#include "vn_net_adapter.h"

// The adapter on HttpEngine: a fresh engine for every call, so nothing but the shared connection
// client outlives a call.
class ClientEngineAdapter final : public VNNetAdapter {
 public:
  QCoro::Task<PHttpResponse> send(const BaseOption& option,
                                  std::shared_ptr<BaseRequest> request) override;

  static PHttpResponse buildResponse(const std::optional<HttpEngineResponse>& response,
                                     std::shared_ptr<BaseRequest> request);
};
