#include "tidestream/base_stream.h"

#include "plinth/mem_alloctor.h"
#include "plinth/module_log.h"
#include "plinth/tick.h"

#include <cerrno>
#include <cstring>

namespace tidestream {

// One direction of the stream: its queue, current request, flags and the
// raw operation. Both routines share one frame.
struct CBaseStream::Direction {
    bool receive;
    std::deque<StreamRequest>& queue;
    StreamRequest& current;
    std::atomic<int32_t>& busy;
    std::atomic<int32_t>& againFlag;
    const char* routine;
    const char* line;
};

CBaseStream::CBaseStream(uint32_t side)
    : m_threadSafty(static_cast<plinth::IThreadSaftyImpl*>(this)),
      m_connectStart(Now32()),
      m_allocator(plinth::default_allocator()),
      m_side(side)
{
}

CBaseStream::~CBaseStream()
{
    ReleaseRequests();
}

uint32_t CBaseStream::Now32()
{
    return static_cast<uint32_t>(plinth::tick_count());
}

bool CBaseStream::SetThreadSafty(plinth::IThreadSafty* safty)
{
    if (!safty)
        return false;
    m_threadSafty.store(safty);
    return true;
}

void CBaseStream::SetConnectTimes(uint32_t connectTimeout, uint32_t firstDefault, uint32_t secondDefault)
{
    m_connectTimeout = connectTimeout;
    m_connectStart = Now32();
    m_firstDefaultTimeout = firstDefault;
    m_requestTimeout = secondDefault;
}

void CBaseStream::ReleaseRequests()
{
    std::deque<StreamRequest> sends;
    std::deque<StreamRequest> receives;
    {
        plinth::CAutoLock guard(m_lock);
        sends.swap(m_sendQueue);
        receives.swap(m_recvQueue);
        m_curRecv.buffer = nullptr;
        m_curSend.buffer = nullptr;
    }
    m_allocator = nullptr;
}

StreamRequest CBaseStream::MakeRequest(plinth::IBuffer* buffer, uint32_t length, uint32_t timeout, bool peek) const
{
    StreamRequest request;
    request.remaining = length;
    const uint32_t fixed = m_requestTimeout.load();
    request.timeout = fixed != kNoTimeout ? fixed : timeout;
    request.start = Now32();
    request.peek = peek ? 1 : 0;
    request.buffer = buffer;
    return request;
}

uint32_t CBaseStream::Send(plinth::IBuffer* buffer, uint32_t length, uint32_t timeout)
{
    if (!IsConnected())
        return kNotConnected;
    {
        plinth::CAutoLock guard(m_lock);
        m_sendQueue.push_back(MakeRequest(buffer, length, timeout, false));
    }
    return SendRout(false);
}

uint32_t CBaseStream::SendVector(const SendVec* vec, uint32_t count, uint32_t timeout)
{
    if (!IsConnected())
        return kNotConnected;
    {
        plinth::CAutoLock guard(m_lock);
        for (uint32_t i = 0; vec && i < count; ++i)
            m_sendQueue.push_back(MakeRequest(vec[i].buffer, vec[i].length, timeout, false));
    }
    return SendRout(false);
}

uint32_t CBaseStream::QueueRequest(std::deque<StreamRequest>& queue, plinth::IBuffer* buffer, uint32_t length,
                                   uint32_t timeout, bool peek)
{
    if (!IsConnected())
        return kNotConnected;
    if (length == 0)
        return 0;
    plinth::CRefObj<plinth::IBuffer> owned(buffer);
    if (!owned && !AllocBuffer(owned, length))
        return 0;
    {
        plinth::CAutoLock guard(m_lock);
        queue.push_back(MakeRequest(owned.get(), length, timeout, peek));
    }
    return RecvRout(false);
}

uint32_t CBaseStream::Receive(plinth::IBuffer* buffer, uint32_t length, uint32_t timeout)
{
    return QueueRequest(m_recvQueue, buffer, length, timeout, false);
}

uint32_t CBaseStream::Peek(plinth::IBuffer* buffer, uint32_t length, uint32_t timeout)
{
    return QueueRequest(m_recvQueue, buffer, length, timeout, true);
}

bool CBaseStream::Close(uint32_t /*reason*/)
{
    int32_t expected = 0;
    if (!m_closeGuard.compare_exchange_strong(expected, 1))
        return false;
    const bool won = !m_closed.exchange(true);
    m_closeGuard.store(0);
    return won;
}

bool CBaseStream::AllocBuffer(plinth::CRefObj<plinth::IBuffer>& out, uint32_t size)
{
    if (!m_allocator)
        return false;
    plinth::CRefObj<plinth::IBuffer> buffer;
    m_allocator->Allocate(buffer, size);
    if (!buffer)
        return false;
    out = buffer;
    return true;
}

uint32_t CBaseStream::SendData(const void* data, uint32_t length, uint32_t timeout)
{
    if (!data && length == 0)
        return Send(nullptr, 0, kNoTimeout);
    plinth::CRefObj<plinth::IBuffer> buffer;
    if (!AllocBuffer(buffer, length))
        return kNotConnected;
    buffer->SetLength(length);
    if (data && length)
        std::memcpy(buffer->GetBuffer(), data, length);
    return Send(buffer.get(), length, timeout);
}

bool CBaseStream::IsTimeout(uint32_t now)
{
    return RemainingTime(now) == 0;
}

uint32_t CBaseStream::RemainingTime(uint32_t now)
{
    uint32_t deadline = 0;
    uint32_t timeout = 0;
    const char* text = nullptr;
    if (m_connected.load()) {
        plinth::CAutoLock guard(m_lock);
        if (m_curRecv.timeout != kNoTimeout && m_curRecv.remaining != 0) {
            timeout = m_curRecv.timeout;
            deadline = m_curRecv.start + timeout;
            text = "[basestream] read data timeout, %lu";
        } else if (m_curSend.timeout != kNoTimeout && m_curSend.remaining != 0) {
            timeout = m_curSend.timeout;
            deadline = m_curSend.start + timeout;
            text = "[basestream] write data timeout, %lu";
        } else {
            return kNoTimeout;
        }
    } else {
        timeout = m_connectTimeout.load();
        if (timeout == kNoTimeout)
            return kNoTimeout;
        deadline = m_connectStart.load() + timeout;
        text = "[basestream] connect server timeout, %lu";
    }
    if (now < deadline)
        return deadline - now;
    plinth::module_log(4, text, static_cast<unsigned long>(timeout));
    return 0;
}

void CBaseStream::ReportTimeout(const char* routine, const char* line)
{
    plinth::module_log(1, "[pexa][erroCode] errorcode=%s(%u), product=%u, type=%u, inner code=%u [%s:%s]",
                       "PEXA_ERROR_TIDESTREAM_TIMEOUT", kCloseTimeout, 0u, 3u, 4u, routine, line);
}

uint32_t CBaseStream::RecvRout(bool again)
{
    Direction dir{true, m_recvQueue, m_curRecv, m_recvBusy, m_recvAgain, "CBaseStream::RecvRout", "317"};
    return Routine(dir, again);
}

uint32_t CBaseStream::SendRout(bool again)
{
    Direction dir{false, m_sendQueue, m_curSend, m_sendBusy, m_sendAgain, "CBaseStream::SendRout", "497"};
    return Routine(dir, again);
}

uint32_t CBaseStream::Routine(Direction& dir, bool again)
{
    if (!IsConnected())
        return kNotConnected;
    uint32_t total = 0;
    bool idle = false; // the raw side is waiting for the socket, or an empty request was passed
    for (;;) {
        {
            plinth::CAutoLock guard(m_lock);
            int32_t expected = 0;
            if (!dir.busy.compare_exchange_strong(expected, 1)) {
                if (again)
                    dir.againFlag.store(1);
                return total;
            }
            if (idle) {
                if (!dir.againFlag.load()) {
                    dir.busy.store(0);
                    return total;
                }
                idle = false; // readiness arrived while this thread was busy
            }
        }
        if (!IsConnected()) {
            dir.busy.store(0);
            return total;
        }
        StreamRequest& request = dir.current;
        if (request.remaining == 0) {
            plinth::CAutoLock guard(m_lock);
            if (dir.queue.empty()) {
                dir.busy.store(0);
                return total;
            }
            request = std::move(dir.queue.front());
            dir.queue.pop_front();
        }
        if (!request.buffer) {
            dir.busy.store(0);
            Close(dir.receive ? kCloseSocketError : kCloseCannotCarryOut);
            return total;
        }
        if (request.remaining == 0) {
            dir.busy.store(0);
            idle = true;
            continue;
        }

        plinth::IBuffer* buffer = request.buffer.get();
        for (;;) {
            uint32_t wait = kNoTimeout;
            if (request.timeout != kNoTimeout) {
                const uint32_t now = Now32();
                const uint32_t deadline = request.start + request.timeout;
                if (deadline < now) {
                    dir.busy.store(0);
                    Close(kCloseTimeout);
                    ReportTimeout(dir.routine, dir.line);
                    return total;
                }
                wait = deadline - now;
            }
            bool ok = false;
            uint32_t count = 0;
            if (dir.receive) {
                if (buffer->GetCapacity() - buffer->GetLength() < request.remaining) {
                    dir.busy.store(0);
                    Close(kCloseCannotCarryOut);
                    return total;
                }
                uint8_t* at = buffer->GetBuffer() + buffer->GetLength();
                ok = request.peek ? RawPeek(at, request.remaining, count, wait)
                                  : RawRecv(at, request.remaining, count, wait);
            } else {
                // A request longer than its buffer would send bytes past its end.
                if (buffer->GetCapacity() < request.offset || buffer->GetCapacity() - request.offset < request.remaining) {
                    dir.busy.store(0);
                    Close(kCloseCannotCarryOut);
                    return total;
                }
                ok = RawSend(buffer->GetBuffer() + request.offset, request.remaining, count, wait, request.flags);
            }
            if (!ok) {
                const int error = errno;
                dir.busy.store(0);
                Close(static_cast<uint32_t>(error));
                return total;
            }
            if (count == 0) {
                plinth::CAutoLock guard(m_lock);
                if (!dir.againFlag.load()) {
                    idle = true;
                    break;
                }
                dir.againFlag.store(0);
                continue;
            }
            total += count;
            request.remaining -= count;
            request.done += count;
            if (dir.receive) {
                buffer->SetLength(buffer->GetLength() + count);
                if (request.peek)
                    request.remaining = 0;
                else
                    OnRecvProgress(buffer, count);
            } else {
                request.offset += count;
                OnSendProgress(buffer, count);
            }
            if (request.remaining != 0)
                continue;
            request.completed = 1;
            plinth::CRefObj<plinth::IBuffer> finished = std::move(request.buffer);
            if (!dir.receive)
                OnSendComplete(finished.get(), request.done);
            else if (request.peek)
                OnPeekComplete(finished.get(), request.done);
            else
                OnRecvComplete(finished.get(), request.done);
            break;
        }
        dir.busy.store(0);
    }
}

} // namespace tidestream
