#pragma once
// Turns a destination into a connected (or connecting) non-blocking TCP
// socket attached to a socket stream. Success reaches the stream's handler
// as the connected event, failure as the closed event with a reason; with a
// tracker that may happen on a reactor worker before the call returns, so
// the handler must be set first.

#include "tidestream/sock_stream.h"
#include "tidestream/tcp_task.h"

#include <sys/socket.h>

#include <cstdint>
#include <string>

namespace tidestream {

class CSockConnector {
public:
    CSockConnector() = delete;

    // "host:port" (split at the last colon) or "[IPv6 address]:port".
    static bool ConnectAddress(CSockStream* stream, const char* address, const char* localBind,
                               ITCPTaskTracker* tracker, uint32_t connectTimeout, uint32_t firstDefault,
                               uint32_t secondDefault);
    static bool ConnectHost(CSockStream* stream, const char* host, uint16_t port, ITCPTaskTracker* tracker,
                            uint32_t connectTimeout, uint32_t firstDefault, uint32_t secondDefault);
    static bool do_connectsock_(CSockStream* stream, int type, ITCPTaskTracker* tracker, uint32_t connectTimeout,
                                uint32_t firstDefault, uint32_t secondDefault, const char* localBind, int family,
                                const sockaddr_storage& address, socklen_t length, uint16_t port, const char* host);

    // The address-text rule of ConnectAddress; false for a malformed text.
    static bool SplitAddress(const char* text, std::string& host, uint16_t& port);

private:
    static bool ConnectResolved(CSockStream* stream, const char* host, uint16_t port, const char* localBind,
                                ITCPTaskTracker* tracker, uint32_t connectTimeout, uint32_t firstDefault,
                                uint32_t secondDefault);
};

} // namespace tidestream
