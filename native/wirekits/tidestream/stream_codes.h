#pragma once
// Stream events and the close reasons that travel as the length of the closed event.

#include <cstdint>

namespace tidestream {

enum StreamEvent : int32_t {
    kEventConnected = 0,
    kEventClosed = 1,
    kEventRecvProgress = 2,
    kEventSendProgress = 3,
    kEventRecvComplete = 4,
    kEventSendComplete = 5,
    kEventPeekComplete = 6,
};

// Any other close reason is the errno value of the failed system call.
constexpr uint32_t kCloseCannotCarryOut = 0xC000;   // no buffer to send, receive buffer too small
constexpr uint32_t kCloseStreamDestroyed = 0xC001;
constexpr uint32_t kCloseTimeout = 0xE004;
constexpr uint32_t kCloseSocketError = 0xE005;
constexpr uint32_t kCloseKeepAliveIdle = 0xE007;
constexpr uint32_t kCloseBadAddress = 0xE009;
constexpr uint32_t kCloseConnectStartFailed = 0xE032; // resolve failed or the connect could not start

// Transfer results and time-outs.
constexpr uint32_t kNotConnected = 0xFFFFFFFFu;
constexpr uint32_t kNoTimeout = 0xFFFFFFFFu;

} // namespace tidestream
