#pragma once
// The call body of the older blocking path, with its pool of idle streams.

#include "http/http_object.h"
#include "http/pexa_stream.h"

#include "plinth/ref_obj.h"

#include <cstdint>
#include <string>

namespace http {

// Follow-ups one call may make; the 3xx status after them is the error.
constexpr uint32_t kMaxSyncRedirects = 10;

// The response body; every failure is thrown as an int32_t error value
// (-1, -3, -4, -6, -8, -9, or the HTTP status).
std::string call_sync(ihttp_object* call, uint32_t timeoutMs, int32_t registerFlag);

// Idle streams of answers that kept their connection, one per origin key.
plinth::CRefObj<pexa::istream> keepalive_take(const std::string& key);
void keepalive_put(const std::string& key, pexa::istream* stream);
// Releases every pooled stream (module unload, and between tests).
void keepalive_clear();
std::size_t keepalive_size();

} // namespace http
