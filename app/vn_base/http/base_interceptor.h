#pragma once

#include <optional>

#include <qcoro/qcorotask.h>

#include "http_engine_types.h"

// What a hook decided: pass the call on (with what it changed in place), resolve it with a
// response, or reject it with an error. Resolving or rejecting ends the hook's phase.
struct InterceptorStep {
  enum class Kind { next, resolve, reject };

  static InterceptorStep next() { return {}; }
  static InterceptorStep resolve(HttpEngineResponse response) {
    InterceptorStep step;
    step.kind = Kind::resolve;
    step.response = std::move(response);
    return step;
  }
  static InterceptorStep reject(HttpEngineException error) {
    InterceptorStep step;
    step.kind = Kind::reject;
    step.error = std::move(error);
    return step;
  }

  Kind kind = Kind::next;
  std::optional<HttpEngineResponse> response;
  std::optional<HttpEngineException> error;
};

// The base of the program's interceptors. The engine runs the on-request hooks, then (after the
// call) the on-response or the on-error hooks, each phase in list order.
// - on request: resolve answers the caller without sending; reject fails the call at once.
// - on response: resolve or reject gives the caller that outcome.
// - on error: next passes the (possibly replaced) error on; resolve turns the call into that
//   response; reject ends with that error.
class BaseInterceptor {
 public:
  virtual ~BaseInterceptor() = default;

  virtual QCoro::Task<InterceptorStep> onRequest(HttpRequestOptions& options);
  virtual QCoro::Task<InterceptorStep> onResponse(HttpEngineResponse& response);
  virtual QCoro::Task<InterceptorStep> onError(HttpEngineException& error);
};
