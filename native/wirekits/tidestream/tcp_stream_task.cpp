/*
 * Carries one socket wait from the reactor back to its stream, as a socket event or as a close.
 * Execute and Withdraw compete for the atomic state: whichever first moves it away from waiting
 * wins, and the other has no effect.
 */
#include "tidestream/tcp_stream_task.h"

#include "plinth/module_log.h"
#include "plinth/tick.h"

namespace tidestream {

CTCPStreamTask::CTCPStreamTask(int socketHandle, uint32_t taskKind, CSockStream* stream) : m_stream(stream)
{
    socket = socketHandle;
    kind = taskKind;
    // Fixed at construction: a connect is watched as writability, and a kind changed to kTaskError
    // later does not alter it.
    direction = (taskKind != kTaskRead && taskKind != 3) ? 1 : 0;
}

CTCPStreamTask::~CTCPStreamTask()
{
    // A wait the reactor drops unrun (at its stop) must not stay known to its stream.
    if (m_stream && direction == 0)
        m_stream->ForgetReadWait(this);
}

bool CTCPStreamTask::Withdraw()
{
    int expected = kWaiting;
    return m_state.compare_exchange_strong(expected, kWithdrawn);
}

bool CTCPStreamTask::Execute()
{
    int expected = kWaiting;
    if (!m_stream || !m_state.compare_exchange_strong(expected, kRunning))
        return true;
    // Done before the outcome is handled, so the stream no longer knows this wait while it reacts.
    if (direction == 0)
        m_stream->ForgetReadWait(this);
    // An expired deadline takes precedence over whatever kind says.
    if (m_timedOut) {
        m_stream->Close(kCloseTimeout);
        return true;
    }
    switch (kind) {
    case kTaskRead:
    case kTaskWrite:
    case kTaskConnect:
        m_stream->OnSocketEvent(kind);
        break;
    case kTaskError:
        m_stream->Close(kCloseSocketError);
        break;
    default:
        break;
    }
    return true;
}

bool CTCPStreamTask::timeout()
{
    // Expiry is final: once seen, the stream is not asked again.
    if (m_timedOut)
        return true;
    if (!m_stream)
        return false;
    m_timedOut = m_stream->IsTimeout(static_cast<uint32_t>(plinth::tick_count()));
    if (m_timedOut)
        plinth::module_log(4, "[CTCPStreamTask::timeout] read/write timeout");
    return m_timedOut;
}

uint32_t CTCPStreamTask::GetRemainTime()
{
    // Asking for the remaining time can therefore itself mark the wait as expired.
    if (timeout())
        return 0;
    if (!m_stream)
        return kNoTimeout;
    return m_stream->RemainingTime(static_cast<uint32_t>(plinth::tick_count()));
}

} // namespace tidestream
