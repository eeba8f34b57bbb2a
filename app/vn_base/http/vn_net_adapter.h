#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

#include "p_http_response.h"

class BaseRequest;
struct BaseOption;

// Performs one call of the client core on an HTTP engine.
class VNNetAdapter {
 public:
  virtual ~VNNetAdapter() = default;
  // The response for a 2xx answer; a PHttpError for every answered failure; other failures pass
  // through as they are.
  virtual QCoro::Task<PHttpResponse> send(const BaseOption& option,
                                          std::shared_ptr<BaseRequest> request) = 0;
};
