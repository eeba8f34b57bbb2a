#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

#include "base_option.h"
#include "p_http_response.h"

class BaseRequest;

// The back-end entry every manager and screen calls.
class VNHttp final {
 public:
  static VNHttp& share();

  // Installs the engine's option; start-up calls it once.
  void initBaseOption(BaseOption option);
  // The response of a 2xx answer; PHttpError (or another failure) otherwise, unchanged.
  QCoro::Task<PHttpResponse> fire(std::shared_ptr<BaseRequest> request);

 private:
  VNHttp() = default;
};
