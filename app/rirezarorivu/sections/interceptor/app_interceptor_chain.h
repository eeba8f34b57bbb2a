#pragma once

#include <memory>
#include <vector>

class BaseInterceptor;

// The interceptors of an engine's base option, in the order the chain runs them: failover,
// token (with a plain client of its own for its retries, at most 8), ETag, API, log.
std::vector<std::shared_ptr<BaseInterceptor>> appInterceptorChain();
