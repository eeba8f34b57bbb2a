#pragma once

#include <QtCore/QFuture>
#include <QtCore/QPromise>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "base_option.h"
#include "p_http_response.h"

class BaseRequest;

// The back-end entry every manager and screen calls.
class VNHttp final {
 public:
  static VNHttp& share();

  // Installs the engine's option; start-up calls it once. Requests held until now go out with it.
  void initBaseOption(BaseOption option);
  // For an engine whose windows start while its option is still being made (the TLS roots are read
  // on a worker): requests fired until `initBaseOption` or `releaseRequests` wait instead of going
  // out without the app's headers, interceptors and trusted roots.
  void holdRequestsUntilBaseOption();
  // Lets held requests go even though no option came (its making failed); they use what is set.
  void releaseRequests();
  // The response of a 2xx answer; PHttpError (or another failure) otherwise, unchanged.
  QCoro::Task<PHttpResponse> fire(std::shared_ptr<BaseRequest> request);

 private:
  VNHttp() = default;

  std::optional<QPromise<void>> _optionPromise;
  QFuture<void> _optionReady;
};
